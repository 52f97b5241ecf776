import './mapTools.css';
import type L from 'leaflet';
import { useEffect, useRef, useState } from 'react';
import { writeClipboard } from '../clipboard';
import { CheckIcon, CopyIcon } from '../icons';
import { positionText } from '../navigation/positionText';
import { useLeafletMap } from './MapContext';
import { useMapEvent } from './useMapEvent';

const COPIED_SHOWN_MS = 2500;

interface ContextMenu {
  readonly left: number;
  readonly top: number;
  readonly text: string;
}

const copyKey = (event: KeyboardEvent) => (event.ctrlKey || event.metaKey) && !event.altKey && event.key.toLowerCase() === 'c';

/**
 * Where the pointer is over the map, in the map's corner: a click with Ctrl (⌘) or the context
 * menu copies it. With the map focused and the pointer elsewhere, the map centre stands in for the
 * pointer, marked in the map, and Ctrl+C copies it. When the browser refuses the clipboard, the
 * text is shown selected for the user to copy by hand.
 */
export function PointerPosition() {
  const map = useLeafletMap();
  const [pointer, setPointer] = useState<L.LatLng | null>(null);
  const [focused, setFocused] = useState(false);
  const [centre, setCentre] = useState(() => map.getCenter());
  const [copied, setCopied] = useState<string | null>(null);
  const [refused, setRefused] = useState<string | null>(null);
  const [menu, setMenu] = useState<ContextMenu | null>(null);
  const menuButton = useRef<HTMLButtonElement>(null);
  const refusedField = useRef<HTMLInputElement>(null);

  const shown = pointer ?? (focused ? centre : null);

  const copy = async (text: string) => {
    setMenu(null);
    setRefused(null);
    if (await writeClipboard(text)) setCopied(text);
    else setRefused(text);
  };

  // Straight from the element: Leaflet's own pointer events skip moves over its vector canvas
  // now and then, and a pointer leaving from the canvas is not reported at all.
  useEffect(() => {
    const container = map.getContainer();
    const onMove = (event: MouseEvent) => setPointer(map.mouseEventToLatLng(event));
    const onLeave = () => setPointer(null);
    container.addEventListener('mousemove', onMove);
    container.addEventListener('mouseleave', onLeave);
    return () => {
      container.removeEventListener('mousemove', onMove);
      container.removeEventListener('mouseleave', onLeave);
    };
  }, [map]);
  useMapEvent('focus', () => setFocused(true));
  useMapEvent('blur', () => setFocused(false));
  useMapEvent('move', () => setCentre(map.getCenter()));
  useMapEvent('movestart zoomstart', () => setMenu(null));
  useMapEvent<L.LeafletMouseEvent>('click', (event) => {
    setMenu(null);
    const { ctrlKey, metaKey } = event.originalEvent;
    if (ctrlKey || metaKey) void copy(positionText(event.latlng));
  });
  useMapEvent<L.LeafletMouseEvent>('contextmenu', (event) => {
    setMenu({ left: event.containerPoint.x, top: event.containerPoint.y, text: positionText(event.latlng) });
  });
  useMapEvent<L.LeafletKeyboardEvent>('keydown', (event) => {
    if (shown === null || !copyKey(event.originalEvent)) return;
    event.originalEvent.preventDefault();
    void copy(positionText(shown));
  });

  useEffect(() => {
    if (copied === null) return undefined;
    const timer = window.setTimeout(() => setCopied(null), COPIED_SHOWN_MS);
    return () => window.clearTimeout(timer);
  }, [copied]);

  useEffect(() => menuButton.current?.focus(), [menu]);
  useEffect(() => refusedField.current?.focus(), [refused]);

  const closeMenu = () => {
    setMenu(null);
    map.getContainer().focus();
  };

  return (
    <>
      {pointer === null && focused ? <div className="map-centre-mark" aria-hidden="true" /> : null}
      {shown === null && copied === null ? null : (
        <p className="pointer-position">
          <span className="pointer-position-label">{copied !== null ? 'Kopiert' : pointer !== null ? 'Peker' : 'Midtpunkt'}</span>
          <span className="pointer-position-text">{copied ?? positionText(shown!)}</span>
          <span className="pointer-position-hint">
            {copied !== null ? <CheckIcon /> : pointer !== null ? 'Ctrl+klikk kopierer' : 'Ctrl+C kopierer'}
          </span>
        </p>
      )}
      <p className="visually-hidden" role="status">{copied === null ? '' : `Posisjonen ${copied} er kopiert.`}</p>
      {menu === null ? null : (
        <div className="map-context-menu" style={{ left: `${menu.left}px`, top: `${menu.top}px` }}
          onKeyDown={(event) => {
            if (event.key !== 'Escape') return;
            event.preventDefault();
            closeMenu();
          }}
          onBlur={(event) => {
            if (!event.currentTarget.contains(event.relatedTarget)) setMenu(null);
          }}>
          <p className="map-context-menu-text">{menu.text}</p>
          <button ref={menuButton} type="button" className="secondary-button" onClick={() => void copy(menu.text)}>
            <CopyIcon /> Kopier posisjon
          </button>
        </div>
      )}
      {refused === null ? null : (
        <div className="copy-refused" role="alert">
          <label htmlFor="refused-position">Kunne ikke kopiere automatisk. Posisjonen er markert: kopier den med Ctrl+C.</label>
          <div className="copy-refused-row">
            <input id="refused-position" ref={refusedField} readOnly value={refused}
              onFocus={(event) => event.currentTarget.select()}
              onKeyDown={(event) => {
                if (event.key !== 'Escape') return;
                event.preventDefault();
                setRefused(null);
              }} />
            <button type="button" className="secondary-button" onClick={() => setRefused(null)}>Lukk</button>
          </div>
        </div>
      )}
    </>
  );
}
