// The device position: one measurement on request, dropped 60 s after it was taken.

import { useCallback, useEffect, useRef } from 'react';
import { useWorkspace } from '../workspace/WorkspaceContext';
import { acceptFix, fixMeasuredNotice, remainingFixLife } from './positionFix';

export const POSITION_MESSAGES = {
  unavailablePlatform: 'Denne PC-en tilbyr ikke posisjon. Du kan fortsatt åpne kart og ruter uten GPS.',
  stale: 'Enheten ga ingen fersk posisjon. En tidligere posisjon vises ikke som din nåværende.',
  refused: 'Posisjonstilgang ble ikke gitt. Kart og lagrede ruter fungerer fortsatt.',
  unavailable: 'Enhetens posisjon er utilgjengelig. Ingen posisjon er antatt.',
} as const;

const PERMISSION_DENIED = 1;
const REQUEST = { enableHighAccuracy: true, maximumAge: 0, timeout: 15_000 } as const;

/**
 * Measures the device position into the workspace (which the map draws) and drops the fix when
 * its 60 s are over. Returns the measuring action.
 */
export function usePositionFix(): () => void {
  const { positionFix: fix, setPositionFix: setFix, setLocating, notify: showNotice } = useWorkspace();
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
  }, [fix, setFix]);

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
  }, [setFix, setLocating, showNotice]);

  return locate;
}
