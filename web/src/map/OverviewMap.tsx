import { useMemo } from 'react';
import type { HarbourPlace } from '../harbors/harbourPlace';
import { CompassIcon, FrameIcon, LocateIcon, MapIcon, MinusIcon, PlusIcon, RouteIcon } from '../icons';
import { useWorkspace } from '../workspace/WorkspaceContext';
import { BASEMAP_META } from './basemap';
import { HARBOURS_MIN_ZOOM } from './drawHarbours';
import { useOverviewMap } from './useOverviewMap';

/** The map column's map: the Leaflet map with its corner label, tools, hint, coverage box and attribution. */
export function OverviewMap() {
  const workspace = useWorkspace();
  const { packs, selectedPackId, shownRoute, snapshot, activeTab, notify, selectTab, setSelectedHarbour } = workspace;
  const pack = useMemo(() => packs.find((candidate) => candidate.id === selectedPackId) ?? null, [packs, selectedPackId]);
  const harboursShown = activeTab === 'map' || activeTab === 'harbors';

  const map = useOverviewMap({
    pack,
    routePoints: shownRoute?.route.points ?? null,
    viewport: snapshot?.viewport ?? null,
    harbourPlaces: workspace.harbourPlaces,
    harboursShown,
    selectedHarbour: workspace.selectedHarbour,
    positionFix: workspace.positionFix,
    onOpenHarbour: (place: HarbourPlace) => {
      setSelectedHarbour(place);
      selectTab('harbors');
    },
    onError: (text: string) => notify('error', text),
  });

  const packShown = pack !== null && map.coverage === null;
  const sectionClass = pack === null ? 'map-workspace has-overview' : 'map-workspace has-overview has-map-pack';

  return (
    <section className={sectionClass} aria-label="Oversiktskart uten nett og lagrede ruter" data-coverage={map.coverage ?? 'none'}>
      <div ref={map.element} className="overview-map" />
      <div className="map-corner-label">
        <span className={pack !== null && map.coverage !== null ? 'status-dot status-dot-dimmed' : 'status-dot'} aria-hidden="true" />
        <span>{packShown ? pack.name : 'Oversiktskart uten nett'}</span>
        {packShown ? null : <span className="map-corner-tag">Ikke sjøkart</span>}
      </div>
      <div className="map-tools" role="group" aria-label="Kartverktøy">
        <button type="button" className="map-tool north-up" title="Nord opp · kartet er nordvendt" aria-label="Nord opp" onClick={map.northUp}>
          <CompassIcon />
          <small aria-hidden="true">N</small>
        </button>
        <div className="map-tool-group">
          <button type="button" className="map-tool" aria-label="Zoom inn" onClick={map.zoomIn}>
            <PlusIcon />
          </button>
          <button type="button" className="map-tool" aria-label="Zoom ut" onClick={map.zoomOut}>
            <MinusIcon />
          </button>
        </div>
        {shownRoute === null ? null : (
          <button type="button" className="map-tool" aria-label="Vis hele GPX-ruten" title="Vis hele ruten" onClick={map.fitRoute}>
            <RouteIcon />
          </button>
        )}
        {pack === null ? null : (
          <button type="button" className="map-tool" aria-label="Vis kartpakkens område" title="Vis kartområdet" onClick={map.fitPack}>
            <FrameIcon />
          </button>
        )}
        {workspace.positionFix === null ? null : (
          <button type="button" className="map-tool" aria-label="Sentrer enhetens posisjon" title="Sentrer posisjonen" onClick={map.centrePosition}>
            <LocateIcon />
          </button>
        )}
      </div>
      {harboursShown && map.zoom < HARBOURS_MIN_ZOOM ? <p className="map-hint">Zoom inn for å se havnene i kartet</p> : null}
      {pack !== null && map.coverage !== null ? (
        <div className="coverage-box">
          <MapIcon />
          <div>
            <p className="coverage-title">Viser oversiktskart</p>
            <p className="coverage-text">Det valgte kartet dekker ikke dette utsnittet.</p>
            <button type="button" className="link-button" onClick={map.showPackArea}>
              {'Vis det lagrede kartområdet '}
              <FrameIcon />
            </button>
          </div>
        </div>
      ) : null}
      <div className="map-attribution">
        <span>{packShown ? 'Kun oversikt og planlegging' : 'Oversiktskart · viser ikke dybder eller lokale hindringer'}</span>
        <span>{packShown && pack.attribution !== null && pack.attribution !== '' ? pack.attribution : BASEMAP_META.attribution}</span>
      </div>
    </section>
  );
}
