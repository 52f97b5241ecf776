import { describe, expect, it } from 'vitest';
import type { HarborPlace } from '../harbors/harborPlace';
import { INITIAL_SELECTION, initialSelection, selectionReducer, type Selection, type SelectionAction } from './selection';

const place = { id: 'osm:node/1', name: 'Skjærhalden', lat: 59.02, lng: 11.04 } as HarborPlace;
const state = (fields: Partial<Selection>): Selection => ({ ...INITIAL_SELECTION, ...fields });

describe('selectionReducer', () => {
  it.each<[string, Selection, SelectionAction, Partial<Selection>]>([
    ['a tab opens the sheet and closes a delete confirmation', state({ routePendingDeletion: 'a' }), { kind: 'selectTab', tab: 'routes' },
      { tab: 'routes', panelOpen: true, routePendingDeletion: null }],
    ['showing a route closes the opened harbor', state({ harbor: place }), { kind: 'showRoute', routeId: 'a' }, { routeId: 'a', harbor: null }],
    ['removing the shown route clears it', state({ routeId: 'a', routePendingDeletion: 'a' }), { kind: 'routeRemoved', routeId: 'a' },
      { routeId: null, routePendingDeletion: null }],
    ['removing another route keeps the shown one', state({ routeId: 'a', routePendingDeletion: 'b' }), { kind: 'routeRemoved', routeId: 'b' },
      { routeId: 'a', routePendingDeletion: null }],
    ['opening a harbor selects its tab and keeps the route', state({ routeId: 'a', harborOpenings: 2 }), { kind: 'openHarbor', place },
      { tab: 'harbors', panelOpen: true, harbor: place, harborOpenings: 3, routeId: 'a' }],
    ['a listed pack stays selected', state({ packId: 'b' }), { kind: 'packsListed', packIds: ['a', 'b'] }, { packId: 'b' }],
    ['an unlisted pack gives way to the first, which is shown', state({ packId: 'x', packChoices: 1 }), { kind: 'packsListed', packIds: ['a', 'b'] },
      { packId: 'a', packChoices: 2 }],
    ['an empty list selects none', state({ packId: 'x' }), { kind: 'packsListed', packIds: [] }, { packId: null, packChoices: 1 }],
    ['the first list of a new page selects its first pack', state({}), { kind: 'packsListed', packIds: ['a'] }, { packId: 'a', packChoices: 1 }],
    ['choosing the overview card', state({ packId: 'a' }), { kind: 'selectPack', packId: null }, { packId: null, overviewChosen: true, packChoices: 1 }],
    ['the chosen overview stays through a list refresh', state({ overviewChosen: true }), { kind: 'packsListed', packIds: ['a'] }, {}],
    ['choosing a pack after the overview', state({ overviewChosen: true }), { kind: 'selectPack', packId: 'a' }, { packId: 'a', overviewChosen: false, packChoices: 1 }],
  ])('%s', (_case, before, action, expected) => {
    expect(selectionReducer(before, action)).toEqual({ ...before, ...expected });
  });

  it.each<[string, readonly string[] | null, Partial<Selection>]>([
    ['nothing kept', null, {}],
    ['a kept pack', ['a'], { packId: 'a' }],
    ['the kept overview', [], { packId: null, overviewChosen: true }],
  ])('starts with %s', (_case, kept, expected) => {
    expect(initialSelection(kept)).toEqual({ ...INITIAL_SELECTION, ...expected });
  });

  it('answers the same selection when a listing changes nothing, so nothing redraws', () => {
    const before = state({ packId: 'a' });
    expect(selectionReducer(before, { kind: 'packsListed', packIds: ['a'] })).toBe(before);
  });
});
