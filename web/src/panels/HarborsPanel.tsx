import './panels.css';
import { useMemo } from 'react';
import type { HarbourPlace } from '../harbors/harbourPlace';
import { HARBOUR_DATASET } from '../harbors/harbourDataset';
import { HARBOR_LIST_LIMIT, matchHarbors } from '../harbors/matchHarbors';
import { FAVORITE_LIMIT_MESSAGE, toggledFavorite } from '../harbors/toggleFavorite';
import { useWorkspace } from '../workspace/WorkspaceContext';
import { ClosingNote } from './ClosingNote';
import { HarborDetailCard } from './HarborDetailCard';
import { ListLine } from './ListLine';
import { PanelHeading } from './PanelHeading';
import { CloseIcon, SearchIcon, StarIcon } from '../icons';
import { HarborRow } from './HarborRow';

const matchCount = new Intl.NumberFormat('nb-NO');

// The parts that never change are made once, so that a keystroke's render skips them.
const heading = (
  <PanelHeading kicker="Langs hele kysten" title="Finn din havn">
    En lokal havnekatalog. Praktiske stopp, samlet på PC-en.
  </PanelHeading>
);
const searchIcon = <SearchIcon />;
const sourceNotes = (
  <>
    <p className="provenance">{HARBOUR_DATASET.coverageNote}</p>
    <ClosingNote>
      OpenStreetMap · ODbL. Opplysninger kan være utdaterte. Tilgang, priser og ledig plass må avklares med havna.
    </ClosingNote>
  </>
);

/** The local harbour catalogue: search, favourites, and the opened place. */
export function HarborsPanel() {
  const workspace = useWorkspace();
  const { library, searchText, favoritesOnly, selectedHarbour: selectedHarbor, harbourPlaces: places } = workspace;
  const favoriteIds = useMemo(() => new Set(library.favorites.map((favorite) => favorite.id)), [library.favorites]);
  const matches = useMemo(
    () => matchHarbors(places, searchText, favoritesOnly, favoriteIds),
    [places, searchText, favoritesOnly, favoriteIds],
  );

  function toggleFavorite(place: HarbourPlace) {
    const next = toggledFavorite(library, place);
    if (next === null) workspace.notify('error', FAVORITE_LIMIT_MESSAGE);
    else workspace.commitLibrary(next);
  }

  const favouriteCount = library.favorites.length;
  return (
    <div className="panel-content harbors-panel">
      {heading}

      <div className="search-field">
        {searchIcon}
        <input type="search" value={searchText} placeholder="Søk havn eller kommune" aria-label="Søk i lokal havnekatalog"
          autoComplete="off" onChange={(event) => workspace.setSearchText(event.currentTarget.value)} />
        {searchText !== '' && (
          <button type="button" className="icon-button" aria-label="Tøm søk" onClick={() => workspace.setSearchText('')}>
            <CloseIcon />
          </button>
        )}
      </div>

      <div className="filter-buttons">
        <button type="button" className="filter-button" aria-pressed={!favoritesOnly} onClick={() => workspace.setFavoritesOnly(false)}>
          Alle havner
        </button>
        <button type="button" className="filter-button" aria-pressed={favoritesOnly} onClick={() => workspace.setFavoritesOnly(true)}>
          <StarIcon filled={favoritesOnly} />
          Favoritter{favouriteCount > 0 && ` ${favouriteCount}`}
        </button>
      </div>

      {selectedHarbor !== null && (
        <HarborDetailCard place={selectedHarbor} favorite={favoriteIds.has(selectedHarbor.id)}
          onClose={() => workspace.setSelectedHarbour(null)} onToggleFavorite={() => toggleFavorite(selectedHarbor)} />
      )}

      <ListLine count={`${matchCount.format(matches.count)} treff`} aside="Lokal katalog" />
      <ul className="card-list harbor-list">
        {/* Rows are keyed by position: a keystroke then rewrites up to 40 rows' texts in place
            instead of building new rows with their icons. */}
        {matches.shown.map((place, row) => (
          <HarborRow key={row} place={place} selected={place.id === selectedHarbor?.id} onOpen={workspace.setSelectedHarbour} />
        ))}
      </ul>
      {matches.count > HARBOR_LIST_LIMIT && <p className="muted">Viser de første 40 treffene. Søk for å snevre inn.</p>}
      {matches.count === 0 && <p className="muted">Ingen treff. Prøv et annet navn eller fjern favorittfilteret.</p>}

      {sourceNotes}
    </div>
  );
}
