import { useEffect, useState } from 'react';
import { CopyIcon } from '../icons';
import { positionText } from '../navigation/positionText';
import type { PositionFix } from '../position/positionFix';
import { usePosition, useWorkspace } from '../workspace/WorkspaceContext';
import { copyPosition } from './copyPosition';

function ageText(fix: PositionFix, now: number): string {
  const seconds = Math.max(0, Math.round((now - fix.timestamp) / 1000));
  return seconds === 0 ? 'målt nå' : `målt for ${seconds} s siden`;
}

function FixReadout({ fix }: { readonly fix: PositionFix }) {
  const { notify } = useWorkspace();
  const [now, setNow] = useState(() => Date.now());
  // The age ticks only while a fix is shown; a fix lives at most a minute.
  useEffect(() => {
    const timer = setInterval(() => setNow(Date.now()), 1000);
    return () => clearInterval(timer);
  }, []);
  const text = positionText(fix);

  return (
    <section className="position-readout" aria-label="Enhetens posisjon">
      <p className="position-readout-text">{text}</p>
      <p className="position-readout-meta">
        ±{Math.round(fix.accuracy)} m · {ageText(fix, now)}
      </p>
      <button type="button" className="link-button" onClick={() => void copyPosition(text, notify)}>
        <CopyIcon />
        Kopier posisjon
      </button>
    </section>
  );
}

/** The device position in numbers, beside the map's corner label, while there is a fix. */
export function PositionReadout() {
  const fix = usePosition((state) => state.fix);
  return fix === null ? null : <FixReadout fix={fix} />;
}
