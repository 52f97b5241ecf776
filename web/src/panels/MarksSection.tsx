import { useMemo } from 'react';
import { exportMarks, GPX_EXPORT_MESSAGES } from '../gpx/exportRoute';
import { DownloadIcon, LocateIcon } from '../icons';
import { SYMBOL_NAMES } from '../map/MarksOverlay';
import { marksNearby } from '../marks/marksNearby';
import { useStore } from '../workspace/store';
import { useLibrary, usePosition, useWorkspace } from '../workspace/WorkspaceContext';
import { ListLine } from './ListLine';
import { MarkForm } from './MarkForm';

const count = new Intl.NumberFormat('nb-NO');

/** The marks: nearest first from the boat's position, each opened for editing; a new one at the boat; all of them as GPX. */
export function MarksSection() {
  const workspace = useWorkspace();
  const { notify } = workspace;
  const marks = useLibrary((library) => library.marks);
  const fix = usePosition((state) => state.fix);
  const openId = useStore(workspace.marks.store, (state) => state.markId);
  const rows = useMemo(() => marksNearby(marks, fix), [marks, fix]);

  async function onExport() {
    try {
      if ((await exportMarks(marks)) === 'saved') notify('success', GPX_EXPORT_MESSAGES.saved);
    } catch {
      notify('error', GPX_EXPORT_MESSAGES.marksFailed);
    }
  }

  return (
    <section className="marks-section" aria-labelledby="marks-heading">
      <h3 id="marks-heading">Merker</h3>
      <p className="muted">
        Velg «Nytt merke» ved kartverktøyene og klikk i kartet, eller trykk Enter i kartet for kartets midtpunkt. Dra et merke for å flytte det.
      </p>
      {fix === null ? null : (
        <button type="button" className="secondary-button"
          onClick={() => void workspace.marks.place({ lat: fix.lat, lng: fix.lng }, Date.now())}>
          <LocateIcon />
          Nytt merke ved båtens posisjon
        </button>
      )}
      {marks.length === 0 ? null : (
        <>
          <ListLine count={`${count.format(marks.length)} ${marks.length === 1 ? 'merke' : 'merker'}`} aside={fix === null ? 'På denne PC-en' : 'Nærmeste først'} />
          <ul className="card-list mark-list">
            {rows.map(({ mark, bearingText }) => (
              <li key={mark.id} className="mark-row">
                {mark.id === openId ? (
                  <MarkForm mark={mark}
                    onSave={async (changed) => {
                      if (await workspace.library.commit({ kind: 'saveMark', mark: changed })) {
                        workspace.marks.open(null);
                        notify('success', 'Merket er lagret.');
                      }
                    }}
                    onRemove={async () => {
                      if (await workspace.library.commit({ kind: 'removeMark', markId: mark.id })) {
                        workspace.marks.open(null);
                        notify('success', 'Merket er fjernet fra denne PC-en.');
                      }
                    }}
                    onClose={() => workspace.marks.open(null)} />
                ) : (
                  <button type="button" className="mark-button" onClick={() => workspace.marks.open(mark.id)}>
                    <span className={`mark-icon mark-icon-${mark.symbol} mark-badge`} aria-hidden="true" />
                    <span className="mark-text">
                      <span className="mark-name">{mark.name}</span>
                      <span className="mark-detail">{[SYMBOL_NAMES[mark.symbol], bearingText].filter((part) => part !== null).join(' · ')}</span>
                    </span>
                  </button>
                )}
              </li>
            ))}
          </ul>
          <button type="button" className="secondary-button" onClick={() => void onExport()}>
            <DownloadIcon />
            Eksporter merker (GPX)
          </button>
        </>
      )}
    </section>
  );
}
