import { describe, expect, it } from 'vitest';
import { MAX_ROUTE_POINTS } from '../library/libraryDocument';
import { draftOf, editDraft, isChanged, newDraft, type DraftEdit, type RouteDraft } from './routeDraft';

const p = (lat: number, name?: string) => (name === undefined ? { lat, lng: 10 } : { lat, lng: 10, name });
const lats = (draft: RouteDraft) => draft.points.map((point) => point.lat);
const run = (edits: DraftEdit[], start: RouteDraft = newDraft()) => edits.reduce(editDraft, start);
const three: DraftEdit[] = [
  { kind: 'add', point: p(1) },
  { kind: 'add', point: p(2) },
  { kind: 'add', point: p(3) },
];

describe('route draft', () => {
  it.each<[string, DraftEdit[], number[]]>([
    ['clicks add points at the end', three, [1, 2, 3]],
    ['a click on a leg inserts there', [...three, { kind: 'add', point: p(1.5), index: 1 }], [1, 1.5, 2, 3]],
    ['a drag moves one point', [...three, { kind: 'move', index: 2, point: p(4) }], [1, 2, 4]],
    ['delete removes one point', [...three, { kind: 'remove', index: 0 }], [2, 3]],
    ['undo takes back the last edit', [...three, { kind: 'remove', index: 0 }, { kind: 'undo' }], [1, 2, 3]],
    ['undo goes back to the start of the session', [...three, { kind: 'undo' }, { kind: 'undo' }, { kind: 'undo' }, { kind: 'undo' }], []],
    ['redo puts an undone edit back', [...three, { kind: 'move', index: 0, point: p(9) }, { kind: 'undo' }, { kind: 'redo' }], [9, 2, 3]],
    ['a new edit after undo drops what could be redone', [...three, { kind: 'undo' }, { kind: 'add', point: p(7) }, { kind: 'redo' }], [1, 2, 7]],
    ['an index outside the route changes nothing', [...three, { kind: 'remove', index: 3 }, { kind: 'move', index: -1, point: p(0) }, { kind: 'add', point: p(0), index: 5 }], [1, 2, 3]],
    ['redo with nothing undone changes nothing', [...three, { kind: 'redo' }], [1, 2, 3]],
  ])('%s', (_case, edits, expected) => {
    expect(lats(run(edits))).toEqual(expected);
  });

  it('edits a stored route from its own points, changed only once edited, and keeps point names when moved', () => {
    const route = { id: 'r', name: 'Tur', createdAt: 1, points: [p(1, 'Havn'), p(2)] };
    const draft = draftOf(route);
    expect(draft).toMatchObject({ routeId: 'r', name: 'Tur' });
    expect(isChanged(draft)).toBe(false);
    const moved = editDraft(draft, { kind: 'move', index: 0, point: p(1.1) });
    expect(moved.points[0]).toEqual(p(1.1, 'Havn'));
    expect(editDraft(draft, { kind: 'move', index: 0, point: p(1.2, 'Bøye') }).points[0]).toEqual(p(1.2, 'Bøye'));
    expect(isChanged(moved)).toBe(true);
    expect(isChanged(editDraft(moved, { kind: 'undo' }))).toBe(false);
    expect(route.points).toEqual([p(1, 'Havn'), p(2)]);
  });

  it('adds no point past the library limit', () => {
    const full = { ...newDraft(), points: Array.from({ length: MAX_ROUTE_POINTS }, (_, i) => p(i / 1000)) };
    expect(editDraft(full, { kind: 'add', point: p(89) })).toBe(full);
  });
});
