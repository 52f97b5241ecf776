import './panels.css';
import { useState, type FormEvent } from 'react';
import { entryFromMeasure, readBoatForm, type BoatFormEntries } from '../boat/readBoatForm';
import { formatDecimal } from '../routes/routeDistance';
import { ClosingNote } from './ClosingNote';
import type { BoatProfile } from '../library/libraryDocument';
import { useLibrary, useWorkspace } from '../workspace/WorkspaceContext';
import { GpsdAddressForm } from './GpsdAddressForm';
import { PanelHeading } from './PanelHeading';
import { CheckIcon, DriveIcon, BoatIcon } from '../icons';

function entriesFrom(boat: BoatProfile): BoatFormEntries {
  return {
    name: boat.name,
    speed: entryFromMeasure(boat.speed),
    beam: entryFromMeasure(boat.beamM),
    draught: entryFromMeasure(boat.draughtM),
    airDraft: entryFromMeasure(boat.airDraftM),
  };
}

const MEASURE_FIELDS = [
  { field: 'beam', label: 'Bredde', id: 'boat-beam' },
  { field: 'draught', label: 'Dypgående', id: 'boat-draught' },
  { field: 'airDraft', label: 'Høyde over vann', id: 'boat-air-draft' },
] as const;

/** The boat profile form. Its entries start from the stored profile each time the panel opens. */
export function BoatPanel() {
  const workspace = useWorkspace();
  const boat = useLibrary((library) => library.boat);
  const [entries, setEntries] = useState<BoatFormEntries>(() => entriesFrom(boat));
  const [error, setError] = useState<string | null>(null);
  const [saved, setSaved] = useState(false);

  function edit(field: keyof BoatFormEntries, value: string) {
    setEntries((current) => ({ ...current, [field]: value }));
    setError(null);
    setSaved(false);
  }

  async function onSubmit(event: FormEvent<HTMLFormElement>) {
    event.preventDefault();
    const reading = readBoatForm(entries);
    if (!reading.ok) {
      setError(reading.message);
      return;
    }
    if (await workspace.library.commit({ kind: 'saveBoat', boat: reading.profile })) {
      setSaved(true);
      workspace.notify('success', 'Båtprofilen er lagret lokalt.');
    }
  }

  return (
    <div className="panel-content boat-panel">
      <PanelHeading kicker="Klar til neste avgang" title="Min båt">
        Et navn på båten. En fart å planlegge etter. Alt lagres på denne PC-en.
      </PanelHeading>

      <div className="boat-card">
        <BoatIcon />
        <span className="card-text">
          <span className="card-name">{boat.name}</span>
          <span className="card-meta">{formatDecimal(boat.speed)} knop marsjfart</span>
        </span>
      </div>

      <form className="boat-form" noValidate onSubmit={(event) => void onSubmit(event)}>
        <label className="form-field" htmlFor="boat-name">
          <span className="field-label">Båtnavn</span>
          <input id="boat-name" type="text" maxLength={40} autoComplete="off" value={entries.name}
            onChange={(event) => edit('name', event.currentTarget.value)} />
        </label>
        <label className="form-field" htmlFor="boat-speed">
          <span className="field-label">
            Marsjfart <span className="unit">knop</span>
          </span>
          <input id="boat-speed" type="text" inputMode="decimal" autoComplete="off" value={entries.speed}
            aria-describedby="boat-speed-hint" onChange={(event) => edit('speed', event.currentTarget.value)} />
          <span id="boat-speed-hint" className="field-hint">Brukes til et enkelt tidsanslag for GPX-ruten.</span>
        </label>
        <fieldset className="measures">
          <legend>Valgfrie båtmål</legend>
          {MEASURE_FIELDS.map(({ field, label, id }) => (
            <label key={field} className={field === 'airDraft' ? 'form-field wide' : 'form-field'} htmlFor={id}>
              <span className="field-label">
                {label} <span className="unit">meter</span>
              </span>
              <input id={id} type="text" inputMode="decimal" autoComplete="off" placeholder="Ikke oppgitt" value={entries[field]}
                onChange={(event) => edit(field, event.currentTarget.value)} />
            </label>
          ))}
        </fieldset>
        {error !== null && (
          <p className="form-error" role="alert">
            {error}
          </p>
        )}
        <button type="submit" className="primary-button">
          {saved ? (
            <>
              Båtprofil lagret <CheckIcon />
            </>
          ) : (
            <>
              Lagre båtprofil <DriveIcon />
            </>
          )}
        </button>
      </form>

      {workspace.insideHost ? <GpsdAddressForm /> : null}

      <ClosingNote>Båtmålene lagres som opplysninger. Denne offlineutgaven kontrollerer ikke ruten mot dybder, broer eller båtens mål.</ClosingNote>
    </div>
  );
}
