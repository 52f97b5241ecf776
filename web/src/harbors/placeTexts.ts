// How a harbor place reads in the catalogue: its kind, the reach of a service, the update date.

import type { HarborService } from './harborPlace';

const KIND_LABELS: Readonly<Record<string, string>> = {
  guest_harbor: 'Gjestehavn',
  marina: 'Marina',
  fuel_dock: 'Drivstoff',
  pier: 'Brygge',
  quay: 'Kai',
  mooring: 'Fortøyning',
  industrial: 'Industrihavn',
};

export function kindLabel(kind: string): string {
  return Object.hasOwn(KIND_LABELS, kind) ? KIND_LABELS[kind]! : 'Havnepunkt';
}

/** "I nærheten · ca. 75 m", "I nærheten" or "Registrert på stedet". */
export function serviceScopeText(service: HarborService): string {
  if (service.scope === 'onsite') return 'Registrert på stedet';
  if (service.distanceM !== null && service.distanceM !== 0) return `I nærheten · ca. ${Math.round(service.distanceM)} m`;
  return 'I nærheten';
}

const shortDate = new Intl.DateTimeFormat('nb-NO', { day: 'numeric', month: 'numeric', year: 'numeric' });

/** An ISO time as a local date in the short "nb-NO" form, e.g. 29.9.2026; null when unreadable. */
export function formatUpdatedDate(iso: string): string | null {
  const time = Date.parse(iso);
  return Number.isFinite(time) ? shortDate.format(time) : null;
}
