// What the user has chosen to look at: the tab, the side sheet on narrow layouts, the shown route,
// the opened harbor, the chart pack on the map and the route whose removal is being confirmed.
// Changed only through `selectionReducer`.

import type { HarborPlace } from '../harbors/harborPlace';

export type WorkspaceTab = 'map' | 'packs' | 'routes' | 'harbors' | 'boat';

export interface Selection {
  readonly tab: WorkspaceTab;
  /** Only matters on narrow layouts, where the side panel is a sheet. */
  readonly panelOpen: boolean;
  readonly routeId: string | null;
  readonly harbor: HarborPlace | null;
  /** Counts the openings of harbors, so that opening the same one again centres it again. */
  readonly harborOpenings: number;
  readonly packId: string | null;
  /** The built-in overview was chosen rather than a pack, so a new pack list shows none. */
  readonly overviewChosen: boolean;
  /** Counts the packs chosen and put in place of a pack gone from the list, so each moves the view to its area. */
  readonly packChoices: number;
  readonly routePendingDeletion: string | null;
}

export const INITIAL_SELECTION: Selection = {
  tab: 'map',
  panelOpen: false,
  routeId: null,
  harbor: null,
  harborOpenings: 0,
  packId: null,
  overviewChosen: false,
  packChoices: 0,
  routePendingDeletion: null,
};

/** The selection a page starts with: the pack chosen when the page was last open, or the overview; else none yet. */
export function initialSelection(chosenPackIds: readonly string[] | null): Selection {
  if (chosenPackIds === null) return INITIAL_SELECTION;
  return { ...INITIAL_SELECTION, packId: chosenPackIds[0] ?? null, overviewChosen: chosenPackIds.length === 0 };
}

export type SelectionAction =
  | { readonly kind: 'selectTab'; readonly tab: WorkspaceTab }
  | { readonly kind: 'togglePanel' }
  /** A stored route, or null for the handoff route; closes any opened harbor. */
  | { readonly kind: 'showRoute'; readonly routeId: string | null }
  | { readonly kind: 'routeRemoved'; readonly routeId: string }
  | { readonly kind: 'confirmDeletion'; readonly routeId: string | null }
  | { readonly kind: 'openHarbor'; readonly place: HarborPlace }
  | { readonly kind: 'closeHarbor' }
  | { readonly kind: 'selectPack'; readonly packId: string | null }
  /**
   * A new pack list: the selected pack stays when it is listed, and so does the chosen overview;
   * else the first pack (or none) is selected.
   */
  | { readonly kind: 'packsListed'; readonly packIds: readonly string[] };

function withTab(selection: Selection, tab: WorkspaceTab): Selection {
  return { ...selection, tab, panelOpen: true, routePendingDeletion: null };
}

export function selectionReducer(selection: Selection, action: SelectionAction): Selection {
  switch (action.kind) {
    case 'selectTab':
      return withTab(selection, action.tab);
    case 'togglePanel':
      return { ...selection, panelOpen: !selection.panelOpen };
    case 'showRoute':
      return { ...selection, routeId: action.routeId, harbor: null };
    case 'routeRemoved':
      return {
        ...selection,
        routeId: selection.routeId === action.routeId ? null : selection.routeId,
        routePendingDeletion: null,
      };
    case 'confirmDeletion':
      return { ...selection, routePendingDeletion: action.routeId };
    case 'openHarbor':
      return { ...withTab(selection, 'harbors'), harbor: action.place, harborOpenings: selection.harborOpenings + 1 };
    case 'closeHarbor':
      return { ...selection, harbor: null };
    case 'selectPack':
      return { ...selection, packId: action.packId, overviewChosen: action.packId === null, packChoices: selection.packChoices + 1 };
    case 'packsListed': {
      const kept = selection.packId === null ? selection.overviewChosen : action.packIds.includes(selection.packId);
      const first = action.packIds[0] ?? null;
      if (kept || first === selection.packId) return selection;
      return { ...selection, packId: first, packChoices: selection.packChoices + 1 };
    }
  }
}
