// Marks placed on the map and edited in the marks list: the mark whose form is open, and whether
// the next click on the map places a new mark.

import type { LatLng } from '../routes/routeDistance';
import type { Mark } from '../library/libraryDocument';
import type { LibraryStore } from './libraryStore';
import type { SelectionAction } from './selection';
import { Store } from './store';

export interface MarkEditingState {
  /** The mark whose form is open, or null. */
  readonly markId: string | null;
  /** The next click on the map places a mark. */
  readonly placing: boolean;
}

export class MarkEditing {
  readonly store = new Store<MarkEditingState>({ markId: null, placing: false });
  private readonly library: LibraryStore;
  private readonly select: (action: SelectionAction) => void;

  constructor(library: LibraryStore, select: (action: SelectionAction) => void) {
    this.library = library;
    this.select = select;
  }

  setPlacing(placing: boolean): void {
    this.store.update((state) => ({ ...state, placing }));
  }

  /** A new mark at the position, stored at once and opened for its name, symbol and note. */
  async place(position: LatLng, now: number): Promise<boolean> {
    const number = this.library.get().marks.length + 1;
    const mark: Mark = { id: crypto.randomUUID(), name: `Merke ${number}`, symbol: 'merke', lat: position.lat, lng: position.lng, createdAt: now };
    if (!(await this.library.commit({ kind: 'saveMark', mark }))) return false;
    this.store.set({ markId: mark.id, placing: false });
    this.select({ kind: 'selectTab', tab: 'routes' });
    return true;
  }

  open(markId: string | null): void {
    this.store.update((state) => ({ ...state, markId }));
  }
}
