import { GPS_STATUS_TEXT, gpsStatusOf } from '../position/gpsStatus';
import { useFollow } from '../workspace/WorkspaceContext';

/** The GPS status in words, inside the program (which tells what gpsd does); nothing in a plain browser. */
export function GpsStatusLine({ className }: { readonly className: string }) {
  const receiverKnown = useFollow((state) => state.receiver !== null);
  const status = useFollow((state) => gpsStatusOf(state.receiver, state.boat, state.now));
  if (!receiverKnown) return null;
  return (
    <p className={status === 'good' ? className : `${className} gps-status-bad`} role="status">
      {`GPS: ${GPS_STATUS_TEXT[status]}`}
    </p>
  );
}
