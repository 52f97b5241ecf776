import './panels.css';
import { useMemo, useRef, type ChangeEvent } from 'react';
import { exportRoute, GPX_EXPORT_MESSAGES } from '../gpx/exportRoute';
import { PencilIcon, UploadIcon } from '../icons';
import { isBusy } from '../launcherStatus';
import type { StoredRoute } from '../library/libraryDocument';
import { isKept, keptHandoffRoute, reversedRoute } from '../routes/routeCare';
import { useLauncherStatus, useLibrary, useSelection, useShownRoute, useSnapshot, useWorkspace } from '../workspace/WorkspaceContext';
import { ClosingNote } from './ClosingNote';
import { EmptyRoutes } from './EmptyRoutes';
import { HandoffRouteCard } from './HandoffRouteCard';
import { LibraryBackupActions } from './LibraryBackupActions';
import { ListLine } from './ListLine';
import { MarksSection } from './MarksSection';
import { PanelHeading } from './PanelHeading';
import { RouteCard } from './RouteCard';
import { RouteDetails } from './RouteDetails';

/** Stored routes, the route handed over from the online chart, and GPX import and export. */
export function RoutesPanel() {
  const workspace = useWorkspace();
  const { select, notify } = workspace;
  const routes = useLibrary((library) => library.routes);
  const speedKnots = useLibrary((library) => library.boat.speed);
  const selectedRouteId = useSelection((selection) => selection.routeId);
  const pendingDeletionId = useSelection((selection) => selection.routePendingDeletion);
  const handoffRoute = useSnapshot((held) => held.handoffRoute);
  const shownRoute = useShownRoute();
  const handoffKept = useMemo(() => handoffRoute !== null && isKept(handoffRoute, routes), [handoffRoute, routes]);
  const busy = isBusy(useLauncherStatus());
  const fileInput = useRef<HTMLInputElement>(null);

  function onFileChosen(event: ChangeEvent<HTMLInputElement>) {
    const input = event.currentTarget;
    const file = input.files?.[0];
    // Emptied at once, so that the same file can be chosen again.
    input.value = '';
    if (file !== undefined) void workspace.routeImport.importFile(file);
  }

  async function onExport(route: StoredRoute) {
    try {
      if ((await exportRoute(route)) === 'saved') notify('success', GPX_EXPORT_MESSAGES.saved);
    } catch {
      notify('error', GPX_EXPORT_MESSAGES.failed);
    }
  }

  async function onRename(route: StoredRoute, name: string): Promise<boolean> {
    if (name === route.name) return true;
    if (!(await workspace.library.commit({ kind: 'renameRoute', routeId: route.id, name }))) return false;
    notify('success', 'Ruten har fått nytt navn.');
    return true;
  }

  /** Stores a new route made from a shown one, and shows it. */
  async function storeRoute(route: StoredRoute, notice: string) {
    if (!(await workspace.library.commit({ kind: 'addRoutes', routes: [route] }))) return;
    select({ kind: 'showRoute', routeId: route.id });
    notify('success', notice);
  }

  async function onRemove(route: StoredRoute) {
    if (!(await workspace.library.commit({ kind: 'removeRoute', routeId: route.id }))) return;
    select({ kind: 'routeRemoved', routeId: route.id });
    notify('success', 'Ruten er fjernet fra denne PC-en.');
  }

  return (
    <div className="panel-content routes-panel">
      <PanelHeading kicker="Klar for neste tur" title="Mine ruter">
        Dine lokale ruter{handoffRoute !== null && ' og sist åpnete rute fra sjøkartet'}. Tilgjengelige også uten nett.
      </PanelHeading>
      <input ref={fileInput} type="file" accept=".gpx,application/gpx+xml" aria-label="Velg GPX-fil" hidden onChange={onFileChosen} />

      {handoffRoute !== null && (
        <HandoffRouteCard route={handoffRoute} shownAsHandoff={shownRoute?.isHandoff === true}
          kept={handoffKept} onShow={() => select({ kind: 'showRoute', routeId: null })}
          onKeep={() => storeRoute(keptHandoffRoute(handoffRoute, crypto.randomUUID(), Date.now()),
            'Ruten fra sjøkartet er lagret i Mine ruter på denne PC-en.')} />
      )}

      {routes.length === 0 && handoffRoute === null && <EmptyRoutes busy={busy} onOpenOnline={() => workspace.launcher.returnOnline()} />}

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
                onSelect={() => select({ kind: 'showRoute', routeId: route.id })}
                onExport={() => void onExport(route)}
                onRename={(name) => onRename(route, name)}
                onReverse={() => storeRoute(reversedRoute(route, crypto.randomUUID(), Date.now()),
                  'Ruten er snudd og lagret som en ny rute.')}
                onToggleDeletion={() => select({ kind: 'confirmDeletion', routeId: route.id === pendingDeletionId ? null : route.id })}
                onKeep={() => select({ kind: 'confirmDeletion', routeId: null })}
                onRemove={() => onRemove(route)}
              />
            ))}
          </ul>
        </section>
      )}

      {shownRoute !== null && <RouteDetails route={shownRoute.route} speedKnots={speedKnots} />}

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
          <LibraryBackupActions />
        </div>
      </details>

      <div className="route-plan-actions">
        <button type="button" className="secondary-button" onClick={() => workspace.drawing.start()}>
          <PencilIcon />
          Tegn ny rute
        </button>
        {shownRoute !== null && !shownRoute.isHandoff && (
          <button type="button" className="secondary-button" onClick={() => workspace.drawing.start(shownRoute.route)}>
            <PencilIcon />
            Rediger rute
          </button>
        )}
      </div>

      <MarksSection />

      <ClosingNote>Nye ruteforslag, AIS og vær trenger nett. Dine lokale ruter blir beholdt på denne PC-en.</ClosingNote>
    </div>
  );
}
