import { useId, useState, type FormEvent } from 'react';
import { MAX_NAME_LENGTH } from '../library/libraryDocument';
import { cleanRouteName, ROUTE_NAME_REQUIRED_TEXT } from '../routes/routeCare';

export interface RouteNameFormProps {
  readonly currentName: string;
  /** True when the new name was stored; the form then closes. */
  readonly onRename: (name: string) => Promise<boolean>;
  readonly onCancel: () => void;
}

/** A stored route's new name, typed in place on its card. */
export function RouteNameForm({ currentName, onRename, onCancel }: RouteNameFormProps) {
  const [typed, setTyped] = useState(currentName);
  const [error, setError] = useState<string | null>(null);
  const errorId = useId();

  function onSubmit(event: FormEvent) {
    event.preventDefault();
    const name = cleanRouteName(typed);
    if (name === null) {
      setError(ROUTE_NAME_REQUIRED_TEXT);
      return;
    }
    void onRename(name);
  }

  return (
    <form className="route-name-form" onSubmit={onSubmit}
      onKeyDown={(event) => {
        if (event.key !== 'Escape') return;
        // Escape closes this form only, not the side panel around it.
        event.preventDefault();
        onCancel();
      }}>
      <label className="form-field">
        <span className="field-label">Nytt navn på ruten</span>
        <input type="text" value={typed} maxLength={MAX_NAME_LENGTH} autoComplete="off" autoFocus
          aria-invalid={error !== null} aria-describedby={error === null ? undefined : errorId}
          onChange={(event) => {
            setTyped(event.currentTarget.value);
            setError(null);
          }} />
      </label>
      {error !== null && <p id={errorId} className="form-error" role="alert">{error}</p>}
      <div className="confirmation-buttons">
        <button type="button" className="secondary-button" onClick={onCancel}>Avbryt</button>
        <button type="submit" className="primary-button">Lagre navn</button>
      </div>
    </form>
  );
}
