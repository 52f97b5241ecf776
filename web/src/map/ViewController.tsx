import L from 'leaflet';
import { useEffect } from 'react';
import type { HarborPlace } from '../harbors/harborPlace';
import type { RoutePoint } from '../library/libraryDocument';
import type { Viewport } from '../offlineSnapshot';
import type { Pack } from '../packs/pack';
import type { PositionFix } from '../position/positionFix';
import { MAP_MIN_ZOOM, showPackArea } from './chartPackLayer';
import { routeBounds } from './drawRoute';
import { useLeafletMap } from './MapContext';
import { useFollow, useWorkspace } from '../workspace/WorkspaceContext';
import { useMapEvent } from './useMapEvent';

export const DETAIL_ZOOM = 15;
/** The part of the view on each side that the followed boat may not enter. */
const FOLLOW_MARGIN = 0.25;
const HARBOR_ZOOM = 12;
const PACK_FIT_MARGIN = L.point(120, 120);

export interface ViewControllerProps {
  readonly pack: Pack | null;
  /** Counts the choices of a pack: each shows the chosen pack's area, a pack kept from the last time does not. */
  readonly packChoices: number;
  readonly routeId: string | null;
  readonly routePoints: readonly RoutePoint[] | null;
  readonly viewport: Viewport | null;
  readonly harbor: HarborPlace | null;
  readonly harborOpenings: number;
  readonly fix: PositionFix | null;
}

/**
 * Moves the view on changes from outside the map. The effects run in this order, so when one
 * change of the workspace brings several, the last of them decides the view: pack selection,
 * route fit, snapshot viewport, opened harbor, position fix. Each runs only when its own input
 * changes: storing the library again leaves the shown route's points as they were, and the view
 * stays where the user put it.
 */
export function ViewController({ pack, packChoices, routeId, routePoints, viewport, harbor, harborOpenings, fix }: ViewControllerProps) {
  const map = useLeafletMap();
  const { follow } = useWorkspace();
  // Read here rather than passed in, so that a new fix renders only this component, not the map's.
  const followedBoat = useFollow((state) => (state.mapFollows ? state.boat : null));
  useMapEvent('dragstart', () => follow.released());

  // The map zooms out as far as the pack goes, so that a pack of the lowest zooms can be seen.
  // First, so that the selection's view below may use it.
  const packMinZoom = pack?.minZoom ?? null;
  useEffect(() => {
    const lowest = packMinZoom === null ? MAP_MIN_ZOOM : Math.min(MAP_MIN_ZOOM, packMinZoom);
    // Leaflet meets a raised minimum with an animated zoom, whose end would undo the view the new
    // selection sets next: the view gets there at once instead.
    if (map.getZoom() < lowest) map.setZoom(lowest, { animate: false });
    map.setMinZoom(lowest);
  }, [map, packMinZoom]);

  useEffect(() => {
    if (pack === null) return;
    showPackArea(map, pack, PACK_FIT_MARGIN);
    // Only a new choice moves the view; the pack's record is read as it is then.
  }, [map, packChoices]);

  useEffect(() => {
    if (routePoints === null || routePoints.length === 0) return;
    map.fitBounds(routeBounds(routePoints), { padding: [48, 48], maxZoom: DETAIL_ZOOM, animate: false });
    // A pack chosen while a route is shown is shown itself: only a new route fits the route.
  }, [map, routeId, routePoints]);

  useEffect(() => {
    if (viewport !== null) map.setView([viewport.lat, viewport.lng], viewport.zoom, { animate: false });
  }, [map, viewport]);

  useEffect(() => {
    if (harbor !== null) map.setView([harbor.lat, harbor.lng], Math.max(HARBOR_ZOOM, map.getZoom()), { animate: false });
    // Every opening counts, so a harbor opened again after panning away is centred again.
  }, [map, harborOpenings]);

  useEffect(() => {
    if (fix !== null) map.setView([fix.lat, fix.lng], DETAIL_ZOOM, { animate: false });
  }, [map, fix]);

  // The followed boat moves the view only when it nears the edge: the map then jumps to centre it,
  // rather than sliding under the marker at every fix. The zoom stays the user's.
  useEffect(() => {
    if (followedBoat === null) return;
    const boat = L.latLng(followedBoat.lat, followedBoat.lng);
    if (!map.getBounds().pad(-FOLLOW_MARGIN).contains(boat)) map.panTo(boat, { animate: false });
  }, [map, followedBoat]);

  return null;
}
