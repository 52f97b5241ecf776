export interface RemovalConfirmationProps {
  /** The question, also the group's accessible name. */
  readonly question: string;
  /** Said after the question, when removing needs more words. */
  readonly detail?: string;
  readonly removeLabel: string;
  readonly onKeep: () => void;
  readonly onRemove: () => void;
}

/** The question a card asks before it removes what it stands for: keep it, or remove it. */
export function RemovalConfirmation({ question, detail, removeLabel, onKeep, onRemove }: RemovalConfirmationProps) {
  return (
    <div className="delete-confirmation" role="group" aria-label={question}>
      <p>{detail === undefined ? question : `${question} ${detail}`}</p>
      <div className="confirmation-buttons">
        <button type="button" className="secondary-button" onClick={onKeep}>Behold</button>
        <button type="button" className="danger-button" onClick={onRemove}>{removeLabel}</button>
      </div>
    </div>
  );
}
