import { ArrowRightIcon, NoNetworkIcon, RouteIcon } from './panelIcons';

export interface EmptyRoutesProps {
  readonly busy: boolean;
  readonly onOpenOnline: () => void;
}

/** Shown while no route is stored and none came from the online chart. */
export function EmptyRoutes({ busy, onOpenOnline }: EmptyRoutesProps) {
  return (
    <section className="empty-routes">
      <p className="empty-mark" aria-hidden="true">
        <span>S</span>
        <RouteIcon />
        <span>M</span>
      </p>
      <h3>Din neste tur starter her.</h3>
      <p>Åpne sjøkartet for å planlegge turen, se båttrafikk og finne neste havn.</p>
      <button type="button" className="primary-button" disabled={busy} onClick={onOpenOnline}>
        Åpne sjøkartet <ArrowRightIcon />
      </button>
      <p className="offline-note">
        <NoNetworkIcon />
        Oversiktskart og havnekatalog virker uten nett
      </p>
    </section>
  );
}
