import { motionText } from '../position/boatMotion';
import { fixAge } from '../position/fixAge';
import { LocateIcon } from '../icons';
import { useFollow, useWorkspace } from '../workspace/WorkspaceContext';

/** While following: speed and course over ground, the fix's age, and the way back to following. */
export function FollowBox() {
  const { follow } = useWorkspace();
  // Texts rather than the fix: at ten fixes a second they mostly read the same, and the box then
  // does not render again.
  const motion = useFollow((state) => (state.boat === null ? null : motionText(state.boat.motion)));
  const ageText = useFollow((state) => (state.boat === null ? null : fixAge(state.boat.measuredAt, state.boat.receivedAt, state.now).text));
  const stale = useFollow((state) => state.boat !== null && fixAge(state.boat.measuredAt, state.boat.receivedAt, state.now).stale);
  const mapFollows = useFollow((state) => state.mapFollows);
  return (
    <div className={stale ? 'follow-box follow-box-stale' : 'follow-box'} role="status">
      <p className="follow-title">Følg båten</p>
      {motion === null ? (
        <p className="follow-text">Venter på posisjon…</p>
      ) : (
        <>
          <p className="follow-motion">{motion}</p>
          <p className="follow-text">{ageText}</p>
        </>
      )}
      {mapFollows || motion === null ? null : (
        <button type="button" className="link-button" onClick={() => follow.followAgain()}>
          <LocateIcon />
          {' Følg båten igjen'}
        </button>
      )}
    </div>
  );
}
