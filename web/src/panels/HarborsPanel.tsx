import './panels.css';
import { memo, useMemo, useState, type ReactNode } from 'react';
import { favoriteOf } from '../harbors/favoriteOf';
import { HARBOR_DATASET } from '../harbors/harborDataset';
import type { HarborPlace } from '../harbors/harborPlace';
import { HARBOR_LIST_LIMIT, matchHarbors } from '../harbors/matchHarbors';
import { CloseIcon, LocateIcon, SearchIcon, StarIcon } from '../icons';
import type { LatLng } from '../routes/routeDistance';
import { useLibrary, usePosition, useSelection, useWorkspace } from '../workspace/WorkspaceContext';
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
  /** Lists the matches nearest this position first. */
  readonly near: LatLng | null;
  readonly onOpen: (place: HarborPlace) => void;
}

/** The matches of the search: their count, the first 40, and the notes on too many or none. */
const HarborList = memo(function HarborList({ places, searchText, favoritesOnly, favoriteIds, selectedId, near, onOpen }: HarborListProps) {
  const matches = useMemo(
    () => matchHarbors(places, searchText, favoritesOnly, favoriteIds, near),
    [places, searchText, favoritesOnly, favoriteIds, near],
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

interface HarborSearchProps extends Omit<HarborListProps, 'searchText'> {
  /** What the panel shows between the search field and the list. */
  readonly children: ReactNode;
}

/**
 * The search field and its list. The search text is theirs alone: a keystroke renders these two
 * again, and what the panel placed between them is the same element as before and stays as it is.
 */
function HarborSearch({ children, ...listProps }: HarborSearchProps) {
  const [searchText, setSearchText] = useState('');
  return (
    <>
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
      {children}
      <HarborList searchText={searchText} {...listProps} />
    </>
  );
}

/** The local harbor catalogue: search, favorites, and the opened place. */
export function HarborsPanel() {
  const workspace = useWorkspace();
  const { select } = workspace;
  const [favoritesOnly, setFavoritesOnly] = useState(false);
  const [nearestFirst, setNearestFirst] = useState(false);
  const fix = usePosition((state) => state.fix);
  const favorites = useLibrary((library) => library.favorites);
  const selectedHarbor = useSelection((selection) => selection.harbor);
  const favoriteIds = useMemo(() => new Set(favorites.map((favorite) => favorite.id)), [favorites]);
  const [openHarbor] = useState(() => (place: HarborPlace) => select({ kind: 'openHarbor', place }));

  return (
    <div className="panel-content harbors-panel">
      <PanelHeading kicker="Langs hele kysten" title="Finn din havn">
        En lokal havnekatalog. Praktiske stopp, samlet på PC-en.
      </PanelHeading>

      <HarborSearch places={workspace.harborPlaces} favoritesOnly={favoritesOnly} favoriteIds={favoriteIds}
        selectedId={selectedHarbor?.id ?? null} near={nearestFirst ? fix : null} onOpen={openHarbor}>
        <div className="filter-buttons">
          <button type="button" className="filter-button" aria-pressed={!favoritesOnly} onClick={() => setFavoritesOnly(false)}>
            Alle havner
          </button>
          <button type="button" className="filter-button" aria-pressed={favoritesOnly} onClick={() => setFavoritesOnly(true)}>
            <StarIcon filled={favoritesOnly} />
            Favoritter{favorites.length > 0 && ` ${favorites.length}`}
          </button>
          {fix !== null && (
            <button type="button" className="filter-button" aria-pressed={nearestFirst} onClick={() => setNearestFirst(!nearestFirst)}>
              <LocateIcon />
              Nærmeste først
            </button>
          )}
        </div>

        {selectedHarbor !== null && (
          <HarborDetailCard place={selectedHarbor} favorite={favoriteIds.has(selectedHarbor.id)} from={fix}
            onClose={() => select({ kind: 'closeHarbor' })}
            onToggleFavorite={() => void workspace.library.commit({ kind: 'toggleFavorite', favorite: favoriteOf(selectedHarbor) })} />
        )}
      </HarborSearch>

      <p className="provenance">{HARBOR_DATASET.coverageNote}</p>
      <ClosingNote>
        OpenStreetMap · ODbL. Opplysninger kan være utdaterte. Tilgang, priser og ledig plass må avklares med havna.
      </ClosingNote>
    </div>
  );
}
