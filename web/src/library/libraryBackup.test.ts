import { describe, expect, it } from 'vitest';
import { backupText, FOREIGN_SHAPE_TEXT, mergeBackup, NOT_A_BACKUP_TEXT, readBackup, restoreSummaryText } from './libraryBackup';
import { cleanLibrary, EMPTY_LIBRARY, type LibraryDocument } from './libraryDocument';

const route = (id: string, name = `Rute ${id}`) => ({
  id, name, createdAt: 1_700_000_000_000, fromName: 'Start', toName: 'Mål', source: 'imported',
  points: [{ lat: 59.9, lng: 10.7 }, { lat: 59.8, lng: 10.6, name: 'Drøbak' }],
});
const favorite = (id: string) => ({ id, name: `Havn ${id}`, lat: 59.9, lng: 10.7 });
const mark = (id: string) => ({ id, name: `Merke ${id}`, symbol: 'anker', lat: 59.1, lng: 10.2, createdAt: 1_700_000_000_000, note: 'God bunn\nLe' });

const library: LibraryDocument = cleanLibrary({
  boat: { name: 'Sjøtroll', speed: 7.5, draughtM: 1.6, airDraftM: null, beamM: 3.2, underKeelMarginM: 0.5, overheadMarginM: 1 },
  routes: [route('a'), route('b', '🚢 Tur')],
  marks: [mark('m1'), { ...mark('m2'), symbol: 'fare', note: undefined }],
  favorites: [favorite('osm:node/1'), favorite('osm:way/2')],
});

function restore(stored: LibraryDocument, text: string) {
  const read = readBackup(text);
  if (!('library' in read)) throw new Error(read.errorText);
  return mergeBackup(stored, read.library);
}

describe('library backup', () => {
  it('restores into an empty library as the very document it was written from', () => {
    const { library: restored, summary } = restore(EMPTY_LIBRARY, backupText(library));
    expect(JSON.stringify(restored)).toBe(JSON.stringify(library));
    expect(summary).toEqual({ addedRoutes: 2, addedMarks: 2, addedFavorites: 2, boatRestored: true, alreadyStored: 0, invalid: 0, overLimit: 0 });
    expect(restoreSummaryText(summary)).toBe('Hentet 2 ruter, 2 merker, 2 favoritter og båtprofilen fra sikkerhetskopien.');
  });

  it('keeps what is stored: a stored id keeps its route, a changed boat profile stays', () => {
    const stored = cleanLibrary({
      boat: { name: 'Egen båt', speed: 5 },
      routes: [route('b', 'Min egen b'), route('c')],
      marks: [{ ...mark('m1'), name: 'Mitt eget merke' }],
      favorites: [favorite('osm:way/2')],
    });
    const { library: merged, summary } = restore(stored, backupText(library));
    expect(merged.routes.map((r) => [r.id, r.name])).toEqual([['b', 'Min egen b'], ['c', 'Rute c'], ['a', 'Rute a']]);
    expect(merged.favorites.map((f) => f.id)).toEqual(['osm:way/2', 'osm:node/1']);
    expect(merged.boat.name).toBe('Egen båt');
    expect(merged.marks.map((m) => [m.id, m.name])).toEqual([['m1', 'Mitt eget merke'], ['m2', 'Merke m2']]);
    expect(summary).toEqual({ addedRoutes: 1, addedMarks: 1, addedFavorites: 1, boatRestored: false, alreadyStored: 3, invalid: 0, overLimit: 0 });
    expect(restoreSummaryText(summary)).toBe(
      'Hentet 1 rute, 1 merke og 1 favoritt fra sikkerhetskopien. 3 oppføringer fantes fra før og er beholdt slik de var.',
    );
  });

  it('leaves out entries that break the library rules, repeat an id or do not fit', () => {
    const stored = cleanLibrary({ routes: Array.from({ length: 99 }, (_, i) => route(`s${i}`)) });
    const backup = {
      type: 'skarvel.desktop.library-backup.v1',
      library: {
        boat: {},
        routes: [route('x'), { ...route('bad'), createdAt: -1 }, route('x'), route('y')],
        favorites: [{ ...favorite('f'), lat: 91 }],
      },
    };
    const { library: merged, summary } = restore(stored, JSON.stringify(backup));
    expect(merged.routes.map((r) => r.id).slice(97)).toEqual(['s97', 's98', 'x']);
    expect(summary).toEqual({ addedRoutes: 1, addedMarks: 0, addedFavorites: 0, boatRestored: false, alreadyStored: 0, invalid: 3, overLimit: 1 });
    expect(restoreSummaryText(summary)).toBe(
      'Hentet 1 rute fra sikkerhetskopien. 3 oppføringer var ugyldige eller doble og er utelatt. ' +
        '1 oppføring fikk ikke plass (høyst 100 ruter, 1 000 merker og 500 favoritter).',
    );
  });

  it.each([
    ['not JSON', '{"type":', NOT_A_BACKUP_TEXT],
    ['another JSON file', JSON.stringify({ type: 'FeatureCollection', features: [] }), NOT_A_BACKUP_TEXT],
    ['a bare library document', JSON.stringify(library), NOT_A_BACKUP_TEXT],
    ['a route of a foreign shape',
      JSON.stringify({ type: 'skarvel.desktop.library-backup.v1', library: { ...library, routes: [{ ...route('a'), points: [[10.7, 59.9], [10.6, 59.8]] }] } }),
      FOREIGN_SHAPE_TEXT],
    ['a favourite without coordinates',
      JSON.stringify({ type: 'skarvel.desktop.library-backup.v1', library: { ...library, favorites: [{ id: 'x', name: 'X' }] } }),
      FOREIGN_SHAPE_TEXT],
    ['a mark without coordinates',
      JSON.stringify({ type: 'skarvel.desktop.library-backup.v1', library: { ...library, marks: [{ id: 'x', name: 'X', symbol: 'anker' }] } }),
      FOREIGN_SHAPE_TEXT],
    ['routes that are not a list',
      JSON.stringify({ type: 'skarvel.desktop.library-backup.v1', library: { ...library, routes: { a: route('a') } } }),
      FOREIGN_SHAPE_TEXT],
  ])('refuses %s', (_, text, errorText) => {
    expect(readBackup(text)).toEqual({ errorText });
  });

  it('restores a backup from before marks, and leaves out a mark that breaks a rule', () => {
    const { marks: _marks, ...withoutMarks } = JSON.parse(backupText(library)).library;
    const old = restore(EMPTY_LIBRARY, JSON.stringify({ type: 'skarvel.desktop.library-backup.v1', library: withoutMarks }));
    expect(old.library.marks).toEqual([]);
    expect(old.summary.invalid).toBe(0);
    const broken = { ...withoutMarks, marks: [mark('ok'), { ...mark('sym'), symbol: 'kanon' }, { ...mark('bell'), note: 'a\u0007' }] };
    const restored = restore(EMPTY_LIBRARY, JSON.stringify({ type: 'skarvel.desktop.library-backup.v1', library: broken }));
    expect(restored.library.marks.map((kept) => kept.id)).toEqual(['ok']);
    expect(restored.summary).toMatchObject({ addedMarks: 1, invalid: 2 });
  });
});
