// The device position: one measurement on request, dropped 60 s after it was taken.

import { useCallback, useEffect, useRef, useState } from 'react';
import type { ShowNotice } from '../panels/notices';
import { acceptFix, fixMeasuredNotice, remainingFixLife, type PositionFix } from './positionFix';

export const POSITION_MESSAGES = {
  unavailablePlatform: 'Denne PC-en tilbyr ikke posisjon. Du kan fortsatt åpne kart og ruter uten GPS.',
  stale: 'Enheten ga ingen fersk posisjon. En tidligere posisjon vises ikke som din nåværende.',
  refused: 'Posisjonstilgang ble ikke gitt. Kart og lagrede ruter fungerer fortsatt.',
  unavailable: 'Enhetens posisjon er utilgjengelig. Ingen posisjon er antatt.',
} as const;

const PERMISSION_DENIED = 1;
const REQUEST = { enableHighAccuracy: true, maximumAge: 0, timeout: 15_000 } as const;

export interface PositionState {
  readonly fix: PositionFix | null;
  readonly locating: boolean;
  locate(): void;
}

export function usePositionFix(showNotice: ShowNotice): PositionState {
  const [fix, setFix] = useState<PositionFix | null>(null);
  const [locating, setLocating] = useState(false);
  const running = useRef(false);
  const mounted = useRef(true);

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  useEffect(() => {
    if (fix === null) return undefined;
    const timer = window.setTimeout(() => setFix(null), remainingFixLife(fix, Date.now()));
    return () => window.clearTimeout(timer);
  }, [fix]);

  const locate = useCallback(() => {
    if (running.current) return;
    if (!('geolocation' in navigator)) {
      showNotice('info', POSITION_MESSAGES.unavailablePlatform);
      return;
    }
    running.current = true;
    setLocating(true);
    const finish = () => {
      running.current = false;
      if (mounted.current) setLocating(false);
    };
    navigator.geolocation.getCurrentPosition(
      (position) => {
        finish();
        if (!mounted.current) return;
        const accepted = acceptFix(position, Date.now());
        if (accepted === null) {
          showNotice('info', POSITION_MESSAGES.stale);
          return;
        }
        setFix(accepted);
        showNotice('info', fixMeasuredNotice(accepted));
      },
      (failure) => {
        finish();
        if (!mounted.current) return;
        showNotice('info', failure.code === PERMISSION_DENIED ? POSITION_MESSAGES.refused : POSITION_MESSAGES.unavailable);
      },
      REQUEST,
    );
  }, [showNotice]);

  return { fix, locating, locate };
}
