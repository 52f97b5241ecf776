import type { StoredRoute } from '../library/libraryDocument';
import { ChevronIcon, NoNetworkIcon, RouteIcon, SaveIcon } from '../icons';
import { distanceText } from './routeFigures';

export interface HandoffRouteCardProps {
  readonly route: StoredRoute;
  readonly shownAsHandoff: boolean;
  readonly onShow: () => void;
  /** True when a stored route already is this route. */
  readonly kept: boolean;
  readonly onKeep: () => void;
}

/** The route the online chart last had open, offered for this session. */
export function HandoffRouteCard({ route, shownAsHandoff, kept, onShow, onKeep }: HandoffRouteCardProps) {
  return (
    <section className={shownAsHandoff ? 'route-card handoff-card selected' : 'route-card handoff-card'}>
      <p className="card-label">
        <NoNetworkIcon />
        Fra sjøkartet · denne økten
      </p>
      <button type="button" className="card-button" aria-current={shownAsHandoff ? 'true' : undefined} onClick={onShow}>
        <RouteIcon />
        <span className="card-text">
          <span className="card-name">{route.name}</span>
          <span className="card-meta">{distanceText(route.points)} nm · sist åpnete rute</span>
        </span>
        <ChevronIcon />
      </button>
      <p className="card-note">Vises over oversiktskartet. Ingen ny ruteberegning eller sjøkartkontroll uten nett.</p>
      <div className="card-actions">
        <button type="button" className="secondary-button" disabled={kept} onClick={onKeep}>
          <SaveIcon />
          {kept ? 'Lagret i Mine ruter' : 'Lagre i Mine ruter'}
        </button>
      </div>
    </section>
  );
}
