import { useState } from 'react';
import { departureFromInput } from '../navigation/arrivalTime';
import { formatVariation, magneticVariation } from '../navigation/magneticVariation';
import { formatDecimal, formatTravelTime, isValidPosition } from '../routes/routeDistance';
import { routeLengthNm } from './routeFigures';
import type { StoredRoute } from '../library/libraryDocument';
import { NavigationIcon } from '../icons';
import { LegTable } from './LegTable';

export interface RouteDetailsProps {
  readonly route: StoredRoute;
  readonly speedKnots: number;
}

function figures(route: StoredRoute, speedKnots: number): { distance: string; time: string } {
  const distance = routeLengthNm(route.points);
  if (distance === null) return { distance: '—', time: '—' };
  return { distance: formatDecimal(distance), time: formatTravelTime(distance, speedKnots) };
}

/** Length and time estimate of the shown route, the variation at its start today, and its legs. */
export function RouteDetails({ route, speedKnots }: RouteDetailsProps) {
  const { distance, time } = figures(route, speedKnots);
  // The departure belongs to this panel's visit: it is a plan for today, not part of the route.
  const [departureText, setDepartureText] = useState('');
  const departure = departureFromInput(departureText);
  const today = new Date();
  const start = route.points[0];
  const variation = start !== undefined && isValidPosition(start) ? formatVariation(magneticVariation(start, today)) : '—';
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
      <div className="leg-settings">
        <p className="leg-variation">
          Misvisning ved start i dag: <strong>{variation}</strong>
          <span className="leg-variation-source"> (WMM)</span>
        </p>
        <label className="leg-departure">
          Avgang
          <input type="datetime-local" value={departureText} onChange={(event) => setDepartureText(event.target.value)} />
        </label>
      </div>
      <LegTable key={route.id} points={route.points} speedKnots={speedKnots} today={today} departure={departure} />
    </section>
  );
}
