import { useState } from 'react';
import { MARK_SYMBOLS, MAX_NAME_LENGTH, MAX_NOTE_LENGTH, type Mark, type MarkSymbol } from '../library/libraryDocument';
import { SYMBOL_NAMES } from '../map/MarksOverlay';

export interface MarkFormProps {
  readonly mark: Mark;
  readonly onSave: (mark: Mark) => void;
  readonly onRemove: () => void;
  readonly onClose: () => void;
}

/** A mark's name, symbol and note, with saving and removing; the form's fields are its own until saved. */
export function MarkForm({ mark, onSave, onRemove, onClose }: MarkFormProps) {
  const [name, setName] = useState(mark.name);
  const [symbol, setSymbol] = useState<MarkSymbol>(mark.symbol);
  const [note, setNote] = useState(mark.note ?? '');
  const idBase = `mark-${mark.id}`;
  return (
    <form className="mark-form" aria-label={`Rediger merket ${mark.name}`}
      onSubmit={(event) => {
        event.preventDefault();
        const { note: _old, ...kept } = mark;
        const trimmedNote = note.trim();
        onSave({ ...kept, name: name.trim() === '' ? 'Merke' : name, symbol, ...(trimmedNote === '' ? {} : { note: trimmedNote }) });
      }}
      onKeyDown={(event) => {
        if (event.key !== 'Escape') return;
        event.preventDefault();
        onClose();
      }}>
      <label htmlFor={`${idBase}-name`}>Navn</label>
      <input id={`${idBase}-name`} type="text" value={name} maxLength={MAX_NAME_LENGTH} autoFocus onChange={(event) => setName(event.target.value)} />
      <label htmlFor={`${idBase}-symbol`}>Symbol</label>
      <select id={`${idBase}-symbol`} value={symbol} onChange={(event) => setSymbol(event.target.value as MarkSymbol)}>
        {MARK_SYMBOLS.map((option) => (
          <option key={option} value={option}>{SYMBOL_NAMES[option]}</option>
        ))}
      </select>
      <label htmlFor={`${idBase}-note`}>Notat</label>
      <textarea id={`${idBase}-note`} value={note} maxLength={MAX_NOTE_LENGTH} rows={3} onChange={(event) => setNote(event.target.value)} />
      <div className="confirmation-buttons">
        <button type="submit" className="primary-button">Lagre merke</button>
        <button type="button" className="secondary-button" onClick={onClose}>Lukk</button>
        <button type="button" className="danger-button" onClick={onRemove}>Fjern merke</button>
      </div>
    </form>
  );
}
