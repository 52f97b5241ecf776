import { useMemo, useState } from 'react';
import { routeLeg, routeLegTotals, type RouteLeg, type RouteLegTotals } from '../navigation/routeLegs';
import type { LatLng } from '../routes/routeDistance';

// Rows have a fixed height so that only the rows in sight (and a few around them) are drawn: a
// route may have 30,000 points.
const ROW_HEIGHT = 30;
const VIEW_HEIGHT = 8 * ROW_HEIGHT;
const EXTRA_ROWS = 6;

const count = new Intl.NumberFormat('nb-NO');

function legOrNull(points: readonly LatLng[], index: number, speedKnots: number): RouteLeg | null {
  try {
    return routeLeg(points, index, speedKnots);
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

export interface LegTableProps {
  readonly points: readonly LatLng[];
  readonly speedKnots: number;
}

/** The shown route leg by leg: true course (rhumb line), distance and time at the boat's speed. */
export function LegTable({ points, speedKnots }: LegTableProps) {
  const legCount = Math.max(0, points.length - 1);
  const [scrollTop, setScrollTop] = useState(0);
  const totals = useMemo(() => totalsOrNull(points, speedKnots), [points, speedKnots]);
  const first = Math.max(0, Math.floor(scrollTop / ROW_HEIGHT) - EXTRA_ROWS);
  const end = Math.min(legCount, Math.ceil((scrollTop + VIEW_HEIGHT) / ROW_HEIGHT) + EXTRA_ROWS);
  const rows = [];
  for (let index = first; index < end; index += 1) {
    const leg = legOrNull(points, index, speedKnots);
    rows.push(
      <tr key={index} aria-rowindex={index + 2}>
        <td>{count.format(index + 1)}</td>
        <td>{leg?.courseText ?? '—'}</td>
        <td>{leg === null ? '—' : `${leg.distanceText} nm`}</td>
        <td>{leg?.timeText ?? '—'}</td>
      </tr>,
    );
  }

  return (
    <div className="leg-table" tabIndex={0} role="region" aria-label="Etapper i ruten"
      style={{ maxHeight: VIEW_HEIGHT + 2 * ROW_HEIGHT }}
      onScroll={(event) => setScrollTop(event.currentTarget.scrollTop)}>
      <table aria-rowcount={legCount + 2}>
        <colgroup>
          <col className="leg-number" />
          <col className="leg-course" />
          <col className="leg-distance" />
          <col className="leg-time" />
        </colgroup>
        <thead>
          <tr aria-rowindex={1}>
            <th scope="col">Etappe</th>
            <th scope="col">Kurs</th>
            <th scope="col">Distanse</th>
            <th scope="col">Tid</th>
          </tr>
        </thead>
        <tbody>
          {first > 0 && <tr aria-hidden="true" style={{ height: first * ROW_HEIGHT }} />}
          {rows}
          {end < legCount && <tr aria-hidden="true" style={{ height: (legCount - end) * ROW_HEIGHT }} />}
        </tbody>
        <tfoot>
          <tr aria-rowindex={legCount + 2}>
            <th scope="row" colSpan={2}>Sum · {count.format(legCount)} {legCount === 1 ? 'etappe' : 'etapper'}</th>
            <td>{totals === null ? '—' : `${totals.distanceText} nm`}</td>
            <td>{totals?.timeText ?? '—'}</td>
          </tr>
        </tfoot>
      </table>
    </div>
  );
}
