// A route being drawn or edited on the map: its points and every edit of the session, so that
// each can be undone and redone. Pure: the map and the panel dispatch edits, the workspace keeps
// the draft in a store.

import { MAX_ROUTE_POINTS, type RoutePoint, type StoredRoute } from '../library/libraryDocument';

export interface RouteDraft {
  /** The stored route being edited, or null for a new one. */
  readonly routeId: string | null;
  readonly name: string;
  readonly points: readonly RoutePoint[];
  /** The points before each edit, the latest last; and the edits undone, the latest undone last. */
  readonly past: readonly (readonly RoutePoint[])[];
  readonly future: readonly (readonly RoutePoint[])[];
}

export type DraftEdit =
  /** A point at the end, or before the point at `index` (a click on a leg). */
  | { readonly kind: 'add'; readonly point: RoutePoint; readonly index?: number }
  | { readonly kind: 'move'; readonly index: number; readonly point: RoutePoint }
  | { readonly kind: 'remove'; readonly index: number }
  | { readonly kind: 'undo' }
  | { readonly kind: 'redo' };

export function newDraft(): RouteDraft {
  return { routeId: null, name: '', points: [], past: [], future: [] };
}

export function draftOf(route: StoredRoute): RouteDraft {
  return { routeId: route.id, name: route.name, points: route.points, past: [], future: [] };
}

/** Whether the draft holds edits that are not stored. */
export function isChanged(draft: RouteDraft): boolean {
  return draft.past.length > 0;
}

function edited(draft: RouteDraft, points: readonly RoutePoint[]): RouteDraft {
  return { ...draft, points, past: [...draft.past, draft.points], future: [] };
}

/** The draft after one edit; an edit that does not apply (a point past the limit, an index outside) changes nothing. */
export function editDraft(draft: RouteDraft, edit: DraftEdit): RouteDraft {
  const { points } = draft;
  switch (edit.kind) {
    case 'add': {
      if (points.length >= MAX_ROUTE_POINTS) return draft;
      const index = edit.index ?? points.length;
      if (index < 0 || index > points.length) return draft;
      return edited(draft, [...points.slice(0, index), edit.point, ...points.slice(index)]);
    }
    case 'move': {
      const current = points[edit.index];
      if (current === undefined) return draft;
      // A moved point keeps its name unless the new point brings one (snapped to a mark).
      const point = edit.point.name === undefined && current.name !== undefined ? { ...edit.point, name: current.name } : edit.point;
      return edited(draft, points.map((kept, index) => (index === edit.index ? point : kept)));
    }
    case 'remove':
      if (points[edit.index] === undefined) return draft;
      return edited(draft, points.filter((_, index) => index !== edit.index));
    case 'undo': {
      const previous = draft.past.at(-1);
      if (previous === undefined) return draft;
      return { ...draft, points: previous, past: draft.past.slice(0, -1), future: [...draft.future, points] };
    }
    case 'redo': {
      const next = draft.future.at(-1);
      if (next === undefined) return draft;
      return { ...draft, points: next, past: [...draft.past, points], future: draft.future.slice(0, -1) };
    }
  }
}
