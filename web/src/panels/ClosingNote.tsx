import type { ReactNode } from 'react';
import { InfoIcon } from './panelIcons';

/** The quiet note at the foot of a panel, after an info icon. */
export function ClosingNote({ children }: { children: ReactNode }) {
  return (
    <p className="closing-note">
      <InfoIcon />
      <span>{children}</span>
    </p>
  );
}
