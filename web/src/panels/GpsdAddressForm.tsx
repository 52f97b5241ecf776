import { useEffect, useState, type FormEvent } from 'react';
import { failureText, invoke } from '../desktop';
import { CheckIcon } from '../icons';
import { readGpsdForm } from '../position/gpsdAddress';
import { useWorkspace } from '../workspace/WorkspaceContext';

const NOT_READ = 'gpsd-adressen kunne ikke leses.';
const NOT_SAVED = 'gpsd-adressen kunne ikke lagres.';

/** Where the program reads gpsd: kept by the program, in use at once. Only inside the program. */
export function GpsdAddressForm() {
  const { notify } = useWorkspace();
  const [host, setHost] = useState('');
  const [port, setPort] = useState('');
  const [error, setError] = useState<string | null>(null);
  const [applied, setApplied] = useState(false);
  const [busy, setBusy] = useState(true);

  useEffect(() => {
    let open = true;
    invoke('gpsd_address').then(
      (address) => {
        if (!open) return;
        setHost(address.host);
        setPort(String(address.port));
        setBusy(false);
      },
      () => {
        if (!open) return;
        setError(NOT_READ);
        setBusy(false);
      },
    );
    return () => {
      open = false;
    };
  }, []);

  function edit(set: (value: string) => void, value: string) {
    set(value);
    setError(null);
    setApplied(false);
  }

  async function onSubmit(event: FormEvent<HTMLFormElement>) {
    event.preventDefault();
    const reading = readGpsdForm(host, port);
    if (!reading.ok) {
      setError(reading.message);
      return;
    }
    setBusy(true);
    try {
      const address = await invoke('set_gpsd_address', reading.address);
      setHost(address.host);
      setPort(String(address.port));
      setApplied(true);
      notify('success', `GPS-posisjonen leses nå fra gpsd på ${address.host}:${address.port}.`);
    } catch (failure) {
      setError(failureText(failure, NOT_SAVED));
    } finally {
      setBusy(false);
    }
  }

  return (
    <form className="boat-form gpsd-form" noValidate onSubmit={(event) => void onSubmit(event)}>
      <fieldset className="measures">
        <legend>GPS-mottaker (gpsd)</legend>
        <label className="form-field" htmlFor="gpsd-host">
          <span className="field-label">Maskin</span>
          <input id="gpsd-host" type="text" autoComplete="off" spellCheck={false} maxLength={253} value={host}
            aria-describedby="gpsd-hint" onChange={(event) => edit(setHost, event.currentTarget.value)} />
        </label>
        <label className="form-field" htmlFor="gpsd-port">
          <span className="field-label">Port</span>
          <input id="gpsd-port" type="text" inputMode="numeric" autoComplete="off" maxLength={5} value={port}
            onChange={(event) => edit(setPort, event.currentTarget.value)} />
        </label>
        <span id="gpsd-hint" className="field-hint wide">
          Vertsnavn eller IP-adresse der gpsd kjører, for eksempel localhost eller en maskin i båtens nett. Bare posisjon leses derfra.
        </span>
      </fieldset>
      {error !== null && (
        <p className="form-error" role="alert">
          {error}
        </p>
      )}
      <button type="submit" className="secondary-button" disabled={busy}>
        {applied ? (
          <>
            Adressen er i bruk <CheckIcon />
          </>
        ) : (
          'Bruk adressen'
        )}
      </button>
    </form>
  );
}
