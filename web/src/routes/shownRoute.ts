// Which route the workspace shows: the selected stored route, else the one handed over from the
// online chart.

import type { StoredRoute } from '../panels/libraryTypes';

export interface SnapshotRoute {
  readonly id: string;
  readonly name: string;
  readonly fromName?: string;
  readonly toName?: string;
  readonly points: readonly { readonly lat: number; readonly lng: number }[];
}

export const HANDOFF_ID_PREFIX = 'handoff:';

/** The route of the offline snapshot as a route of this session; never stored or exported. */
export function handoffRouteFrom(route: SnapshotRoute): StoredRoute {
  return {
    id: `${HANDOFF_ID_PREFIX}${route.id}`,
    name: route.name,
    points: route.points.map(({ lat, lng }) => ({ lat, lng })),
    createdAt: 0,
    ...(route.fromName !== undefined ? { fromName: route.fromName } : {}),
    ...(route.toName !== undefined ? { toName: route.toName } : {}),
    source: 'saved',
  };
}

export function shownRoute(
  routes: readonly StoredRoute[],
  selectedRouteId: string | null,
  handoff: StoredRoute | null,
): StoredRoute | null {
  return routes.find((route) => route.id === selectedRouteId) ?? handoff;
}
