import './panels.css';
import { useEffect, useRef, useState } from 'react';
import { writeClipboard } from '../clipboard';
import { invoke, isDesktopHost } from '../desktop';
import { diagnosticsText, type LibraryCounts, validateDiagnostics } from '../diagnostics/diagnosticsText';
import { PLATFORM_NAME } from '../platform';
import { CheckIcon, CopyIcon } from '../icons';
import { useLibrary, usePacks } from '../workspace/WorkspaceContext';

const FETCH_FAILED = 'Feilsøkingsinfo kunne ikke hentes akkurat nå. Du kan fortsatt bruke kartet.';

async function fetchDiagnosticsText(library: LibraryCounts): Promise<string | null> {
  try {
    const diagnostics = validateDiagnostics(await invoke('startup_diagnostics'));
    return diagnostics === null ? null : diagnosticsText(diagnostics, library);
  } catch {
    return null;
  }
}

/**
 * The copy of the start-up diagnostics inside the about dialog. Its states start empty each time
 * the dialog opens, because the dialog mounts it anew.
 */
export function DiagnosticsBlock() {
  const insideHost = isDesktopHost();
  const packs = usePacks((state) => state.packs.length);
  const routes = useLibrary((library) => library.routes.length);
  const [fetching, setFetching] = useState(false);
  const [copied, setCopied] = useState(false);
  const [failed, setFailed] = useState(false);
  const [shownText, setShownText] = useState<string | null>(null);
  const running = useRef(false);
  const mounted = useRef(true);
  const textArea = useRef<HTMLTextAreaElement>(null);

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  useEffect(() => {
    if (shownText === null || textArea.current === null) return;
    textArea.current.focus();
    textArea.current.select();
  }, [shownText]);

  async function copy() {
    if (running.current) return;
    running.current = true;
    setFetching(true);
    setCopied(false);
    setFailed(false);
    setShownText(null);
    const text = await fetchDiagnosticsText({ packs, routes });
    const written = text !== null && (await writeClipboard(text));
    running.current = false;
    if (!mounted.current) return;
    setFetching(false);
    if (text === null) setFailed(true);
    else if (written) setCopied(true);
    else setShownText(text);
  }

  return (
    <section className="diagnostics-block" aria-labelledby="diagnostics-heading">
      <h3 id="diagnostics-heading">Trenger du hjelp med oppstarten?</h3>
      <p className="muted">Du kan kopiere appversjon og oppstartsstatus. Informasjonen inneholder ingen posisjon eller kontoopplysninger.</p>
      <button type="button" className="secondary-button full-width" disabled={fetching || !insideHost} onClick={() => void copy()}>
        {copied ? <CheckIcon /> : <CopyIcon />}{' '}
        {fetching ? 'Henter feilsøkingsinfo…' : copied ? 'Feilsøkingsinfo kopiert' : 'Kopier feilsøkingsinfo'}
      </button>
      {!insideHost && <p className="muted">{`Tilgjengelig i den installerte ${PLATFORM_NAME}-appen.`}</p>}
      <div role="status" className="diagnostics-result">
        {copied && <p>Kopiert. Du kan lime teksten inn når du ber om hjelp.</p>}
        {failed && <p>{FETCH_FAILED}</p>}
        {shownText !== null && <p>Automatisk kopiering er ikke tilgjengelig. Kopier den markerte teksten med Ctrl+C.</p>}
      </div>
      {shownText !== null && (
        <textarea ref={textArea} className="diagnostics-text" readOnly aria-label="Feilsøkingsinformasjon" value={shownText}
          rows={8} onFocus={(event) => event.currentTarget.select()} />
      )}
    </section>
  );
}
