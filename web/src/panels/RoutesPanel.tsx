import './panels.css';
import { useRef, type ChangeEvent } from 'react';
import { exportRoute, GPX_EXPORT_MESSAGES } from '../gpx/exportRoute';
import { importedNotice, importFailureText, importGpxFile } from '../gpx/importGpxFile';
import { isBusy } from '../launcherStatus';
import type { StoredRoute } from '../library/libraryDocument';
import { useWorkspace } from '../workspace/WorkspaceContext';
import { ClosingNote } from './ClosingNote';
import { ListLine } from './ListLine';
import { EmptyRoutes } from './EmptyRoutes';
import { HandoffRouteCard } from './HandoffRouteCard';
import { PanelHeading } from './PanelHeading';
import { UploadIcon } from '../icons';
import { RouteCard } from './RouteCard';
import { RouteDetails } from './RouteDetails';

/** Stored routes, the route handed over from the online chart, and GPX import and export. */
export function RoutesPanel() {
  const workspace = useWorkspace();
  const { library, handoffRoute, shownRoute, selectedRouteId, routePendingDeletion: pendingDeletionId, notify: showNotice } = workspace;
  const fileInput = useRef<HTMLInputElement>(null);
  const importing = useRef(false);
  // An import reads the file before it commits; by then the library may have changed.
  const latestLibrary = useRef(library);
  latestLibrary.current = library;

  const routes = library.routes;
  const shownAsHandoff = shownRoute?.isHandoff === true;

  /** Shows a stored route (null: none, so the handoff route shows) in place of any opened harbour. */
  function selectRoute(routeId: string | null) {
    workspace.setSelectedRouteId(routeId);
    workspace.setSelectedHarbour(null);
  }

  async function onFileChosen(event: ChangeEvent<HTMLInputElement>) {
    const input = event.currentTarget;
    const file = input.files?.[0];
    if (file === undefined || importing.current) return;
    importing.current = true;
    try {
      const imported = await importGpxFile(file, latestLibrary.current.routes.length, Date.now());
      const current = latestLibrary.current;
      if (workspace.commitLibrary({ ...current, routes: [...imported.routes, ...current.routes] })) {
        selectRoute(imported.routes[0]!.id);
        workspace.selectTab('routes');
        showNotice('success', importedNotice(imported));
      }
    } catch (failure) {
      showNotice('error', importFailureText(failure));
    } finally {
      importing.current = false;
      input.value = '';
    }
  }

  async function onExport(route: StoredRoute) {
    try {
      if ((await exportRoute(route)) === 'saved') showNotice('success', GPX_EXPORT_MESSAGES.saved);
    } catch {
      showNotice('error', GPX_EXPORT_MESSAGES.failed);
    }
  }

  function onRemove(route: StoredRoute) {
    const current = latestLibrary.current;
    if (!workspace.commitLibrary({ ...current, routes: current.routes.filter((stored) => stored.id !== route.id) })) return;
    if (selectedRouteId === route.id) workspace.setSelectedRouteId(null);
    workspace.setRoutePendingDeletion(null);
    showNotice('success', 'Ruten er fjernet fra denne PC-en.');
  }

  return (
    <div className="panel-content routes-panel">
      <PanelHeading kicker="Klar for neste tur" title="Mine ruter">
        Dine lokale ruter{handoffRoute !== null && ' og sist åpnete rute fra sjøkartet'}. Tilgjengelige også uten nett.
      </PanelHeading>
      <input ref={fileInput} type="file" accept=".gpx,application/gpx+xml" aria-label="Velg GPX-fil" hidden
        onChange={(event) => void onFileChosen(event)} />

      {handoffRoute !== null && (
        <HandoffRouteCard route={handoffRoute} shownAsHandoff={shownAsHandoff} onShow={() => selectRoute(null)} />
      )}

      {routes.length === 0 && handoffRoute === null && <EmptyRoutes busy={isBusy(workspace.launcherStatus)} onOpenOnline={workspace.returnOnline} />}

      {routes.length > 0 && (
        <section className="route-list" aria-label="Lagrede ruter">
          <ListLine count={`${routes.length} ${routes.length === 1 ? 'lagret rute' : 'lagrede ruter'}`} aside="På denne PC-en" />
          <ul className="card-list">
            {routes.map((route) => (
              <RouteCard
                key={route.id}
                route={route}
                selected={route.id === selectedRouteId}
                confirmingDeletion={route.id === pendingDeletionId}
                onSelect={() => selectRoute(route.id)}
                onExport={() => void onExport(route)}
                onToggleDeletion={() => workspace.setRoutePendingDeletion(route.id === pendingDeletionId ? null : route.id)}
                onKeep={() => workspace.setRoutePendingDeletion(null)}
                onRemove={() => onRemove(route)}
              />
            ))}
          </ul>
        </section>
      )}

      {shownRoute !== null && <RouteDetails route={shownRoute.route} speedKnots={library.boat.speed} />}

      <details className="more-options">
        <summary>Flere valg</summary>
        <div className="more-options-body">
          <button type="button" className="secondary-button" onClick={() => fileInput.current?.click()}>
            <UploadIcon />
            Importer rutefil (GPX)
          </button>
          <p className="muted">
            Legg til en rutefil fra Skarvel eller en annen ruteplanlegger. Ruter fra nettversjonen kopieres ikke automatisk hit.
          </p>
        </div>
      </details>

      <ClosingNote>Nye ruteforslag, AIS og vær trenger nett. Dine lokale ruter blir beholdt på denne PC-en.</ClosingNote>
    </div>
  );
}
