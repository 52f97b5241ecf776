import { formatCoordinate } from '../harbors/formatCoordinate';
import type { HarborPlace } from '../harbors/harborPlace';
import { formatUpdatedDate, kindLabel, serviceScopeText } from '../harbors/placeTexts';
import { AnchorIcon, CheckIcon, CloseIcon, StarIcon } from '../icons';

const SERVICES_SHOWN = 6;

export interface HarborDetailCardProps {
  readonly place: HarborPlace;
  readonly favorite: boolean;
  readonly onClose: () => void;
  readonly onToggleFavorite: () => void;
}

/** The opened place: its access note, services, favorite toggle, coordinates and source. */
export function HarborDetailCard({ place, favorite, onClose, onToggleFavorite }: HarborDetailCardProps) {
  const updated = formatUpdatedDate(place.sourceUpdatedAt);
  return (
    <section className="harbor-detail" aria-labelledby="harbor-detail-name">
      <div className="harbor-detail-top">
        <AnchorIcon />
        <button type="button" className="icon-button" aria-label="Lukk havnedetaljer" onClick={onClose}>
          <CloseIcon />
        </button>
      </div>
      <span className="tag">{kindLabel(place.kind)}</span>
      <h3 id="harbor-detail-name">{place.name}</h3>
      {place.municipality !== null && <p className="harbor-municipality">{place.municipality}</p>}
      {place.accessNote !== '' && <p className="harbor-access">{place.accessNote}</p>}
      {place.services.length > 0 && (
        <ul className="harbor-services">
          {place.services.slice(0, SERVICES_SHOWN).map((service, index) => (
            <li key={`${service.type}-${index}`}>
              <CheckIcon />
              <span>
                <span className="service-label">{service.label}</span>
                <span className="service-scope">{serviceScopeText(service)}</span>
              </span>
            </li>
          ))}
        </ul>
      )}
      <button type="button" className={favorite ? 'secondary-button favorite' : 'secondary-button'} aria-pressed={favorite}
        onClick={onToggleFavorite}>
        <StarIcon filled={favorite} />
        {favorite ? 'Lagret som favoritt' : 'Lagre som favoritt'}
      </button>
      <details className="more-options">
        <summary>Koordinater og kilde</summary>
        <div className="more-options-body">
          <p className="coordinates">
            {formatCoordinate(place.lat, 'latitude')}
            <br />
            {formatCoordinate(place.lng, 'longitude')}
          </p>
          <p className="muted">
            OpenStreetMap{updated !== null && ` · punkt oppdatert ${updated}`}
          </p>
          <p className="muted">Kartpunktet er ikke et innseilingspunkt. Ledig båtplass er ikke bekreftet.</p>
        </div>
      </details>
    </section>
  );
}
