import './mapTools.css';
import type { Measurement } from '../navigation/measurement';

export interface MeasurePanelProps {
  readonly pointCount: number;
  readonly figures: Measurement;
  /** Read out after each added, removed or dropped point, not while one is dragged. */
  readonly announcement: string;
  readonly onAddCentre: () => void;
  readonly onRemoveLast: () => void;
  readonly onEnd: () => void;
}

function instruction(pointCount: number): string {
  if (pointCount === 0) return 'Klikk i kartet der målingen skal starte.';
  if (pointCount === 1) return 'Klikk for neste punkt.';
  return 'Klikk for flere punkter, eller dra et punkt for å flytte det.';
}

/** The measurement's legs with course and distance, the total, and what the keyboard can do. */
export function MeasurePanel({ pointCount, figures, announcement, onAddCentre, onRemoveLast, onEnd }: MeasurePanelProps) {
  return (
    <section className="measure-panel" aria-labelledby="measure-heading"
      onKeyDown={(event) => {
        if (event.key !== 'Escape') return;
        event.preventDefault();
        onEnd();
      }}>
      <h2 id="measure-heading">Mål avstand</h2>
      <p className="measure-instruction">{instruction(pointCount)} Esc avslutter.</p>
      {figures.legs.length === 0 ? null : (
        <div className="measure-legs">
          <table>
            <thead>
              <tr>
                <th scope="col">Etappe</th>
                <th scope="col">Kurs</th>
                <th scope="col">Distanse</th>
              </tr>
            </thead>
            <tbody>
              {figures.legs.map((leg) => (
                <tr key={leg.number}>
                  <td>{leg.number}</td>
                  <td>{leg.courseText}</td>
                  <td>{leg.distanceText}</td>
                </tr>
              ))}
            </tbody>
          </table>
        </div>
      )}
      <p className="measure-total">
        <span>Totalt</span>
        <strong data-testid="measure-total">{figures.totalText}</strong>
      </p>
      <p className="visually-hidden" role="status">{announcement}</p>
      <div className="measure-actions">
        <button type="button" className="secondary-button" onClick={onAddCentre}>Legg til kartets midtpunkt</button>
        <button type="button" className="secondary-button" disabled={pointCount === 0} onClick={onRemoveLast}>Fjern siste punkt</button>
        <button type="button" className="primary-button" onClick={onEnd}>Avslutt måling</button>
      </div>
    </section>
  );
}
