import { useFollow, useWorkspace } from '../workspace/WorkspaceContext';

/** The top bar's switch for following the boat, beside the one-shot position button. */
export function FollowButton() {
  const { follow } = useWorkspace();
  const following = useFollow((state) => state.following);
  return (
    <button type="button" className={following ? 'secondary-button follow-on' : 'secondary-button'} aria-pressed={following}
      onClick={() => follow.toggle()}>
      Følg båten
    </button>
  );
}
