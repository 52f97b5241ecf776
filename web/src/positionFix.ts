// A measured device position that the workspace accepted.
export interface PositionFix {
  readonly lat: number;
  readonly lng: number;
  /** Metres. */
  readonly accuracy: number;
  /** Milliseconds since 1970-01-01 UTC. */
  readonly timestamp: number;
}
