import type { ReactNode } from 'react';
import { AnchorIcon, BoatIcon, DriveIcon, LayersIcon, OverviewIcon, RouteIcon } from './icons';
import type { WorkspaceTab } from './workspace/selection';

const ITEMS: readonly { tab: WorkspaceTab; label: string; icon: ReactNode }[] = [
  { tab: 'map', label: 'Oversikt', icon: <OverviewIcon /> },
  { tab: 'packs', label: 'Lagrede kart', icon: <LayersIcon /> },
  { tab: 'routes', label: 'Mine ruter', icon: <RouteIcon /> },
  { tab: 'harbors', label: 'Havner', icon: <AnchorIcon /> },
  { tab: 'boat', label: 'Min båt', icon: <BoatIcon /> },
];

export interface NavigationRailProps {
  readonly activeTab: WorkspaceTab;
  readonly routeCount: number;
  readonly onSelect: (tab: WorkspaceTab) => void;
}

export function NavigationRail({ activeTab, routeCount, onSelect }: NavigationRailProps) {
  return (
    <nav className="navigation-rail" aria-label="Arbeidsområde">
      <ul className="rail-items">
        {ITEMS.map(({ tab, label, icon }) => (
          <li key={tab}>
            <button
              type="button"
              className={tab === activeTab ? 'rail-item rail-item-active' : 'rail-item'}
              data-tab={tab}
              aria-current={tab === activeTab ? 'page' : undefined}
              onClick={() => onSelect(tab)}
            >
              <span className="rail-icon">
                {icon}
                {tab === 'routes' && routeCount > 0 ? <span className="rail-badge">{routeCount}</span> : null}
              </span>
              <span className="rail-label">{label}</span>
            </button>
          </li>
        ))}
      </ul>
      <div className="rail-foot">
        <DriveIcon />
        <span>
          Lagret på
          <br />
          denne PC-en
        </span>
      </div>
    </nav>
  );
}
