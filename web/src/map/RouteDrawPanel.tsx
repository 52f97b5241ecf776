import './mapTools.css';
import type { RouteDraft } from '../routes/routeDraft';
import { LegTable } from '../panels/LegTable';
import { useLibrary } from '../workspace/WorkspaceContext';

export interface RouteDrawPanelProps {
  readonly draft: RouteDraft;
  readonly askingToDiscard: boolean;
  readonly onRename: (name: string) => void;
  readonly onAddCentre: () => void;
  readonly onUndo: () => void;
  readonly onRedo: () => void;
  readonly onFinish: () => void;
  readonly onCancel: () => void;
  readonly onKeepDrawing: () => void;
  readonly onDiscard: () => void;
}

const count = new Intl.NumberFormat('nb-NO');

function instruction(pointCount: number): string {
  if (pointCount === 0) return 'Klikk i kartet der ruten skal starte.';
  if (pointCount === 1) return 'Klikk for neste punkt.';
  return 'Klikk for flere punkter, klikk på en etappe for å sette inn et punkt, eller dra et punkt.';
}

/** The route being drawn: its name, what to do next, the buttons for every key, and its legs as they change. */
export function RouteDrawPanel(props: RouteDrawPanelProps) {
  const { draft } = props;
  const speedKnots = useLibrary((library) => library.boat.speed);
  const pointCount = draft.points.length;
  return (
    <section className="measure-panel route-draw-panel" aria-labelledby="route-draw-heading">
      <h2 id="route-draw-heading">{draft.routeId === null ? 'Ny rute' : 'Rediger rute'}</h2>
      <label className="route-draw-name">
        Navn
        <input type="text" value={draft.name} maxLength={80} placeholder="Min rute"
          onChange={(event) => props.onRename(event.target.value)}
          onKeyDown={(event) => {
            if (event.key !== 'Enter') return;
            event.preventDefault();
            props.onFinish();
          }} />
      </label>
      <p className="measure-instruction">
        {instruction(pointCount)} Delete fjerner valgt punkt, Ctrl+Z angrer, Ctrl+Shift+Z gjør om, Enter lagrer, Esc avbryter.
      </p>
      <p className="visually-hidden" role="status">{`${count.format(pointCount)} ${pointCount === 1 ? 'punkt' : 'punkter'}`}</p>
      {pointCount < 2 ? null : <LegTable points={draft.points} speedKnots={speedKnots} today={new Date()} departure={null} rowsInSight={3} />}
      {props.askingToDiscard ? (
        <div className="route-draw-confirm" role="alertdialog" aria-labelledby="route-draw-confirm-text">
          <p id="route-draw-confirm-text">Forkaste ruten du tegner? Endringene blir ikke lagret.</p>
          <div className="measure-actions">
            <button type="button" className="secondary-button" autoFocus onClick={props.onKeepDrawing}>Fortsett å tegne</button>
            <button type="button" className="danger-button" onClick={props.onDiscard}>Forkast</button>
          </div>
        </div>
      ) : (
        <div className="measure-actions">
          <button type="button" className="secondary-button" onClick={props.onAddCentre}>Legg til kartets midtpunkt</button>
          <button type="button" className="secondary-button" disabled={draft.past.length === 0} onClick={props.onUndo}>Angre</button>
          <button type="button" className="secondary-button" disabled={draft.future.length === 0} onClick={props.onRedo}>Gjør om</button>
          <button type="button" className="primary-button" onClick={props.onFinish}>Ferdig</button>
          <button type="button" className="secondary-button" onClick={props.onCancel}>Avbryt</button>
        </div>
      )}
    </section>
  );
}
