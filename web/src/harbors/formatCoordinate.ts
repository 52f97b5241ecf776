// Degrees and decimal minutes, as on a chart: 59° 53.894′ N, 011° 06.734′ E.

export type Axis = 'latitude' | 'longitude';

export function formatCoordinate(value: number, axis: Axis): string {
  const limit = axis === 'latitude' ? 90 : 180;
  if (!Number.isFinite(value) || Math.abs(value) > limit) return '—';
  const thousandthsOfMinute = Math.round(Math.abs(value) * 60000);
  const degrees = Math.floor(thousandthsOfMinute / 60000);
  const minutes = ((thousandthsOfMinute % 60000) / 1000).toFixed(3).padStart(6, '0');
  const hemisphere = axis === 'latitude' ? (value < 0 ? 'S' : 'N') : value < 0 ? 'W' : 'E';
  const degreeText = String(degrees).padStart(axis === 'latitude' ? 2 : 3, '0');
  return `${degreeText}° ${minutes}′ ${hemisphere}`;
}
