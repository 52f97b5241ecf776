import './panels.css';
import { useMemo } from 'react';
import { harborDataset } from '../harbors/harborDataset';
import { kindLabel, type HarborPlace } from '../harbors/harborPlace';
import { HARBOR_LIST_LIMIT, matchHarbors } from '../harbors/matchHarbors';
import { FAVORITE_LIMIT_MESSAGE, toggledFavorite } from '../harbors/toggleFavorite';
import { ClosingNote } from './ClosingNote';
import { HarborDetailCard } from './HarborDetailCard';
import type { CommitLibrary, LibraryDocument } from './libraryTypes';
import type { ShowNotice } from './notices';
import { PanelHeading } from './PanelHeading';
import { AnchorIcon, ChevronIcon, CrossIcon, SearchIcon, StarIcon } from './panelIcons';

export interface HarborsPanelProps {
  readonly library: LibraryDocument;
  readonly commitLibrary: CommitLibrary;
  readonly places?: readonly HarborPlace[];
  readonly searchText: string;
  readonly onSearchTextChange: (text: string) => void;
  readonly favoritesOnly: boolean;
  readonly onFavoritesOnlyChange: (on: boolean) => void;
  readonly selectedHarbor: HarborPlace | null;
  /** Opens a place (null closes the card); the map centres it. */
  readonly onOpenHarbor: (place: HarborPlace | null) => void;
  readonly showNotice: ShowNotice;
}

const matchCount = new Intl.NumberFormat('nb-NO');

/** The local harbour catalogue: search, favourites, and the opened place. */
export function HarborsPanel(props: HarborsPanelProps) {
  const { library, searchText, favoritesOnly, selectedHarbor } = props;
  const places = props.places ?? harborDataset.places;
  const favoriteIds = useMemo(() => new Set(library.favorites.map((favorite) => favorite.id)), [library.favorites]);
  const matches = useMemo(
    () => matchHarbors(places, searchText, favoritesOnly, favoriteIds),
    [places, searchText, favoritesOnly, favoriteIds],
  );

  function toggleFavorite(place: HarborPlace) {
    const next = toggledFavorite(library, place);
    if (next === null) props.showNotice('error', FAVORITE_LIMIT_MESSAGE);
    else props.commitLibrary(next);
  }

  const favouriteCount = library.favorites.length;
  return (
    <div className="panel-content harbors-panel">
      <PanelHeading kicker="Langs hele kysten" title="Finn din havn">
        En lokal havnekatalog. Praktiske stopp, samlet på PC-en.
      </PanelHeading>

      <div className="search-field">
        <SearchIcon />
        <input type="search" value={searchText} placeholder="Søk havn eller kommune" aria-label="Søk i lokal havnekatalog"
          autoComplete="off" onChange={(event) => props.onSearchTextChange(event.currentTarget.value)} />
        {searchText !== '' && (
          <button type="button" className="icon-button" aria-label="Tøm søk" onClick={() => props.onSearchTextChange('')}>
            <CrossIcon />
          </button>
        )}
      </div>

      <div className="filter-buttons">
        <button type="button" className="filter-button" aria-pressed={!favoritesOnly} onClick={() => props.onFavoritesOnlyChange(false)}>
          Alle havner
        </button>
        <button type="button" className="filter-button" aria-pressed={favoritesOnly} onClick={() => props.onFavoritesOnlyChange(true)}>
          <StarIcon filled={favoritesOnly} />
          Favoritter{favouriteCount > 0 && ` ${favouriteCount}`}
        </button>
      </div>

      {selectedHarbor !== null && (
        <HarborDetailCard place={selectedHarbor} favorite={favoriteIds.has(selectedHarbor.id)}
          onClose={() => props.onOpenHarbor(null)} onToggleFavorite={() => toggleFavorite(selectedHarbor)} />
      )}

      <p className="list-line">
        <span>{matchCount.format(matches.count)} treff</span>
        <span className="list-line-aside">Lokal katalog</span>
      </p>
      <ul className="card-list harbor-list">
        {matches.shown.map((place) => (
          <li key={place.id} className={place.id === selectedHarbor?.id ? 'harbor-item selected' : 'harbor-item'}>
            <button type="button" className="card-button" aria-current={place.id === selectedHarbor?.id ? 'true' : undefined}
              onClick={() => props.onOpenHarbor(place)}>
              <AnchorIcon />
              <span className="card-text">
                <span className="card-name">{place.name}</span>
                <span className="card-meta">{place.municipality ?? kindLabel(place.kind)}</span>
              </span>
              <ChevronIcon />
            </button>
          </li>
        ))}
      </ul>
      {matches.count > HARBOR_LIST_LIMIT && <p className="muted">Viser de første 40 treffene. Søk for å snevre inn.</p>}
      {matches.count === 0 && <p className="muted">Ingen treff. Prøv et annet navn eller fjern favorittfilteret.</p>}

      <p className="provenance">{harborDataset.coverageNote}</p>
      <ClosingNote>
        OpenStreetMap · ODbL. Opplysninger kan være utdaterte. Tilgang, priser og ledig plass må avklares med havna.
      </ClosingNote>
    </div>
  );
}
