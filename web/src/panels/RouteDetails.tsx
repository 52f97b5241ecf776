import { formatDecimal, formatTravelTime } from '../routes/routeDistance';
import { routeLengthNm } from './routeFigures';
import type { StoredRoute } from '../library/libraryDocument';
import { NavigationIcon } from '../icons';

export interface RouteDetailsProps {
  readonly route: StoredRoute;
  readonly speedKnots: number;
}

function figures(route: StoredRoute, speedKnots: number): { distance: string; time: string } {
  const distance = routeLengthNm(route.points);
  if (distance === null) return { distance: '—', time: '—' };
  return { distance: formatDecimal(distance), time: formatTravelTime(distance, speedKnots) };
}

/** Length and time estimate of the shown route. */
export function RouteDetails({ route, speedKnots }: RouteDetailsProps) {
  const { distance, time } = figures(route, speedKnots);
  return (
    <section className="route-details" aria-labelledby="route-details-name">
      <p className="card-label">
        <NavigationIcon />
        Valgt rute
      </p>
      <h3 id="route-details-name">{route.name}</h3>
      <div className="route-figures">
        <div className="figure">
          <span className="figure-value">
            {distance} <small>nm</small>
          </span>
          <span className="figure-caption">Avstand langs ruten</span>
        </div>
        <div className="figure">
          <span className="figure-value">{time}</span>
          <span className="figure-caption">Ved {formatDecimal(speedKnots)} knop</span>
        </div>
      </div>
      <p className="card-note">Tid er et enkelt anslag. Ruten kontrolleres ikke mot land, dybder eller fri høyde.</p>
    </section>
  );
}
