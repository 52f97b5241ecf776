import { useEffect } from 'react';
import type { PositionFix } from '../position/positionFix';
import { drawPosition } from './drawPosition';
import { useLayerGroup } from './useLayerGroup';

/** The device position: its accuracy circle and dot. */
export function PositionOverlay({ fix }: { fix: PositionFix | null }) {
  const group = useLayerGroup();
  useEffect(() => drawPosition(group, fix), [group, fix]);
  return null;
}
