import type { StoredRoute } from '../library/libraryDocument';
import { BinIcon, ChevronIcon, DownloadIcon, RouteIcon } from './panelIcons';
import { distanceText, pointCountText } from './routeFigures';

export interface RouteCardProps {
  readonly route: StoredRoute;
  readonly selected: boolean;
  readonly confirmingDeletion: boolean;
  readonly onSelect: () => void;
  readonly onExport: () => void;
  readonly onToggleDeletion: () => void;
  readonly onKeep: () => void;
  readonly onRemove: () => void;
}

/** One stored route: select it, or export or remove it from its fold-out. */
export function RouteCard(props: RouteCardProps) {
  const { route, selected, confirmingDeletion } = props;
  return (
    <li className={selected ? 'route-card selected' : 'route-card'}>
      <button type="button" className="card-button" aria-current={selected ? 'true' : undefined} onClick={props.onSelect}>
        <RouteIcon />
        <span className="card-text">
          <span className="card-name">{route.name}</span>
          <span className="card-meta">
            {distanceText(route.points)} nm · {pointCountText(route.points.length)} punkter
          </span>
        </span>
        <ChevronIcon />
      </button>
      <details className="more-options">
        <summary>Flere valg</summary>
        <div className="more-options-body route-actions">
          <button type="button" className="secondary-button" onClick={props.onExport}>
            <DownloadIcon />
            Eksporter rutefil (GPX)
          </button>
          <button type="button" className="icon-button danger" aria-label={`Fjern ${route.name}`}
            aria-expanded={confirmingDeletion} onClick={props.onToggleDeletion}>
            <BinIcon />
          </button>
        </div>
        {confirmingDeletion && (
          <div className="delete-confirmation" role="group" aria-label="Fjerne denne ruten fra PC-en?">
            <p>Fjerne denne ruten fra PC-en?</p>
            <div className="confirmation-buttons">
              <button type="button" className="secondary-button" onClick={props.onKeep}>Behold</button>
              <button type="button" className="danger-button" onClick={props.onRemove}>Fjern rute</button>
            </div>
          </div>
        )}
      </details>
    </li>
  );
}
