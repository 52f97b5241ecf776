// Leaflet's metric scale bar, whose bar takes a longer round length where its label would not
// fit: Leaflet sizes the bar by the length alone and cuts a label wider than it.

import L from 'leaflet';

/** The members of Leaflet's scale control that its metric bar is drawn with. */
interface ScaleInternals {
  readonly _mScale: HTMLElement;
  _getRoundNum(value: number): number;
  _updateScale(scale: HTMLElement, text: string, ratio: number): void;
}

/** Round lengths grow by at most 2.5 times, so a few longer limits reach a label that fits. */
const LONGER_LIMIT = 1.25;
const MOST_TRIES = 12;

export class FittingMetricScale extends L.Control.Scale {
  /** Replaces Leaflet's own update of the metric bar, which it calls after every move. */
  _updateMetric(maxMeters: number): void {
    const scale = this as unknown as ScaleInternals;
    let limit = maxMeters;
    for (let tries = 0; tries < MOST_TRIES; tries += 1, limit *= LONGER_LIMIT) {
      const meters = scale._getRoundNum(limit);
      scale._updateScale(scale._mScale, meters < 1000 ? `${meters} m` : `${meters / 1000} km`, meters / maxMeters);
      if (scale._mScale.scrollWidth <= scale._mScale.clientWidth) return;
    }
  }
}
