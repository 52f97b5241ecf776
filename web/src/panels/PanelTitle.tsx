/** A panel's small heading over its title, whose trailing "." is drawn in the accent colour. */
export function PanelTitle({ kicker, title }: { kicker: string; title: string }) {
  return (
    <div className="panel-heading">
      <p className="panel-kicker">{kicker}</p>
      <h2 className="panel-title">
        {title}
        <span className="accent">.</span>
      </h2>
    </div>
  );
}
