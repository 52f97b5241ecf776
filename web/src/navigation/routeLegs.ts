// The leg table of a route: per leg its true and magnetic course, distance and time at the boat's
// speed, and the totals under it.

import { formatDecimal, formatTravelTime, routeDistanceNm, type LatLng } from '../routes/routeDistance';
import { magneticCourse, magneticVariation } from './magneticVariation';
import { formatCourse, rhumbLineCourse } from './rhumbLineCourse';

export interface RouteLeg {
  /** 1 for the leg from the first point to the second. */
  readonly number: number;
  /** The true course ("rv"). */
  readonly courseText: string;
  /** The magnetic course ("mv"), from the variation at the leg's start on the given day. */
  readonly magneticCourseText: string;
  readonly distanceNm: number;
  readonly distanceText: string;
  readonly timeText: string;
}

/** One leg's row; legs are worked out one at a time, so a long route's table computes only what it shows. */
export function routeLeg(points: readonly LatLng[], index: number, speedKnots: number, today: Date): RouteLeg {
  const from = points[index]!;
  const to = points[index + 1]!;
  const distanceNm = routeDistanceNm([from, to]);
  const course = rhumbLineCourse(from, to);
  return {
    number: index + 1,
    courseText: formatCourse(course),
    magneticCourseText: formatCourse(magneticCourse(course, magneticVariation(from, today))),
    distanceNm,
    distanceText: formatDecimal(distanceNm),
    timeText: formatTravelTime(distanceNm, speedKnots),
  };
}

export interface RouteLegTotals {
  readonly legCount: number;
  readonly distanceText: string;
  readonly timeText: string;
}

/**
 * The totals as the route figures give them: the distance along the whole route and the time for
 * it, not a sum of the legs' rounded minutes.
 */
export function routeLegTotals(points: readonly LatLng[], speedKnots: number): RouteLegTotals {
  const distanceNm = routeDistanceNm(points);
  return {
    legCount: Math.max(0, points.length - 1),
    distanceText: formatDecimal(distanceNm),
    timeText: formatTravelTime(distanceNm, speedKnots),
  };
}
