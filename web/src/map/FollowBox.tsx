import { courseText, knotsText } from '../position/boatMotion';
import { fixAge } from '../position/fixAge';
import { GPS_STATUS_TEXT, gpsStatusOf } from '../position/gpsStatus';
import { positionText } from '../navigation/positionText';
import { CopyIcon, LocateIcon } from '../icons';
import { useFollow, useWorkspace } from '../workspace/WorkspaceContext';
import { copyPosition } from './copyPosition';

/**
 * While following: the GPS status, and with a fix the boat in numbers (position in the
 * workspace's format, speed and course over ground, the fix's age and accuracy) with a copy
 * button, and the way back to following.
 */
export function FollowBox() {
  const { follow, notify } = useWorkspace();
  // Texts rather than the fix: at ten fixes a second they mostly read the same, and the box then
  // does not render again.
  const status = useFollow((state) => gpsStatusOf(state.receiver, state.boat, state.now));
  const position = useFollow((state) => (state.boat === null ? null : positionText(state.boat)));
  const speed = useFollow((state) => (state.boat === null ? '' : knotsText(state.boat.motion.knots)));
  const course = useFollow((state) => (state.boat === null ? '' : courseText(state.boat.motion.course)));
  const accuracy = useFollow((state) => (state.boat === null ? '' : `±${Math.round(state.boat.accuracy)} m`));
  const ageText = useFollow((state) => (state.boat === null ? '' : fixAge(state.boat.measuredAt, state.boat.receivedAt, state.now).text));
  const mapFollows = useFollow((state) => state.mapFollows);
  const good = status === 'good';
  return (
    <div className={good ? 'follow-box' : 'follow-box follow-box-stale'} role="status">
      <p className="follow-title">Følg båten</p>
      {good ? null : <p className="follow-status">{GPS_STATUS_TEXT[status]}</p>}
      {position === null ? null : (
        <>
          <p className="follow-position">{position}</p>
          <dl className="follow-figures">
            <dt>Fart over grunn</dt>
            <dd>{speed}</dd>
            <dt>Kurs over grunn</dt>
            <dd>{course}</dd>
            <dt>Nøyaktighet</dt>
            <dd>{accuracy}</dd>
          </dl>
          <p className="follow-text">{ageText}</p>
          <button type="button" className="link-button" onClick={() => void copyPosition(position, notify)}>
            <CopyIcon />
            Kopier posisjon
          </button>
        </>
      )}
      {mapFollows || position === null ? null : (
        <button type="button" className="link-button" onClick={() => follow.followAgain()}>
          <LocateIcon />
          {' Følg båten igjen'}
        </button>
      )}
    </div>
  );
}
