import { useState, type FormEvent } from 'react';
import type { Pack } from '../packs/pack';
import { formatPackSize } from '../packs/formatPackSize';
import { BinIcon, CheckIcon, ChevronIcon, MapIcon } from '../icons';
import { RemovalConfirmation } from './RemovalConfirmation';

const NAME_LIMIT = 160;

export interface PackCardProps {
  readonly pack: Pack;
  /** Where the pack lies, told beside its name. */
  readonly area: string;
  readonly shown: boolean;
  /** The program could not read the pack's file. */
  readonly unreadable: boolean;
  readonly confirmingRemoval: boolean;
  readonly onSelect: () => void;
  readonly onToggleRemoval: () => void;
  readonly onKeep: () => void;
  readonly onRemove: () => void;
  /** Resolves true when the new name was stored. */
  readonly onRename: (name: string) => Promise<boolean>;
}

/** One imported chart pack: show it on the map, or rename or remove it from its fold-out. */
export function PackCard(props: PackCardProps) {
  const { pack, shown, unreadable, confirmingRemoval } = props;
  const [name, setName] = useState(pack.name);
  const [saving, setSaving] = useState(false);
  const trimmed = name.trim();
  const renameReady = trimmed !== '' && trimmed !== pack.name && !saving;

  async function onSubmitName(event: FormEvent<HTMLFormElement>) {
    event.preventDefault();
    if (!renameReady) return;
    setSaving(true);
    try {
      await props.onRename(trimmed);
    } finally {
      setSaving(false);
    }
  }

  return (
    <li className={shown ? 'pack-item selected' : 'pack-item'}>
      <button type="button" className={shown ? 'pack-card selected' : 'pack-card'} aria-current={shown ? 'true' : undefined}
        onClick={props.onSelect}>
        <span className="pack-art">
          <MapIcon />
          <span className="pack-format">{pack.format.toUpperCase()}</span>
        </span>
        <span className="card-text">
          <span className="card-name">{pack.name}</span>
          <span className="card-meta">
            {formatPackSize(pack.bytes)} · zoom {pack.minZoom}–{pack.maxZoom}
          </span>
          <span className="card-meta">{props.area}</span>
          {unreadable ? (
            <span className="card-state unreadable">Kan ikke leses – importer den på nytt</span>
          ) : (
            <span className="card-state">
              {shown ? 'Vises i kartet' : 'Trykk for å åpne'}
              {shown ? <CheckIcon /> : <ChevronIcon />}
            </span>
          )}
        </span>
      </button>
      <details className="more-options">
        <summary>Flere valg</summary>
        <div className="more-options-body pack-actions">
          <form className="pack-rename" onSubmit={(event) => void onSubmitName(event)}>
            <label>
              <span>Navn på kartet</span>
              <input type="text" value={name} maxLength={NAME_LIMIT} autoComplete="off" onChange={(event) => setName(event.currentTarget.value)} />
            </label>
            <button type="submit" className="secondary-button" disabled={!renameReady}>Lagre navn</button>
          </form>
          <button type="button" className="icon-button danger" aria-label={`Fjern ${pack.name}`}
            aria-expanded={confirmingRemoval} onClick={props.onToggleRemoval}>
            <BinIcon />
          </button>
        </div>
        {confirmingRemoval && (
          <RemovalConfirmation question="Fjerne denne kartpakken fra PC-en?" detail="Kartfilen slettes fra programmets kartbibliotek."
            removeLabel="Fjern kartpakke" onKeep={props.onKeep} onRemove={props.onRemove} />
        )}
      </details>
    </li>
  );
}
