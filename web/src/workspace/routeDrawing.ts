// The route being drawn or edited on the map, shared by the map (clicks, drags, keys) and its
// drawing panel, and stored through the library's commit when the user is done.

import type { StoredRoute } from '../library/libraryDocument';
import type { Notify } from '../notice/notice';
import { draftOf, editDraft, newDraft, type DraftEdit, type RouteDraft } from '../routes/routeDraft';
import type { LibraryStore } from './libraryStore';
import type { SelectionAction } from './selection';
import { Store } from './store';

export const DRAWING_MESSAGES = {
  tooFewPoints: 'En rute må ha minst 2 punkter. Klikk i kartet for å legge til punkter.',
  saved: 'Ruten er lagret på denne PC-en.',
} as const;

export class RouteDrawing {
  /** The draft, or null when no route is being drawn. */
  readonly store = new Store<RouteDraft | null>(null);
  private readonly library: LibraryStore;
  private readonly notify: Notify;
  private readonly select: (action: SelectionAction) => void;

  constructor(library: LibraryStore, notify: Notify, select: (action: SelectionAction) => void) {
    this.library = library;
    this.notify = notify;
    this.select = select;
  }

  /** Starts a new route, or the editing of a stored one; a draft under way is kept. */
  start(route: StoredRoute | null = null): void {
    if (this.store.get() !== null) return;
    this.store.set(route === null ? newDraft() : draftOf(route));
  }

  readonly edit = (edit: DraftEdit): void => {
    this.store.update((draft) => (draft === null ? null : editDraft(draft, edit)));
  };

  rename(name: string): void {
    this.store.update((draft) => (draft === null ? null : { ...draft, name }));
  }

  /** Stores the draft (a new route first, an edited one in its place) and ends drawing; false when it could not. */
  async finish(now: number): Promise<boolean> {
    const draft = this.store.get();
    if (draft === null) return false;
    if (draft.points.length < 2) {
      this.notify('error', DRAWING_MESSAGES.tooFewPoints);
      return false;
    }
    const stored = draft.routeId === null ? undefined : this.library.get().routes.find((route) => route.id === draft.routeId);
    const name = draft.name.trim() === '' ? 'Min rute' : draft.name;
    const route: StoredRoute =
      stored === undefined
        ? { id: crypto.randomUUID(), name, points: draft.points, createdAt: now, fromName: 'Start', toName: 'Mål', source: 'manual' }
        : { ...stored, name, points: draft.points };
    if (!(await this.library.commit({ kind: 'saveRoute', route }))) return false;
    this.store.set(null);
    this.select({ kind: 'showRoute', routeId: route.id });
    this.notify('success', DRAWING_MESSAGES.saved);
    return true;
  }

  discard(): void {
    this.store.set(null);
  }
}
