import './panels.css';
import { memo, useMemo, useState } from 'react';
import { favoriteOf } from '../harbors/favoriteOf';
import { HARBOR_DATASET } from '../harbors/harborDataset';
import type { HarborPlace } from '../harbors/harborPlace';
import { HARBOR_LIST_LIMIT, matchHarbors } from '../harbors/matchHarbors';
import { CloseIcon, SearchIcon, StarIcon } from '../icons';
import { useLibrary, useSelection, useWorkspace } from '../workspace/WorkspaceContext';
import { ClosingNote } from './ClosingNote';
import { HarborDetailCard } from './HarborDetailCard';
import { HarborRow } from './HarborRow';
import { ListLine } from './ListLine';
import { PanelHeading } from './PanelHeading';

const matchCount = new Intl.NumberFormat('nb-NO');

interface HarborListProps {
  readonly places: readonly HarborPlace[];
  readonly searchText: string;
  readonly favoritesOnly: boolean;
  readonly favoriteIds: ReadonlySet<string>;
  readonly selectedId: string | null;
  readonly onOpen: (place: HarborPlace) => void;
}

/** The matches of the search: their count, the first 40, and the notes on too many or none. */
const HarborList = memo(function HarborList({ places, searchText, favoritesOnly, favoriteIds, selectedId, onOpen }: HarborListProps) {
  const matches = useMemo(
    () => matchHarbors(places, searchText, favoritesOnly, favoriteIds),
    [places, searchText, favoritesOnly, favoriteIds],
  );
  return (
    <>
      <ListLine count={`${matchCount.format(matches.count)} treff`} aside="Lokal katalog" />
      <ul className="card-list harbor-list">
        {/* Rows are keyed by position: a keystroke then rewrites up to 40 rows' texts in place
            instead of building new rows with their icons. */}
        {matches.shown.map((place, row) => (
          <HarborRow key={row} place={place} selected={place.id === selectedId} onOpen={onOpen} />
        ))}
      </ul>
      {matches.count > HARBOR_LIST_LIMIT && <p className="muted">Viser de første 40 treffene. Søk for å snevre inn.</p>}
      {matches.count === 0 && <p className="muted">Ingen treff. Prøv et annet navn eller fjern favorittfilteret.</p>}
    </>
  );
});

/** The local harbor catalogue: search, favorites, and the opened place. */
export function HarborsPanel() {
  const workspace = useWorkspace();
  const { select } = workspace;
  const [searchText, setSearchText] = useState('');
  const [favoritesOnly, setFavoritesOnly] = useState(false);
  const favorites = useLibrary((library) => library.favorites);
  const selectedHarbor = useSelection((selection) => selection.harbor);
  const favoriteIds = useMemo(() => new Set(favorites.map((favorite) => favorite.id)), [favorites]);
  const [openHarbor] = useState(() => (place: HarborPlace) => select({ kind: 'openHarbor', place }));

  return (
    <div className="panel-content harbors-panel">
      <PanelHeading kicker="Langs hele kysten" title="Finn din havn">
        En lokal havnekatalog. Praktiske stopp, samlet på PC-en.
      </PanelHeading>

      <div className="search-field">
        <SearchIcon />
        <input type="search" value={searchText} placeholder="Søk havn eller kommune" aria-label="Søk i lokal havnekatalog"
          autoComplete="off" onChange={(event) => setSearchText(event.currentTarget.value)} />
        {searchText !== '' && (
          <button type="button" className="icon-button" aria-label="Tøm søk" onClick={() => setSearchText('')}>
            <CloseIcon />
          </button>
        )}
      </div>

      <div className="filter-buttons">
        <button type="button" className="filter-button" aria-pressed={!favoritesOnly} onClick={() => setFavoritesOnly(false)}>
          Alle havner
        </button>
        <button type="button" className="filter-button" aria-pressed={favoritesOnly} onClick={() => setFavoritesOnly(true)}>
          <StarIcon filled={favoritesOnly} />
          Favoritter{favorites.length > 0 && ` ${favorites.length}`}
        </button>
      </div>

      {selectedHarbor !== null && (
        <HarborDetailCard place={selectedHarbor} favorite={favoriteIds.has(selectedHarbor.id)}
          onClose={() => select({ kind: 'closeHarbor' })}
          onToggleFavorite={() => workspace.library.commit({ kind: 'toggleFavorite', favorite: favoriteOf(selectedHarbor) })} />
      )}

      <HarborList places={workspace.harborPlaces} searchText={searchText} favoritesOnly={favoritesOnly} favoriteIds={favoriteIds}
        selectedId={selectedHarbor?.id ?? null} onOpen={openHarbor} />

      <p className="provenance">{HARBOR_DATASET.coverageNote}</p>
      <ClosingNote>
        OpenStreetMap · ODbL. Opplysninger kan være utdaterte. Tilgang, priser og ledig plass må avklares med havna.
      </ClosingNote>
    </div>
  );
}
