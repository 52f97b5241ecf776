import { motionText } from '../position/boatMotion';
import { fixAge } from '../position/fixAge';
import { LocateIcon } from '../icons';
import { useFollow, useWorkspace } from '../workspace/WorkspaceContext';

/** While following: speed and course over ground, the fix's age, and the way back to following. */
export function FollowBox() {
  const { follow } = useWorkspace();
  const boat = useFollow((state) => state.boat);
  const now = useFollow((state) => state.now);
  const mapFollows = useFollow((state) => state.mapFollows);
  const age = boat === null ? null : fixAge(boat.measuredAt, boat.receivedAt, now);
  return (
    <div className={age?.stale === true ? 'follow-box follow-box-stale' : 'follow-box'} role="status">
      <p className="follow-title">Følg båten</p>
      {boat === null ? (
        <p className="follow-text">Venter på posisjon…</p>
      ) : (
        <>
          <p className="follow-motion">{motionText(boat.motion)}</p>
          <p className="follow-text">{age?.text}</p>
        </>
      )}
      {mapFollows || boat === null ? null : (
        <button type="button" className="link-button" onClick={() => follow.followAgain()}>
          <LocateIcon />
          {' Følg båten igjen'}
        </button>
      )}
    </div>
  );
}
