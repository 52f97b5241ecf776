import { useEffect, useId, useRef } from 'react';
import { wrapTabFocus } from './focusWrap';
import { ArrowIcon, CheckIcon, CloseIcon, InfoIcon } from './icons';
import { BASEMAP_META } from './map/basemap';
import { GpsStatusLine } from './map/GpsStatusLine';
import { DiagnosticsBlock } from './panels/DiagnosticsBlock';
import { PAGE_VERSION, PLATFORM_NAME } from './platform';

const CHECKED_LINES = [
  'Oversiktskartet følger med og åpnes automatisk',
  'Lokale ruter og båtprofil beholdes på denne PC-en',
  'Sist viste kartområde og rute kan følge med for denne økten. Ruten blir ikke lagt til i biblioteket automatisk.',
];
const LIMIT_LINES = [
  'Detaljerte sjøkart, AIS, vær og nye ruteforslag trenger nett',
  'Båtens posisjon kan komme fra en USB-/NMEA-mottaker via gpsd. Ingen turveiledning i oversiktskartet',
];

/**
 * The modal about dialog. While it is open the page behind is inert and the keys are watched on
 * the whole document, so that they work wherever focus is (on the dialog's text after a click, or
 * nowhere after the focused button was disabled): focus starts on the close button, Tab and
 * Shift+Tab wrap around, Escape closes, and focus goes back where it was.
 */
export function AboutDialog({ onClose }: { onClose: () => void }) {
  const headingId = useId();
  const backdrop = useRef<HTMLDivElement>(null);
  const dialog = useRef<HTMLDivElement>(null);
  const latestClose = useRef(onClose);
  latestClose.current = onClose;

  useEffect(() => {
    const previous = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    const behind = [...(backdrop.current?.parentElement?.children ?? [])].filter(
      (element): element is HTMLElement => element instanceof HTMLElement && element !== backdrop.current && !element.inert,
    );
    for (const element of behind) element.inert = true;
    dialog.current?.querySelector<HTMLElement>('button')?.focus();

    const onKeyDown = (event: KeyboardEvent) => {
      const current = dialog.current;
      if (current === null) return;
      if (event.key === 'Escape') {
        event.preventDefault();
        latestClose.current();
        return;
      }
      wrapTabFocus(event, current);
    };
    document.addEventListener('keydown', onKeyDown);
    return () => {
      document.removeEventListener('keydown', onKeyDown);
      for (const element of behind) element.inert = false;
      previous?.focus();
    };
  }, []);

  return (
    <div
      ref={backdrop}
      className="dialog-backdrop"
      onMouseDown={(event) => {
        if (event.target === event.currentTarget) onClose();
      }}
    >
      <div ref={dialog} className="about-dialog" role="dialog" aria-modal="true" aria-labelledby={headingId} tabIndex={-1}>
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
        <GpsStatusLine className="about-gps" />
        <DiagnosticsBlock />
        <button type="button" className="primary-button about-back" onClick={onClose}>
          {'Tilbake til kartet '}
          <ArrowIcon />
        </button>
      </div>
    </div>
  );
}
