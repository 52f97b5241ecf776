import { isFailedOffline, type LauncherStatus } from './launcherStatus';

/** Shown while the workspace is offline because the online chart failed, not by choice. */
export function FailureBanner({ status }: { status: LauncherStatus }) {
  if (!isFailedOffline(status)) return null;
  return (
    <div className="failure-banner" role="status">
      {status.reason === 'connection_lost'
        ? 'Du er frakoblet. Oversiktskart, havner og lokale ruter er klare. Detaljerte sjøkart, AIS og vær trenger nett.'
        : 'Sjøkartet kunne ikke åpnes. Oversiktskartet og dine lokale opplysninger fungerer fortsatt uten nett.'}
    </div>
  );
}
