// Importing a GPX file as stored routes and marks. The in-flight flag lives here, not in the routes panel:
// the panel goes away when the user changes tabs, and the import goes on. The new route is
// committed against the library as it is when the file has been read.

import { importedNotice, importFailureText, importGpxFile, type ChosenFile } from '../gpx/importGpxFile';
import type { Notify } from '../notice/notice';
import type { LibraryStore } from './libraryStore';
import type { SelectionAction } from './selection';

export class RouteImport {
  private running = false;
  private readonly library: LibraryStore;
  private readonly notify: Notify;
  private readonly select: (action: SelectionAction) => void;

  constructor(library: LibraryStore, notify: Notify, select: (action: SelectionAction) => void) {
    this.library = library;
    this.notify = notify;
    this.select = select;
  }

  /** Ignored while another import runs. */
  async importFile(file: ChosenFile): Promise<void> {
    if (this.running) return;
    this.running = true;
    try {
      const imported = await importGpxFile(file, () => this.library.get(), Date.now());
      if (await this.library.commit({ kind: 'addImported', routes: imported.routes, marks: imported.marks })) {
        const first = imported.routes[0];
        if (first !== undefined) this.select({ kind: 'showRoute', routeId: first.id });
        this.select({ kind: 'selectTab', tab: 'routes' });
        this.notify('success', importedNotice(imported));
      }
    } catch (failure) {
      this.notify('error', importFailureText(failure));
    } finally {
      this.running = false;
    }
  }
}
