import './panels.css';
import { useState } from 'react';
import { PLATFORM_NAME } from '../platform';
import { importProgressText } from '../packs/importProgress';
import { packArea } from '../packs/packArea';
import { usePacks, useSelection, useWorkspace } from '../workspace/WorkspaceContext';
import { ClosingNote } from './ClosingNote';
import { ListLine } from './ListLine';
import { PackCard } from './PackCard';
import { PanelHeading } from './PanelHeading';
import { CheckIcon, ChevronIcon, FolderIcon, MapIcon } from '../icons';

function ShownState({ shown }: { shown: boolean }) {
  return (
    <span className="card-state">
      {shown ? 'Vises i kartet' : 'Trykk for å åpne'}
      {shown ? <CheckIcon /> : <ChevronIcon />}
    </span>
  );
}

/** The built-in overview map and the imported chart packs; import of a new one, renaming and removing. */
export function PacksPanel() {
  const workspace = useWorkspace();
  const { insideHost } = workspace;
  const packs = usePacks((state) => state.packs);
  const importing = usePacks((state) => state.importing);
  const progress = usePacks((state) => state.progress);
  const unreadable = usePacks((state) => state.unreadable);
  // One removal confirmation open at a time.
  const [confirmingRemovalId, setConfirmingRemovalId] = useState<string | null>(null);
  const selectedPackId = useSelection((selection) => selection.packId);
  const onSelectPack = (packId: string | null) => workspace.select({ kind: 'selectPack', packId });
  const onImport = () => void workspace.packs.importPack();
  const overviewShown = selectedPackId === null;
  return (
    <div className="panel-content packs-panel">
      <PanelHeading kicker="Klart med en gang" title="Lagrede kart">
        Oversiktskartet følger med appen og åpnes automatisk. Du trenger ikke å sette opp noe.
      </PanelHeading>

      <button type="button" className={overviewShown ? 'pack-card selected' : 'pack-card'} aria-current={overviewShown ? 'true' : undefined}
        onClick={() => onSelectPack(null)}>
        <span className="pack-art"><MapIcon /></span>
        <span className="card-text">
          <span className="card-name">Innebygd oversiktskart</span>
          <span className="card-meta">Norden og verden · uten nett</span>
          <ShownState shown={overviewShown} />
        </span>
      </button>
      <p className="muted">
        Viser land og kystlinje, med større detaljgrad i Norden. Dette er et oversiktskart, uten sjødybder, sjøkartdetaljer eller lokale hindringer.
      </p>

      {packs.length > 0 && (
        <>
          <ListLine count={`${packs.length} ${packs.length === 1 ? 'annet lagret kart' : 'andre lagrede kart'}`} aside="På denne PC-en" />
          <ul className="card-list">
            {packs.map((pack) => (
              <PackCard key={pack.id} pack={pack} area={packArea(pack, workspace.harborPlaces)} shown={pack.id === selectedPackId}
                unreadable={unreadable.has(pack.id)} confirmingRemoval={confirmingRemovalId === pack.id}
                onSelect={() => onSelectPack(pack.id)}
                onToggleRemoval={() => setConfirmingRemovalId((open) => (open === pack.id ? null : pack.id))}
                onKeep={() => setConfirmingRemovalId(null)}
                onRemove={() => {
                  void workspace.packs.removePack(pack).then((removed) => {
                    if (removed) setConfirmingRemovalId(null);
                  });
                }}
                onRename={(name) => workspace.packs.renamePack(pack, name)} />
            ))}
          </ul>
        </>
      )}

      <details className="more-options">
        <summary>Flere valg</summary>
        <div className="more-options-body">
          <button type="button" className="secondary-button" disabled={importing} onClick={onImport}>
            <FolderIcon />
            {importing ? importProgressText(progress) : 'Importer kartfil (MBTiles)'}
          </button>
          <p className="muted">
            For deg som allerede har en kartfil med PNG- eller JPEG-fliser og rett til å bruke den. Egne kartfiler oppdateres ikke automatisk.
          </p>
          {!insideHost && <p className="muted">{`Kartfiler importeres i den installerte ${PLATFORM_NAME}-appen.`}</p>}
        </div>
      </details>

      <ClosingNote>
        De detaljerte sjøkartene i hele Skarvel trenger nettilkobling. Det innebygde oversiktskartet er alltid tilgjengelig her.
      </ClosingNote>
    </div>
  );
}
