// The harbour dataset the page carries: OpenStreetMap places with their services.

export interface HarborService {
  readonly type: string;
  readonly label: string;
  readonly scope: 'onsite' | 'nearby';
  readonly distanceM: number | null;
  readonly sourceUrl: string;
}

export interface HarborPlace {
  readonly id: string;
  readonly name: string;
  readonly lat: number;
  readonly lng: number;
  readonly kind: string;
  readonly access: string;
  readonly accessNote: string;
  readonly municipality: string | null;
  readonly services: readonly HarborService[];
  readonly website: string | null;
  readonly source: string;
  readonly sourceUrl: string;
  readonly sourceUpdatedAt: string;
}

export interface HarborDataset {
  readonly places: readonly HarborPlace[];
  readonly datasetDate: string;
  readonly generatedAt: string;
  readonly source: string;
  readonly sourceUrl: string;
  readonly attribution: string;
  readonly coverageNote: string;
}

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
