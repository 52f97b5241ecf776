import { useState } from 'react';
import type { StoredRoute } from '../library/libraryDocument';
import { BinIcon, ChevronIcon, DownloadIcon, PencilIcon, ReverseIcon, RouteIcon } from '../icons';
import { RemovalConfirmation } from './RemovalConfirmation';
import { RouteNameForm } from './RouteNameForm';
import { distanceText, pointCountText } from './routeFigures';

export interface RouteCardProps {
  readonly route: StoredRoute;
  readonly selected: boolean;
  readonly confirmingDeletion: boolean;
  readonly onSelect: () => void;
  readonly onExport: () => void;
  /** True when the new name was stored. */
  readonly onRename: (name: string) => Promise<boolean>;
  readonly onReverse: () => void;
  readonly onToggleDeletion: () => void;
  readonly onKeep: () => void;
  readonly onRemove: () => void;
}

/** One stored route: select it, or export, rename, reverse or remove it from its fold-out. */
export function RouteCard(props: RouteCardProps) {
  const { route, selected, confirmingDeletion } = props;
  const [renaming, setRenaming] = useState(false);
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
        <div className="more-options-body route-actions route-care">
          <button type="button" className="secondary-button" aria-expanded={renaming} onClick={() => setRenaming(!renaming)}>
            <PencilIcon />
            Gi nytt navn
          </button>
          <button type="button" className="secondary-button" onClick={props.onReverse}>
            <ReverseIcon />
            Snu ruten
          </button>
        </div>
        {renaming && (
          <RouteNameForm currentName={route.name} onCancel={() => setRenaming(false)}
            onRename={async (name) => {
              const renamed = await props.onRename(name);
              if (renamed) setRenaming(false);
              return renamed;
            }} />
        )}
        {confirmingDeletion && (
          <RemovalConfirmation question="Fjerne denne ruten fra PC-en?" removeLabel="Fjern rute"
            onKeep={props.onKeep} onRemove={props.onRemove} />
        )}
      </details>
    </li>
  );
}
