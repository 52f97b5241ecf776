import { useEffect, useId, useRef, type KeyboardEvent } from 'react';
import { ArrowIcon, CheckIcon, CloseIcon, InfoIcon } from './icons';
import { BASEMAP_META } from './map/basemap';
import { DiagnosticsBlock } from './panels/DiagnosticsBlock';
import { PAGE_VERSION, PLATFORM_NAME } from './platform';

const FOCUSABLE = 'button:not([disabled]), a[href], input:not([disabled]), textarea:not([disabled]), summary';

const CHECKED_LINES = [
  'Oversiktskartet følger med og åpnes automatisk',
  'Lokale ruter og båtprofil beholdes på denne PC-en',
  'Sist viste kartområde og rute kan følge med for denne økten. Ruten blir ikke lagt til i biblioteket automatisk.',
];
const LIMIT_LINES = [
  'Detaljerte sjøkart, AIS, vær og nye ruteforslag trenger nett',
  'Ingen USB-/NMEA-mottaker eller turveiledning i oversiktskartet',
];

/**
 * The modal about dialog. While it is open, focus stays inside it: it starts on the close button,
 * Tab and Shift+Tab wrap around, Escape closes, and focus goes back where it was.
 */
export function AboutDialog({ onClose }: { onClose: () => void }) {
  const headingId = useId();
  const dialog = useRef<HTMLDivElement>(null);

  useEffect(() => {
    const previous = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    dialog.current?.querySelector<HTMLElement>('button')?.focus();
    return () => previous?.focus();
  }, []);

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.key === 'Escape') {
      event.preventDefault();
      onClose();
      return;
    }
    if (event.key !== 'Tab' || dialog.current === null) return;
    const focusable = [...dialog.current.querySelectorAll<HTMLElement>(FOCUSABLE)];
    const first = focusable[0];
    const last = focusable.at(-1);
    if (first === undefined || last === undefined) return;
    if (event.shiftKey && document.activeElement === first) {
      event.preventDefault();
      last.focus();
    } else if (!event.shiftKey && document.activeElement === last) {
      event.preventDefault();
      first.focus();
    }
  };

  return (
    <div
      className="dialog-backdrop"
      onMouseDown={(event) => {
        if (event.target === event.currentTarget) onClose();
      }}
    >
      <div ref={dialog} className="about-dialog" role="dialog" aria-modal="true" aria-labelledby={headingId} onKeyDown={onKeyDown}>
        <button type="button" className="dialog-close icon-button" aria-label="Lukk" onClick={onClose}>
          <CloseIcon />
        </button>
        <p className="panel-kicker">{`Skarvel for ${PLATFORM_NAME} · v${PAGE_VERSION}`}</p>
        <h2 id={headingId} className="about-title">
          Skarvel.
          <span className="accent about-title-second">På PC-en din.</span>
        </h2>
        <p>
          Hvis forbindelsen forsvinner mens du bruker sjøkartet, åpnes oversiktskartet automatisk. Havnekatalogen og dine
          lokale ruter er fortsatt tilgjengelige. Når forbindelsen kommer tilbake, kan du fortsette i sjøkartet.
        </p>
        <ul className="about-lines">
          {CHECKED_LINES.map((line) => (
            <li key={line}>
              <CheckIcon />
              <span>{line}</span>
            </li>
          ))}
          {LIMIT_LINES.map((line) => (
            <li key={line} className="muted">
              <InfoIcon />
              <span>{line}</span>
            </li>
          ))}
        </ul>
        <p className="about-note">
          {`Innebygd oversiktskart: Natural Earth · ${BASEMAP_META.scale}. Made with Natural Earth · public domain. Viser ikke dybder eller lokale hindringer. Bruk oppdaterte navigasjonskart og egnet navigasjonsutstyr om bord.`}
        </p>
        <DiagnosticsBlock />
        <button type="button" className="primary-button about-back" onClick={onClose}>
          {'Tilbake til kartet '}
          <ArrowIcon />
        </button>
      </div>
    </div>
  );
}
