import { PositionButton } from './panels/PositionButton';
import { useWorkspace } from './workspace/WorkspaceContext';

export function TopBar() {
  const { activeTab, selectedHarbour, shownRoute, selectTab } = useWorkspace();
  const onHarbours = activeTab === 'harbors';

  let title = 'Ditt farvann';
  if (onHarbours && selectedHarbour !== null) title = selectedHarbour.name;
  else if (shownRoute !== null) title = shownRoute.route.name;

  let subtitle = 'Oversiktskart uten nett';
  if (onHarbours) subtitle = 'Lokal havnekatalog';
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
          <button type="button" className="secondary-button find-harbour" onClick={() => selectTab('harbors')}>
            Finn havn
          </button>
        ) : null}
        <PositionButton />
      </div>
    </div>
  );
}
