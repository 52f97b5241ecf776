// The figures of a measurement on the map: each leg's course and distance, and the total.

import { formatDecimal, routeDistanceNm, type LatLng } from '../routes/routeDistance';
import { onGlobe } from './positionText';
import { formatCourse, rhumbLineCourse } from './rhumbLineCourse';

export interface MeasuredLeg {
  /** 1 for the leg from the first point to the second. */
  readonly number: number;
  readonly courseText: string;
  readonly distanceText: string;
}

export interface Measurement {
  readonly legs: readonly MeasuredLeg[];
  /** The distance along all legs, "12,4 nm"; "0 nm" before the second point. */
  readonly totalText: string;
}

const nauticalMiles = (distanceNm: number) => `${formatDecimal(distanceNm)} nm`;

/** Map positions may lie on a neighbouring world copy; they are measured where they are on the globe. */
export function measurement(points: readonly LatLng[]): Measurement {
  const onEarth = points.map(onGlobe);
  const legs = onEarth.slice(1).map((to, index) => {
    const from = onEarth[index]!;
    return {
      number: index + 1,
      courseText: formatCourse(rhumbLineCourse(from, to)),
      distanceText: nauticalMiles(routeDistanceNm([from, to])),
    };
  });
  return { legs, totalText: nauticalMiles(routeDistanceNm(onEarth)) };
}
