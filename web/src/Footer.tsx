import { DriveIcon, InfoIcon } from './icons';
import { PAGE_VERSION } from './platform';

export function Footer({ onOpenAbout }: { onOpenAbout: () => void }) {
  return (
    <footer className="workspace-footer">
      <span className="footer-ready">
        <DriveIcon />
        Klart uten nett
      </span>
      <button type="button" className="link-button" onClick={onOpenAbout}>
        {'Om Skarvel og hjelp '}
        <InfoIcon />
      </button>
      <span className="footer-version">{`v${PAGE_VERSION}`}</span>
    </footer>
  );
}
