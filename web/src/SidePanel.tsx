import { CloseIcon } from './icons';
import { SIDE_PANELS } from './panels/sidePanels';
import type { WorkspaceTab } from './workspace/WorkspaceContext';

export interface SidePanelProps {
  readonly tab: Exclude<WorkspaceTab, 'map'>;
  /** Only matters on narrow layouts, where the panel is a sheet that is open or shows only its handle. */
  readonly open: boolean;
  readonly onToggle: () => void;
  readonly onClose: () => void;
}

export function SidePanel({ tab, open, onToggle, onClose }: SidePanelProps) {
  const { name, Content } = SIDE_PANELS[tab];
  return (
    <aside className={open ? 'side-panel side-panel-open' : 'side-panel'} aria-label={name}>
      <button type="button" className="panel-handle" aria-expanded={open} onClick={onToggle}>
        <span className="panel-handle-bar" aria-hidden="true" />
        {open ? 'Vis kartet' : 'Vis innhold'}
      </button>
      <button type="button" className="panel-close icon-button" aria-label="Lukk panelet og vis kartet" onClick={onClose}>
        <CloseIcon />
      </button>
      <div className="side-panel-content">
        <Content />
      </div>
    </aside>
  );
}
