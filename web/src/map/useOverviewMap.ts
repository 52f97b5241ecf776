// The Leaflet map of the overview, held in refs behind this one hook: created once with the
// element, changed only through the effects below, removed with the element.

import L from 'leaflet';
import { useCallback, useEffect, useRef, useState } from 'react';
import type { HarbourPlace } from '../harbors/harbourPlace';
import type { RoutePoint } from '../library/libraryDocument';
import type { Viewport } from '../offlineSnapshot';
import type { Pack } from '../packs/pack';
import type { PositionFix } from '../position/positionFix';
import { ChartPackLayer, packBounds } from './chartPackLayer';
import { coverageOf, type Coverage } from './coverage';
import { drawHarbours } from './drawHarbours';
import { drawPosition } from './drawPosition';
import { drawRoute, routeBounds } from './drawRoute';
import { addBasemap, countryLabels, showLabelsFor } from './overviewLayers';

export const INITIAL_VIEW = { lat: 65, lng: 14, zoom: 5.5 } as const;
const DETAIL_ZOOM = 15;
const HARBOUR_ZOOM = 12;

export interface OverviewMapInputs {
  readonly pack: Pack | null;
  readonly routePoints: readonly RoutePoint[] | null;
  readonly viewport: Viewport | null;
  readonly harbourPlaces: readonly HarbourPlace[];
  readonly harboursShown: boolean;
  readonly selectedHarbour: HarbourPlace | null;
  readonly positionFix: PositionFix | null;
  readonly onOpenHarbour: (place: HarbourPlace) => void;
  readonly onError: (text: string) => void;
}

interface MapParts {
  readonly map: L.Map;
  readonly labels: L.LayerGroup;
  readonly routes: L.LayerGroup;
  readonly harbours: L.LayerGroup;
  readonly position: L.LayerGroup;
}

function createMap(element: HTMLElement): MapParts {
  const map = L.map(element, {
    attributionControl: false,
    zoomControl: false,
    minZoom: 3,
    maxZoom: 22,
    zoomSnap: 0.5,
    zoomDelta: 0.5,
    worldCopyJump: false,
    preferCanvas: true,
  });
  map.setView([INITIAL_VIEW.lat, INITIAL_VIEW.lng], INITIAL_VIEW.zoom, { animate: false });
  addBasemap(map);
  const labels = countryLabels();
  showLabelsFor(map, labels);
  L.control.scale({ position: 'bottomleft', metric: true, imperial: false, maxWidth: 100 }).addTo(map);
  const routes = L.layerGroup().addTo(map);
  const harbours = L.layerGroup().addTo(map);
  const position = L.layerGroup().addTo(map);
  return { map, labels, routes, harbours, position };
}

export function useOverviewMap(inputs: OverviewMapInputs) {
  const { pack, routePoints, viewport, harbourPlaces, harboursShown, selectedHarbour, positionFix } = inputs;
  const element = useRef<HTMLDivElement>(null);
  const parts = useRef<MapParts | null>(null);
  const packLayer = useRef<ChartPackLayer | null>(null);
  const [zoom, setZoom] = useState<number>(INITIAL_VIEW.zoom);
  const [coverage, setCoverage] = useState<Coverage>(null);
  // Callbacks change with every drawing of the workspace; the map's listeners read the latest.
  const latest = useRef(inputs);
  latest.current = inputs;

  const updateCoverage = useCallback(() => {
    const map = parts.current?.map;
    const layer = packLayer.current;
    const current = latest.current.pack;
    setCoverage(map === undefined || layer === null || current === null ? null : coverageOf(map, current, layer));
  }, []);

  const redrawHarbours = useCallback(() => {
    if (parts.current === null) return;
    const { harbourPlaces: places, harboursShown: shown, selectedHarbour: selected, onOpenHarbour } = latest.current;
    drawHarbours(parts.current.map, parts.current.harbours, places, shown, selected?.id ?? null, onOpenHarbour);
  }, []);

  useEffect(() => {
    if (element.current === null) return undefined;
    const created = createMap(element.current);
    parts.current = created;
    const { map, labels } = created;
    map.on('zoomend', () => {
      setZoom(map.getZoom());
      showLabelsFor(map, labels);
    });
    map.on('moveend', () => {
      updateCoverage();
      redrawHarbours();
    });
    const sizeWatcher = new ResizeObserver(() => map.invalidateSize({ pan: false }));
    sizeWatcher.observe(element.current);
    return () => {
      sizeWatcher.disconnect();
      map.remove();
      parts.current = null;
      packLayer.current = null;
    };
  }, [updateCoverage, redrawHarbours]);

  // View changes from outside the map apply in this order, so that when several arrive with one
  // change of the workspace the last of them decides the view: pack selection, route fit,
  // snapshot viewport, selected harbour, position fix.
  const packKey = pack === null ? null : JSON.stringify(pack);
  useEffect(() => {
    const map = parts.current?.map;
    if (map === undefined) return undefined;
    setCoverage(null);
    const current = latest.current.pack;
    if (current === null) return undefined;
    const layer = new ChartPackLayer(current, (text) => latest.current.onError(text));
    layer.on('loading load', updateCoverage);
    packLayer.current = layer;
    layer.addTo(map);
    const bounds = packBounds(current);
    const fitZoom = map.getBoundsZoom(bounds, false, L.point(120, 120));
    const packZoom = Math.min(Math.max(fitZoom, current.minZoom), current.maxZoom);
    map.setView(bounds.getCenter(), packZoom, { animate: false });
    updateCoverage();
    return () => {
      // Only this listener: the layer's own 'remove' listener is what detaches it from the map's
      // view events, and a layer left on them fails at the next zoom.
      layer.off('loading load', updateCoverage);
      layer.remove();
      if (packLayer.current === layer) packLayer.current = null;
    };
  }, [packKey, updateCoverage]);

  useEffect(() => {
    if (parts.current === null) return;
    drawRoute(parts.current.routes, routePoints);
    if (routePoints !== null && routePoints.length > 0) {
      parts.current.map.fitBounds(routeBounds(routePoints), { padding: [48, 48], maxZoom: DETAIL_ZOOM, animate: false });
    }
  }, [routePoints, packKey]);

  useEffect(() => {
    if (parts.current === null || viewport === null) return;
    parts.current.map.setView([viewport.lat, viewport.lng], viewport.zoom, { animate: false });
  }, [viewport]);

  useEffect(() => {
    const map = parts.current?.map;
    if (map === undefined || selectedHarbour === null) return;
    map.setView([selectedHarbour.lat, selectedHarbour.lng], Math.max(HARBOUR_ZOOM, map.getZoom()), { animate: false });
  }, [selectedHarbour]);

  useEffect(() => {
    if (parts.current === null) return;
    drawPosition(parts.current.position, positionFix);
    if (positionFix !== null) {
      parts.current.map.setView([positionFix.lat, positionFix.lng], DETAIL_ZOOM, { animate: false });
    }
  }, [positionFix]);

  useEffect(redrawHarbours, [harbourPlaces, harboursShown, selectedHarbour, redrawHarbours]);

  const withMap = (action: (map: L.Map) => void) => () => {
    if (parts.current !== null) action(parts.current.map);
  };

  return {
    element,
    zoom,
    coverage,
    northUp: withMap((map) => map.setView(map.getCenter(), map.getZoom(), { animate: false })),
    zoomIn: withMap((map) => map.zoomIn()),
    zoomOut: withMap((map) => map.zoomOut()),
    fitRoute: withMap((map) => {
      if (routePoints !== null && routePoints.length > 0) {
        map.fitBounds(routeBounds(routePoints), { padding: [45, 45], maxZoom: DETAIL_ZOOM });
      }
    }),
    fitPack: withMap((map) => {
      if (pack !== null) map.fitBounds(packBounds(pack), { padding: [30, 30] });
    }),
    centrePosition: withMap((map) => {
      if (positionFix !== null) map.setView([positionFix.lat, positionFix.lng], DETAIL_ZOOM);
    }),
    showPackArea: withMap((map) => {
      if (pack === null) return;
      const packZoom = Math.min(Math.max(map.getZoom(), pack.minZoom), pack.maxZoom);
      map.setView(packBounds(pack).getCenter(), packZoom, { animate: false });
    }),
  };
}
