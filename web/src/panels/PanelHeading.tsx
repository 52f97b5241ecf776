import type { ReactNode } from 'react';

export interface PanelHeadingProps {
  readonly kicker: string;
  readonly title: string;
  readonly children: ReactNode;
}

/** The top of every panel: a small heading, the title with an accent full stop, an intro line. */
export function PanelHeading({ kicker, title, children }: PanelHeadingProps) {
  return (
    <div className="panel-heading">
      <p className="panel-kicker">{kicker}</p>
      <h2 className="panel-title">
        {title}
        <span className="accent">.</span>
      </h2>
      <p className="panel-intro">{children}</p>
    </div>
  );
}
