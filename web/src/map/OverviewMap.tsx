import L from 'leaflet';
import { memo, useLayoutEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { FailureBanner } from '../FailureBanner';
import type { HarborPlace } from '../harbors/harborPlace';
import { CompassIcon, FrameIcon, LocateIcon, MapIcon, MinusIcon, PencilIcon, PlusIcon, RouteIcon, RulerIcon, StarIcon } from '../icons';
import type { Pack } from '../packs/pack';
import type { PositionFix } from '../position/positionFix';
import type { Mark, RoutePoint } from '../library/libraryDocument';
import type { Viewport } from '../offlineSnapshot';
import { useStore } from '../workspace/store';
import { useFollow, useLauncherStatus, useLibrary, usePacks, usePosition, useSelection, useShownRoute, useSnapshot, useWorkspace } from '../workspace/WorkspaceContext';
import { FittingMetricScale } from './FittingMetricScale';
import { FollowBox } from './FollowBox';
import { GpsStatusLine } from './GpsStatusLine';
import { BASEMAP_META } from './basemap';
import { BasemapLayer } from './BasemapLayer';
import { BoatOverlay } from './BoatOverlay';
import { ChartPackOverlay } from './ChartPackOverlay';
import { MAP_MIN_ZOOM, showPackArea, UNREADABLE_PACK_TEXT } from './chartPackLayer';
import { CountryLabels } from './CountryLabels';
import type { Coverage } from './coverage';
import { HARBORS_MIN_ZOOM } from './drawHarbors';
import { routeBounds } from './drawRoute';
import { HarborsOverlay } from './HarborsOverlay';
import { MapContext, useLeafletMap } from './MapContext';
import { MarksOverlay } from './MarksOverlay';
import { MeasureTool } from './MeasureTool';
import { NauticalScale } from './NauticalScale';
import { PointerPosition } from './PointerPosition';
import { PositionOverlay } from './PositionOverlay';
import { PositionReadout } from './PositionReadout';
import { RouteDrawTool } from './RouteDrawTool';
import { RouteOverlay } from './RouteOverlay';
import { useMapEvent } from './useMapEvent';
import { DETAIL_ZOOM, ViewController } from './ViewController';
import { ViewMemory } from './ViewMemory';

export const INITIAL_VIEW = { lat: 65, lng: 14, zoom: 5.5 } as const;

function createMap(element: HTMLElement, view: Viewport): L.Map {
  const map = L.map(element, {
    attributionControl: false,
    zoomControl: false,
    minZoom: MAP_MIN_ZOOM,
    maxZoom: 22,
    zoomSnap: 0.5,
    zoomDelta: 0.5,
    worldCopyJump: false,
    preferCanvas: true,
  });
  map.setView([view.lat, view.lng], view.zoom, { animate: false });
  new FittingMetricScale({ position: 'bottomleft', metric: true, imperial: false, maxWidth: 100 }).addTo(map);
  return map;
}

/**
 * The Leaflet map on its element, created once and removed with it; its overlays and tools go inside.
 * The map is made before the browser paints, and the basemap draws the land it has at hand then
 * too, so the first frame holds the map with its land rather than an empty sea a frame before it.
 */
function LeafletMap({ children }: { children: ReactNode }) {
  const element = useRef<HTMLDivElement>(null);
  const { mapMemory } = useWorkspace();
  const [map, setMap] = useState<L.Map | null>(null);
  useLayoutEffect(() => {
    if (element.current === null) return undefined;
    // Where the map was when the page was last open.
    const created = createMap(element.current, mapMemory.initial.view ?? INITIAL_VIEW);
    const sizeWatcher = new ResizeObserver(() => created.invalidateSize({ pan: false }));
    sizeWatcher.observe(element.current);
    setMap(created);
    return () => {
      sizeWatcher.disconnect();
      created.remove();
      setMap(null);
    };
  }, [mapMemory]);
  return (
    <>
      <div ref={element} className="overview-map" />
      {map === null ? null : <MapContext.Provider value={map}>{children}</MapContext.Provider>}
    </>
  );
}

interface MapToolsProps {
  readonly routePoints: readonly RoutePoint[] | null;
  readonly pack: Pack | null;
  readonly fix: PositionFix | null;
  readonly measuring: boolean;
  readonly onMeasuring: (measuring: boolean) => void;
}

/** The buttons that start drawing a route and placing a mark; each is pressed while its work goes on. */
function PlanningTools() {
  const workspace = useWorkspace();
  const drawing = useStore(workspace.drawing.store, (draft) => draft !== null);
  const placing = useStore(workspace.marks.store, (state) => state.placing);
  return (
    <>
      <button type="button" className="map-tool" aria-label="Ny rute" aria-pressed={drawing}
        title={drawing ? 'Du tegner en rute' : 'Tegn en ny rute i kartet'}
        onClick={() => workspace.drawing.start()}>
        <PencilIcon />
      </button>
      <button type="button" className="map-tool" aria-label="Nytt merke" aria-pressed={placing}
        title={placing ? 'Klikk i kartet der merket skal stå' : 'Sett et merke i kartet'}
        onClick={() => workspace.marks.setPlacing(!placing)}
        onKeyDown={(event) => {
          if (event.key !== 'Escape' || !placing) return;
          event.preventDefault();
          workspace.marks.setPlacing(false);
        }}>
        <StarIcon />
      </button>
    </>
  );
}

function MapTools({ routePoints, pack, fix, measuring, onMeasuring }: MapToolsProps) {
  const map = useLeafletMap();
  return (
    <div className="map-tools" role="group" aria-label="Kartverktøy">
      <button type="button" className="map-tool north-up" title="Nord opp · kartet er nordvendt" aria-label="Nord opp"
        onClick={() => map.setView(map.getCenter(), map.getZoom(), { animate: false })}>
        <CompassIcon />
        <small aria-hidden="true">N</small>
      </button>
      <div className="map-tool-group">
        <button type="button" className="map-tool" aria-label="Zoom inn" onClick={() => map.zoomIn()}>
          <PlusIcon />
        </button>
        <button type="button" className="map-tool" aria-label="Zoom ut" onClick={() => map.zoomOut()}>
          <MinusIcon />
        </button>
      </div>
      <button type="button" className="map-tool" aria-label="Mål avstand" aria-pressed={measuring}
        title={measuring ? 'Avslutt målingen' : 'Mål avstand og kurs'}
        onClick={() => onMeasuring(!measuring)}
        onKeyDown={(event) => {
          if (event.key !== 'Escape' || !measuring) return;
          event.preventDefault();
          onMeasuring(false);
        }}>
        <RulerIcon />
      </button>
      <PlanningTools />
      {routePoints === null ? null : (
        <button type="button" className="map-tool" aria-label="Vis hele GPX-ruten" title="Vis hele ruten"
          onClick={() => map.fitBounds(routeBounds(routePoints), { padding: [45, 45], maxZoom: DETAIL_ZOOM })}>
          <RouteIcon />
        </button>
      )}
      {pack === null ? null : (
        <button type="button" className="map-tool" aria-label="Vis kartpakkens område" title="Vis kartområdet"
          onClick={() => showPackArea(map, pack, L.point(30, 30))}>
          <FrameIcon />
        </button>
      )}
      {fix === null ? null : (
        <button type="button" className="map-tool" aria-label="Sentrer enhetens posisjon" title="Sentrer posisjonen"
          onClick={() => map.setView([fix.lat, fix.lng], DETAIL_ZOOM)}>
          <LocateIcon />
        </button>
      )}
    </div>
  );
}

function HarborHint() {
  const map = useLeafletMap();
  const [zoom, setZoom] = useState(() => map.getZoom());
  useMapEvent('zoomend', () => setZoom(map.getZoom()));
  return zoom < HARBORS_MIN_ZOOM ? <p className="map-hint">Zoom inn for å se havnene i kartet</p> : null;
}

const COVERAGE_TEXTS: Record<Exclude<Coverage, null>, string> = {
  outside: 'Det valgte kartet dekker ikke dette utsnittet.',
  empty: 'Det valgte kartet dekker ikke dette utsnittet.',
  zoomIn: 'Zoom inn for å se kartet.',
  zoomOut: 'Zoom ut for å se kartet.',
};

function CoverageBox({ pack, coverage }: { pack: Pack; coverage: Exclude<Coverage, null> }) {
  const map = useLeafletMap();
  const showWholeArea = () => showPackArea(map, pack, L.point(30, 30));
  return (
    <div className="coverage-box">
      <MapIcon />
      <div>
        <p className="coverage-title">Viser oversiktskart</p>
        <p className="coverage-text">{COVERAGE_TEXTS[coverage]}</p>
        <button type="button" className="link-button" onClick={showWholeArea}>
          {'Vis det lagrede kartområdet '}
          <FrameIcon />
        </button>
      </div>
    </div>
  );
}

/** The selected pack's file could not be read: said as such, not as an area the pack does not cover. */
function UnreadableBox() {
  return (
    <div className="coverage-box" role="status">
      <MapIcon />
      <div>
        <p className="coverage-title">Kartpakken kan ikke leses</p>
        <p className="coverage-text">{UNREADABLE_PACK_TEXT}</p>
      </div>
    </div>
  );
}

/**
 * The marks on the map, and what a click does while marks are placed or a route drawn: a click on
 * the map places a mark, a click on a mark adds it to the route being drawn or opens it.
 */
function MarkLayers() {
  const workspace = useWorkspace();
  const marks = useLibrary((library) => library.marks);
  const placing = useStore(workspace.marks.store, (state) => state.placing);
  const map = useLeafletMap();
  useLayoutEffect(() => {
    map.getContainer().classList.toggle('placing-mark', placing);
  }, [map, placing]);
  useMapEvent<L.LeafletMouseEvent>('click', (event) => {
    if (workspace.marks.store.get().placing) void workspace.marks.place(event.latlng.wrap(), Date.now());
  });
  // Keyboard users place a mark at the centre of the focused map.
  useMapEvent<L.LeafletKeyboardEvent>('keydown', (event) => {
    if (event.originalEvent.key !== 'Enter' || !workspace.marks.store.get().placing) return;
    event.originalEvent.preventDefault();
    void workspace.marks.place(map.getCenter().wrap(), Date.now());
  });
  const [onMove] = useState(() => (mark: Mark, position: L.LatLng) =>
    void workspace.library.commit({ kind: 'saveMark', mark: { ...mark, lat: position.lat, lng: position.lng } }));
  const [onClick] = useState(() => (mark: Mark) => {
    if (workspace.drawing.store.get() !== null) {
      workspace.drawing.edit({ kind: 'add', point: { lat: mark.lat, lng: mark.lng, name: mark.name } });
      return;
    }
    workspace.marks.open(mark.id);
    workspace.select({ kind: 'selectTab', tab: 'routes' });
  });
  return <MarksOverlay marks={marks} onMove={onMove} onClick={onClick} />;
}

/**
 * Why the workspace is offline, laid over the top of the map between its corner label and its
 * tools: it takes no room of its own, so nothing in the frame moves when it comes or goes.
 */
function MapFailureBanner() {
  return <FailureBanner status={useLauncherStatus()} />;
}

/** The map column's map: the Leaflet map with its overlays, corner label, tools, hint, coverage box and attribution. */
export const OverviewMap = memo(function OverviewMap() {
  const workspace = useWorkspace();
  const packs = usePacks((state) => state.packs);
  const packId = useSelection((selection) => selection.packId);
  const packChoices = useSelection((selection) => selection.packChoices);
  const activeTab = useSelection((selection) => selection.tab);
  const harbor = useSelection((selection) => selection.harbor);
  const harborOpenings = useSelection((selection) => selection.harborOpenings);
  const viewport = useSnapshot((held) => held.snapshot?.viewport ?? null);
  const fix = usePosition((state) => state.fix);
  const following = useFollow((state) => state.following);
  const shownRoute = useShownRoute();
  const draft = useStore(workspace.drawing.store, (held) => held);
  const [coverage, setCoverage] = useState<Coverage>(null);
  const [measuring, setMeasuring] = useState(false);

  const pack = useMemo(() => packs.find((candidate) => candidate.id === packId) ?? null, [packs, packId]);
  const packKey = pack === null ? null : JSON.stringify(pack);
  const routePoints = shownRoute?.route.points ?? null;
  const harborsShown = activeTab === 'map' || activeTab === 'harbors';
  const [openHarbor] = useState(() => (place: HarborPlace) => workspace.select({ kind: 'openHarbor', place }));
  const [reportError] = useState(() => (text: string) => workspace.notify('error', text));
  const [markUnreadable] = useState(() => (id: string) => workspace.packs.markUnreadable(id));
  const unreadable = usePacks((state) => pack !== null && state.unreadable.has(pack.id));
  // While measuring, a click on a harbour is a point of the measurement.
  const [keepHarborClosed] = useState(() => () => undefined);

  const packShown = pack !== null && coverage === null && !unreadable;
  const sectionClass = pack === null ? 'map-workspace has-overview' : 'map-workspace has-overview has-map-pack';

  return (
    <section className={sectionClass} aria-label="Oversiktskart uten nett og lagrede ruter" data-coverage={coverage ?? 'none'}>
      <LeafletMap>
        <BasemapLayer />
        <CountryLabels />
        {pack === null || packKey === null ? null : (
          <ChartPackOverlay key={packKey} pack={pack} onCoverage={setCoverage} onError={reportError} onUnreadable={markUnreadable} />
        )}
        <RouteOverlay points={draft === null ? routePoints : null} />
        <MarkLayers />
        <HarborsOverlay places={workspace.harborPlaces} shown={harborsShown} selectedId={harbor?.id ?? null} onOpen={measuring ? keepHarborClosed : openHarbor} />
        <PositionOverlay fix={fix} />
        <BoatOverlay />
        <ViewMemory />
        <ViewController pack={pack} packChoices={packChoices} routeId={shownRoute?.route.id ?? null} routePoints={routePoints}
          viewport={viewport} harbor={harbor} harborOpenings={harborOpenings} fix={fix} />
        <NauticalScale />
        <PointerPosition />
        <MapTools routePoints={routePoints} pack={pack} fix={fix} measuring={measuring} onMeasuring={setMeasuring} />
        {measuring && draft === null ? <MeasureTool onEnd={() => setMeasuring(false)} /> : null}
        {draft === null ? null : <RouteDrawTool draft={draft} />}
        {harborsShown ? <HarborHint /> : null}
        {pack !== null && unreadable ? <UnreadableBox /> : null}
        {pack !== null && !unreadable && coverage !== null ? <CoverageBox pack={pack} coverage={coverage} /> : null}
      </LeafletMap>
      <MapFailureBanner />
      <div className="map-corner-label">
        <span className={pack !== null && !packShown ? 'status-dot status-dot-dimmed' : 'status-dot'} aria-hidden="true" />
        <span>{packShown ? pack.name : 'Oversiktskart uten nett'}</span>
        {packShown ? null : <span className="map-corner-tag">Ikke sjøkart</span>}
      </div>
      <div className="map-readouts">
        {following ? <FollowBox /> : <GpsStatusLine className="gps-status-chip" />}
        <PositionReadout />
      </div>
      <div className="map-attribution">
        <span>{packShown ? 'Kun oversikt og planlegging' : 'Oversiktskart · viser ikke dybder eller lokale hindringer'}</span>
        <span>{packShown && pack.attribution !== null && pack.attribution !== '' ? pack.attribution : BASEMAP_META.attribution}</span>
      </div>
    </section>
  );
});
