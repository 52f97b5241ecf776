import { ArrowIcon, InfoIcon } from './icons';
import { isBusy, isFailedOffline, type LauncherStatus } from './launcherStatus';
import { PLATFORM_NAME } from './platform';
import { SkarvelLogo } from './SkarvelLogo';

export interface HeaderProps {
  readonly status: LauncherStatus;
  /** The brand link shows the overview map instead of navigating. */
  readonly onSelectMap: () => void;
  readonly onOpenAbout?: () => void;
  readonly onOpenOnline?: () => void;
}

function onlineButtonLabel(status: LauncherStatus): string {
  if (isBusy(status)) return 'Åpner sjøkart…';
  if (isFailedOffline(status)) return 'Prøv sjøkartet igjen';
  return 'Sjøkart';
}

export function Header({ status, onSelectMap, onOpenAbout, onOpenOnline }: HeaderProps) {
  const busy = isBusy(status);
  return (
    <header className="workspace-header">
      <a
        className="brand"
        href="#"
        aria-label="Skarvel, kart"
        onClick={(event) => {
          event.preventDefault();
          onSelectMap();
        }}
      >
        <SkarvelLogo />
        <span className="brand-word">Skarvel</span>
        {/* The edition mark is drawn by the stylesheet: the link's name is "Skarvel, kart". */}
        <small className="brand-edition" aria-hidden="true" />
      </a>
      <div className="workspace-title">
        <span className={busy ? 'status-dot status-dot-busy' : 'status-dot'} aria-hidden="true" />
        <span className="workspace-title-text">{busy ? 'Åpner sjøkartet…' : 'Oversiktskart uten nett'}</span>
        <span className="tag">{`${PLATFORM_NAME} beta`}</span>
      </div>
      <div className="header-actions">
        <button type="button" className="icon-button" aria-label="Om Skarvel og hjelp" onClick={onOpenAbout}>
          <InfoIcon />
        </button>
        <button type="button" className="primary-button online-button" disabled={busy} onClick={onOpenOnline}>
          {onlineButtonLabel(status)}
          <ArrowIcon />
        </button>
      </div>
    </header>
  );
}
