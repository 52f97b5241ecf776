// Caring for stored routes: a new name, the way back as a route of its own, and keeping the route
// handed over from the online chart. Each gives what the library stores; the library's own rules
// (length, characters, the 100-route limit) still apply when it is committed.

import { MAX_NAME_LENGTH, type StoredRoute } from '../library/libraryDocument';
import { cutText } from '../text/cutText';

export const ROUTE_NAME_REQUIRED_TEXT = 'Skriv et rutenavn på 1–80 tegn.';

// C0 controls and DEL, which a stored name may not hold.
const CONTROL_CHARACTERS = /[\u0000-\u001f\u007f]/gu;

/** A typed route name as stored: controls removed, trimmed, cut to 80; null when nothing is left. */
export function cleanRouteName(typed: string): string | null {
  const name = cutText(typed.replace(CONTROL_CHARACTERS, '').trim(), MAX_NAME_LENGTH).trim();
  return name === '' ? null : name;
}

/** The way back: the points in the other order, start and goal swapped, as a new stored route. */
export function reversedRoute(route: StoredRoute, id: string, now: number): StoredRoute {
  const name = cutText(`${route.name} (motsatt vei)`, MAX_NAME_LENGTH);
  return {
    id,
    name,
    points: [...route.points].reverse(),
    createdAt: now,
    ...(route.toName === undefined ? {} : { fromName: route.toName }),
    ...(route.fromName === undefined ? {} : { toName: route.fromName }),
    source: 'manual',
  };
}

/** The route handed over from the online chart, kept as a stored route of its own. */
export function keptHandoffRoute(handoff: StoredRoute, id: string, now: number): StoredRoute {
  return {
    id,
    name: cutText(handoff.name, MAX_NAME_LENGTH),
    points: handoff.points,
    createdAt: now,
    ...(handoff.fromName === undefined ? {} : { fromName: handoff.fromName }),
    ...(handoff.toName === undefined ? {} : { toName: handoff.toName }),
    source: 'saved',
  };
}

/** True when some stored route has the handed-over route's name and points: it was kept already. */
export function isKept(handoff: StoredRoute, routes: readonly StoredRoute[]): boolean {
  const samePoints = (points: StoredRoute['points']) =>
    points.length === handoff.points.length &&
    points.every((point, index) => point.lat === handoff.points[index]!.lat && point.lng === handoff.points[index]!.lng);
  return routes.some((route) => route.name === cutText(handoff.name, MAX_NAME_LENGTH) && samePoints(route.points));
}
