// The marks as the marks list shows them: nearest first with course and distance from the boat
// when there is a position, else in the order they were made.

import type { Mark } from '../library/libraryDocument';
import { formatCourse, rhumbLineCourse } from '../navigation/rhumbLineCourse';
import { formatDecimal, routeDistanceNm, type LatLng } from '../routes/routeDistance';

export interface MarkRow {
  readonly mark: Mark;
  /** "087° · 2,4 nm" from the position; null without one. */
  readonly bearingText: string | null;
}

export function marksNearby(marks: readonly Mark[], position: LatLng | null): MarkRow[] {
  if (position === null) return marks.map((mark) => ({ mark, bearingText: null }));
  return marks
    .map((mark) => ({ mark, distanceNm: routeDistanceNm([position, mark]) }))
    .sort((a, b) => a.distanceNm - b.distanceNm)
    .map(({ mark, distanceNm }) => ({
      mark,
      bearingText: `${formatCourse(rhumbLineCourse(position, mark))} · ${formatDecimal(distanceNm)} nm`,
    }));
}
