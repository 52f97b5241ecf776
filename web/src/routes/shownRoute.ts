// Which route the workspace shows: the selected stored route, else the route handed over from the
// online chart in the offline snapshot.

import type { StoredRoute } from '../library/libraryDocument';
import type { SnapshotRoute } from '../offlineSnapshot';

export const HANDOFF_ID_PREFIX = 'handoff:';

/** The snapshot's route as a route of the workspace; never stored. */
export function handoffRouteOf(route: SnapshotRoute): StoredRoute {
  return {
    id: HANDOFF_ID_PREFIX + route.id,
    name: route.name,
    points: route.points,
    createdAt: 0,
    ...(route.fromName === undefined ? {} : { fromName: route.fromName }),
    ...(route.toName === undefined ? {} : { toName: route.toName }),
    source: 'saved',
  };
}

export interface ShownRoute {
  readonly route: StoredRoute;
  /** True when it is the handoff route, shown because no stored route is selected. */
  readonly isHandoff: boolean;
}

export function shownRouteOf(
  routes: readonly StoredRoute[],
  selectedRouteId: string | null,
  handoffRoute: StoredRoute | null,
): ShownRoute | null {
  const selected = selectedRouteId === null ? undefined : routes.find((route) => route.id === selectedRouteId);
  if (selected !== undefined) return { route: selected, isHandoff: false };
  if (handoffRoute !== null) return { route: handoffRoute, isHandoff: true };
  return null;
}
