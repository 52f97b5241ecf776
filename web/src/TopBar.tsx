import { memo } from 'react';
import { PositionButton } from './panels/PositionButton';
import { useSelection, useShownRoute, useWorkspace } from './workspace/WorkspaceContext';

export const TopBar = memo(function TopBar() {
  const { select } = useWorkspace();
  const activeTab = useSelection((selection) => selection.tab);
  const selectedHarbor = useSelection((selection) => selection.harbor);
  const shownRoute = useShownRoute();
  const onHarbors = activeTab === 'harbors';

  let title = 'Ditt farvann';
  if (onHarbors && selectedHarbor !== null) title = selectedHarbor.name;
  else if (shownRoute !== null) title = shownRoute.route.name;

  let subtitle = 'Oversiktskart uten nett';
  if (onHarbors) subtitle = 'Lokal havnekatalog';
  else if (shownRoute?.isHandoff === true) subtitle = 'Rute fra sjøkartet';
  else if (shownRoute !== null) subtitle = 'Lagret rute';

  return (
    <div className="top-bar">
      <div className="top-bar-text">
        <h1 className="top-bar-title">{title}</h1>
        <p className="top-bar-subtitle">{subtitle}</p>
      </div>
      <div className="top-bar-actions">
        {activeTab === 'map' ? (
          <button type="button" className="secondary-button find-harbor" onClick={() => select({ kind: 'selectTab', tab: 'harbors' })}>
            Finn havn
          </button>
        ) : null}
        <PositionButton />
      </div>
    </div>
  );
});
