import { useEffect } from 'react';
import type { RoutePoint } from '../library/libraryDocument';
import { drawRoute } from './drawRoute';
import { useLayerGroup } from './useLayerGroup';

/** The shown route: halo, line and its "S" and "M" markers. */
export function RouteOverlay({ points }: { points: readonly RoutePoint[] | null }) {
  const group = useLayerGroup();
  useEffect(() => drawRoute(group, points), [group, points]);
  return null;
}
