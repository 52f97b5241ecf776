// The library backup: the whole library document in one JSON file the user keeps elsewhere, and
// reading one back into the library without losing anything that is already there.

import { isPlainObject } from '../plainObject';
import {
  cleanBoat,
  cleanFavorite,
  cleanLibrary,
  cleanMark,
  cleanRoute,
  DEFAULT_BOAT,
  MAX_FAVORITES,
  MAX_MARKS,
  MAX_ROUTES,
  type BoatProfile,
  type LibraryDocument,
} from './libraryDocument';

export const BACKUP_TYPE = 'skarvel.desktop.library-backup.v1';
/** A library is at most 4,000,000 characters; a backup is that with its frame, in UTF-8. */
export const MAX_BACKUP_BYTES = 16_000_000;

export const BACKUP_TOO_LARGE_TEXT = 'Filen er for stor til å være en sikkerhetskopi fra Skarvel. Ingenting er endret.';
export const NOT_A_BACKUP_TEXT = 'Filen er ikke en sikkerhetskopi fra Skarvel. Ingenting er endret.';
export const FOREIGN_SHAPE_TEXT =
  'Sikkerhetskopien har ruter, merker, favoritter eller båtprofil i et format appen ikke kjenner. Ingenting er endret.';

/** The backup file's text: the cleaned library in a frame that names what the file is. */
export function backupText(library: LibraryDocument): string {
  return `${JSON.stringify({ type: BACKUP_TYPE, library: cleanLibrary(library) })}\n`;
}

const isArrayOf = (value: unknown, test: (entry: unknown) => boolean) => Array.isArray(value) && value.every(test);

function hasPointShape(value: unknown): boolean {
  return isPlainObject(value) && typeof value.lat === 'number' && typeof value.lng === 'number';
}

function hasRouteShape(value: unknown): boolean {
  return (
    isPlainObject(value) &&
    typeof value.id === 'string' &&
    typeof value.name === 'string' &&
    typeof value.createdAt === 'number' &&
    isArrayOf(value.points, hasPointShape)
  );
}

/** A favourite's shape, which a mark shares (a mark's other fields are for cleaning to judge). */
function hasFavoriteShape(value: unknown): boolean {
  return isPlainObject(value) && typeof value.id === 'string' && typeof value.name === 'string' &&
    typeof value.lat === 'number' && typeof value.lng === 'number';
}

/**
 * The library inside a backup text, still uncleaned, or the reason the file is refused. A file is
 * refused whole when it is not a backup or when any entry is not even shaped as a route, a mark,
 * a favourite or a boat profile (backups from before marks have none): such a file was not written by the app, and taking part of it
 * would hide that. Entries of the right shape that break a library rule are left out one by one.
 */
export function readBackup(text: string): { readonly library: Readonly<Record<string, unknown>> } | { readonly errorText: string } {
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return { errorText: NOT_A_BACKUP_TEXT };
  }
  if (!isPlainObject(parsed) || parsed.type !== BACKUP_TYPE || !isPlainObject(parsed.library)) {
    return { errorText: NOT_A_BACKUP_TEXT };
  }
  const { routes, marks, favorites, boat } = parsed.library;
  if (
    !isArrayOf(routes, hasRouteShape) ||
    (marks !== undefined && !isArrayOf(marks, hasFavoriteShape)) ||
    !isArrayOf(favorites, hasFavoriteShape) ||
    !isPlainObject(boat)
  ) {
    return { errorText: FOREIGN_SHAPE_TEXT };
  }
  return { library: parsed.library };
}

export interface RestoreSummary {
  readonly addedRoutes: number;
  readonly addedMarks: number;
  readonly addedFavorites: number;
  readonly boatRestored: boolean;
  /** Entries whose id the library already holds: the stored one is kept. */
  readonly alreadyStored: number;
  /** Entries that break a rule of the library, or repeat an id within the backup. */
  readonly invalid: number;
  /** Entries that would take the library past 100 routes, 1,000 marks or 500 favourites. */
  readonly overLimit: number;
}

function sameBoat(a: BoatProfile, b: BoatProfile): boolean {
  return (Object.keys(DEFAULT_BOAT) as (keyof BoatProfile)[]).every((field) => a[field] === b[field]);
}

/** Each entry cleaned by the library's rules on its own; a later entry with a kept id counts as invalid. */
function cleanEach<T extends { readonly id: string }>(entries: readonly unknown[], clean: (entry: unknown) => T | undefined) {
  const ids = new Set<string>();
  const kept: T[] = [];
  for (const entry of entries) {
    const cleaned = clean(entry);
    if (cleaned === undefined || ids.has(cleaned.id)) continue;
    ids.add(cleaned.id);
    kept.push(cleaned);
  }
  return { kept, invalid: entries.length - kept.length };
}

function mergeById<T extends { readonly id: string }>(stored: readonly T[], restored: readonly T[], limit: number) {
  const ids = new Set(stored.map((entry) => entry.id));
  const merged = [...stored];
  let alreadyStored = 0;
  let overLimit = 0;
  for (const entry of restored) {
    if (ids.has(entry.id)) alreadyStored += 1;
    else if (merged.length >= limit) overLimit += 1;
    else {
      ids.add(entry.id);
      merged.push(entry);
    }
  }
  return { merged, added: merged.length - stored.length, alreadyStored, overLimit };
}

/**
 * The library with a backup's entries added after the stored ones: an id already stored keeps the
 * stored entry, and the backup's boat profile is taken only while the stored one is untouched.
 */
export function mergeBackup(
  stored: LibraryDocument,
  backup: Readonly<Record<string, unknown>>,
): { readonly library: LibraryDocument; readonly summary: RestoreSummary } {
  const restoredRoutes = cleanEach(backup.routes as readonly unknown[], cleanRoute);
  const restoredMarks = cleanEach((backup.marks ?? []) as readonly unknown[], cleanMark);
  const restoredFavorites = cleanEach(backup.favorites as readonly unknown[], cleanFavorite);
  const routes = mergeById(stored.routes, restoredRoutes.kept, MAX_ROUTES);
  const marks = mergeById(stored.marks, restoredMarks.kept, MAX_MARKS);
  const favorites = mergeById(stored.favorites, restoredFavorites.kept, MAX_FAVORITES);
  const backupBoat = cleanBoat(backup.boat);
  const boatRestored = sameBoat(stored.boat, DEFAULT_BOAT) && !sameBoat(backupBoat, DEFAULT_BOAT);
  return {
    library: {
      version: 1,
      boat: boatRestored ? backupBoat : stored.boat,
      routes: routes.merged,
      marks: marks.merged,
      favorites: favorites.merged,
    },
    summary: {
      addedRoutes: routes.added,
      addedMarks: marks.added,
      addedFavorites: favorites.added,
      boatRestored,
      alreadyStored: routes.alreadyStored + marks.alreadyStored + favorites.alreadyStored,
      invalid: restoredRoutes.invalid + restoredMarks.invalid + restoredFavorites.invalid,
      overLimit: routes.overLimit + marks.overLimit + favorites.overLimit,
    },
  };
}

const count = new Intl.NumberFormat('nb-NO');
const plural = (n: number, one: string, many: string) => `${count.format(n)} ${n === 1 ? one : many}`;

/** The notice after a restore: what was added, and what was left out and why. */
export function restoreSummaryText(summary: RestoreSummary): string {
  const added: string[] = [];
  if (summary.addedRoutes > 0) added.push(plural(summary.addedRoutes, 'rute', 'ruter'));
  if (summary.addedMarks > 0) added.push(plural(summary.addedMarks, 'merke', 'merker'));
  if (summary.addedFavorites > 0) added.push(plural(summary.addedFavorites, 'favoritt', 'favoritter'));
  if (summary.boatRestored) added.push('båtprofilen');
  const sentences = [
    added.length === 0
      ? 'Sikkerhetskopien inneholdt ikke noe nytt.'
      : `Hentet ${added.length === 1 ? added[0] : `${added.slice(0, -1).join(', ')} og ${added.at(-1)}`} fra sikkerhetskopien.`,
  ];
  const entries = (n: number) => plural(n, 'oppføring', 'oppføringer');
  if (summary.alreadyStored > 0) {
    const kept = summary.alreadyStored === 1 ? 'den' : 'de';
    sentences.push(`${entries(summary.alreadyStored)} fantes fra før og er beholdt slik ${kept} var.`);
  }
  if (summary.invalid > 0) {
    const broken = summary.invalid === 1 ? 'ugyldig eller dobbel' : 'ugyldige eller doble';
    sentences.push(`${entries(summary.invalid)} var ${broken} og er utelatt.`);
  }
  if (summary.overLimit > 0) {
    sentences.push(`${entries(summary.overLimit)} fikk ikke plass (høyst 100 ruter, 1 000 merker og 500 favoritter).`);
  }
  return sentences.join(' ');
}
