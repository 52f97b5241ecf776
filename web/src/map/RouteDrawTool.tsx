import L from 'leaflet';
import { useEffect, useRef, useState } from 'react';
import type { Mark, RoutePoint } from '../library/libraryDocument';
import { isChanged, type RouteDraft } from '../routes/routeDraft';
import { useLibrary, useWorkspace } from '../workspace/WorkspaceContext';
import { useLeafletMap } from './MapContext';
import { RouteDrawPanel } from './RouteDrawPanel';
import { RouteEditLayer } from './routeEditLayer';
import { useMapEvent } from './useMapEvent';

/** How near a click must fall to a mark, in screen pixels, to take the mark's place and name. */
const SNAP_PIXELS = 14;

function snapped(map: L.Map, position: L.LatLng, marks: readonly Mark[]): RoutePoint {
  const at = map.latLngToContainerPoint(position);
  let nearest: Mark | null = null;
  let nearestDistance = SNAP_PIXELS;
  for (const mark of marks) {
    const distance = map.latLngToContainerPoint([mark.lat, mark.lng]).distanceTo(at);
    if (distance <= nearestDistance) {
      nearest = mark;
      nearestDistance = distance;
    }
  }
  const wrapped = position.wrap();
  return nearest === null ? { lat: wrapped.lat, lng: wrapped.lng } : { lat: nearest.lat, lng: nearest.lng, name: nearest.name };
}

const isTextField = (target: EventTarget | null) =>
  target instanceof HTMLElement && (target.isContentEditable || ['INPUT', 'TEXTAREA', 'SELECT'].includes(target.tagName));

/**
 * Drawing or editing a route while a draft exists: a click adds a point at the end (snapped to a
 * mark near it), a click on a leg inserts one there, points are dragged, Delete removes the
 * focused point, Ctrl+Z and Ctrl+Shift+Z undo and redo, Enter stores and Escape asks before an
 * unsaved route is thrown away.
 */
export function RouteDrawTool({ draft }: { draft: RouteDraft }) {
  const map = useLeafletMap();
  const workspace = useWorkspace();
  const drawing = workspace.drawing;
  const marks = useLibrary((library) => library.marks);
  const [askingToDiscard, setAskingToDiscard] = useState(false);
  const [layer] = useState(
    () =>
      new RouteEditLayer({
        onMove: (index, position) => drawing.edit({ kind: 'move', index, point: snapped(map, position, workspace.library.get().marks) }),
        onLegClick: (index, position) => drawing.edit({ kind: 'add', index, point: snapped(map, position, workspace.library.get().marks) }),
        onPointKey: (index, event) => {
          if (event.key !== 'Delete' && event.key !== 'Backspace') return;
          event.preventDefault();
          drawing.edit({ kind: 'remove', index });
        },
      }),
  );

  useEffect(() => {
    layer.addTo(map);
    const container = map.getContainer();
    container.classList.add('drawing-route');
    const doubleClickZoomed = map.doubleClickZoom.enabled();
    map.doubleClickZoom.disable();
    return () => {
      layer.remove();
      container.classList.remove('drawing-route');
      if (doubleClickZoomed) map.doubleClickZoom.enable();
    };
  }, [map, layer]);
  useEffect(() => layer.setPoints(draft.points), [layer, draft.points]);

  const finish = () => void drawing.finish(Date.now());
  const cancel = () => {
    if (isChanged(draft)) setAskingToDiscard(true);
    else drawing.discard();
  };

  useMapEvent<L.LeafletMouseEvent>('click', (event) => {
    // A click that places a mark is the mark's.
    if (workspace.marks.store.get().placing) return;
    drawing.edit({ kind: 'add', point: snapped(map, event.latlng, marks) });
  });
  // Registered once, in the capture phase: the keys are the drawing's before the workspace's
  // Escape closes the side panel, and a re-render in the middle of a key's dispatch would
  // otherwise swap the listener out before it is called.
  const onKey = useRef<(event: KeyboardEvent) => void>(() => undefined);
  onKey.current = (event: KeyboardEvent) => {
    const key = event.key.toLowerCase();
    if ((event.ctrlKey || event.metaKey) && (key === 'z' || key === 'y')) {
      if (isTextField(event.target)) return;
      event.preventDefault();
      drawing.edit({ kind: event.shiftKey || key === 'y' ? 'redo' : 'undo' });
      return;
    }
    const onMap = event.target instanceof Node && map.getContainer().contains(event.target);
    if (key === 'enter' && onMap) {
      event.preventDefault();
      finish();
    } else if (key === 'escape' && (onMap || event.target === document.body)) {
      event.preventDefault();
      cancel();
    }
  };
  useEffect(() => {
    const listener = (event: KeyboardEvent) => onKey.current(event);
    document.addEventListener('keydown', listener, true);
    return () => document.removeEventListener('keydown', listener, true);
  }, []);

  return (
    <RouteDrawPanel draft={draft} askingToDiscard={askingToDiscard}
      onRename={(name) => drawing.rename(name)}
      onAddCentre={() => drawing.edit({ kind: 'add', point: snapped(map, map.getCenter(), marks) })}
      onUndo={() => drawing.edit({ kind: 'undo' })}
      onRedo={() => drawing.edit({ kind: 'redo' })}
      onFinish={finish}
      onCancel={cancel}
      onKeepDrawing={() => setAskingToDiscard(false)}
      onDiscard={() => {
        setAskingToDiscard(false);
        drawing.discard();
        map.getContainer().focus();
      }} />
  );
}
