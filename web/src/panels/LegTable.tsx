import { useMemo, useState } from 'react';
import { arrivalTime, formatArrival } from '../navigation/arrivalTime';
import { routeLeg, routeLegTotals, type RouteLeg, type RouteLegTotals } from '../navigation/routeLegs';
import { routeDistanceNm, type LatLng } from '../routes/routeDistance';

// Rows have a fixed height so that only the rows in sight (and a few around them) are drawn: a
// route may have 30,000 points.
const ROW_HEIGHT = 30;
const EXTRA_ROWS = 6;

const count = new Intl.NumberFormat('nb-NO');

function legOrNull(points: readonly LatLng[], index: number, speedKnots: number, today: Date): RouteLeg | null {
  try {
    return routeLeg(points, index, speedKnots, today);
  } catch {
    return null;
  }
}

function totalsOrNull(points: readonly LatLng[], speedKnots: number): RouteLegTotals | null {
  try {
    return routeLegTotals(points, speedKnots);
  } catch {
    return null;
  }
}

/** The distance from the start to each point, or null for a route with a point off the globe. */
function distancesAlong(points: readonly LatLng[]): number[] | null {
  try {
    const along = [0];
    for (let index = 1; index < points.length; index += 1) {
      along.push(along[index - 1]! + routeDistanceNm([points[index - 1]!, points[index]!]));
    }
    return along;
  } catch {
    return null;
  }
}

export interface LegTableProps {
  readonly points: readonly LatLng[];
  readonly speedKnots: number;
  /** The day whose magnetic variation gives the magnetic courses. */
  readonly today: Date;
  /** When set, the time column gives the arrival at each leg's end instead of the leg's time. */
  readonly departure: Date | null;
  /** How many legs are in sight at once; 8 unless the table must leave room around it. */
  readonly rowsInSight?: number;
}

/**
 * The shown route leg by leg: true and magnetic course (rhumb line), distance, and time at the
 * boat's speed or arrival time. Everything is worked out from the props alone, so the rows and
 * the sum always belong to the route shown; the owner gives each route its own table (a key), so
 * a switch of route also starts at the top.
 */
export function LegTable({ points, speedKnots, today, departure, rowsInSight = 8 }: LegTableProps) {
  const viewHeight = rowsInSight * ROW_HEIGHT;
  const legCount = Math.max(0, points.length - 1);
  const [scrollTop, setScrollTop] = useState(0);
  const totals = useMemo(() => totalsOrNull(points, speedKnots), [points, speedKnots]);
  const along = useMemo(() => (departure === null ? null : distancesAlong(points)), [points, departure]);
  const arrival = (index: number) =>
    departure === null || along === null ? '—' : formatArrival(arrivalTime(departure, along[index]!, speedKnots), departure);
  // An edit may shorten the route below what was scrolled to: the rows drawn are those the
  // shortened table can scroll to, before the browser reports the scroll it clamped.
  const scrolled = Math.min(scrollTop, Math.max(0, legCount * ROW_HEIGHT - viewHeight));
  const first = Math.max(0, Math.floor(scrolled / ROW_HEIGHT) - EXTRA_ROWS);
  const end = Math.min(legCount, Math.ceil((scrolled + viewHeight) / ROW_HEIGHT) + EXTRA_ROWS);
  const rows = [];
  for (let index = first; index < end; index += 1) {
    const leg = legOrNull(points, index, speedKnots, today);
    rows.push(
      <tr key={index} aria-rowindex={index + 2}>
        <td>{count.format(index + 1)}</td>
        <td>{leg?.courseText ?? '—'}</td>
        <td>{leg?.magneticCourseText ?? '—'}</td>
        <td>{leg === null ? '—' : `${leg.distanceText} nm`}</td>
        <td>{departure === null ? (leg?.timeText ?? '—') : arrival(index + 1)}</td>
      </tr>,
    );
  }

  return (
    <div className="leg-table" tabIndex={0} role="region" aria-label="Etapper i ruten"
      style={{ maxHeight: viewHeight + 2 * ROW_HEIGHT }}
      onScroll={(event) => setScrollTop(event.currentTarget.scrollTop)}>
      <table aria-rowcount={legCount + 2}>
        <colgroup>
          <col className="leg-number" />
          <col className="leg-course" />
          <col className="leg-course" />
          <col className="leg-distance" />
          <col className="leg-time" />
        </colgroup>
        <thead>
          <tr aria-rowindex={1}>
            <th scope="col">Etappe</th>
            <th scope="col"><abbr title="Rettvisende kurs">rv</abbr></th>
            <th scope="col"><abbr title="Misvisende kurs">mv</abbr></th>
            <th scope="col">Distanse</th>
            <th scope="col">{departure === null ? 'Tid' : 'ETA'}</th>
          </tr>
        </thead>
        <tbody>
          {first > 0 && <tr aria-hidden="true" style={{ height: first * ROW_HEIGHT }} />}
          {rows}
          {end < legCount && <tr aria-hidden="true" style={{ height: (legCount - end) * ROW_HEIGHT }} />}
        </tbody>
        <tfoot>
          <tr aria-rowindex={legCount + 2}>
            <th scope="row" colSpan={3}>Sum · {count.format(legCount)} {legCount === 1 ? 'etappe' : 'etapper'}</th>
            <td>{totals === null ? '—' : `${totals.distanceText} nm`}</td>
            <td>{departure === null ? (totals?.timeText ?? '—') : arrival(legCount)}</td>
          </tr>
        </tfoot>
      </table>
    </div>
  );
}
