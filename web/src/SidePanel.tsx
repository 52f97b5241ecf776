import { CloseIcon } from './icons';
import { SIDE_PANELS } from './panels/sidePanels';
import type { WorkspaceTab } from './workspace/selection';
import { useSelection, useWorkspace } from './workspace/WorkspaceContext';

export interface SidePanelProps {
  readonly tab: Exclude<WorkspaceTab, 'map'>;
}

export function SidePanel({ tab }: SidePanelProps) {
  const { select } = useWorkspace();
  // Only matters on narrow layouts, where the panel is a sheet that is open or shows only its handle.
  const open = useSelection((selection) => selection.panelOpen);
  const { name, Content } = SIDE_PANELS[tab];
  return (
    <aside className={open ? 'side-panel side-panel-open' : 'side-panel'} aria-label={name}>
      <button type="button" className="panel-handle" aria-expanded={open} onClick={() => select({ kind: 'togglePanel' })}>
        <span className="panel-handle-bar" aria-hidden="true" />
        {open ? 'Vis kartet' : 'Vis innhold'}
      </button>
      <button type="button" className="panel-close icon-button" aria-label="Lukk panelet og vis kartet"
        onClick={() => select({ kind: 'selectTab', tab: 'map' })}>
        <CloseIcon />
      </button>
      {/* Keyed by tab: each panel opens at its top, not where the previous panel was scrolled to. */}
      <div key={tab} className="side-panel-content">
        <Content />
      </div>
    </aside>
  );
}
