// One product card of the results or the favorites; a click adds it. A product
// without a photo gets a compact card: no empty picture box.
import { ImageOff } from "lucide-react";
import { memo, useState } from "react";
import { Photo } from "../../core/files/Photo";
import type { PosLookupItem } from "../../core/records/counter";
import { Money } from "../../kit";
import { cardStockText, cardVariantText } from "./resultCards";

export interface ResultCardProps {
  item: PosLookupItem;
  currency?: string;
  disabled?: boolean;
  onPick(item: PosLookupItem): void;
}

function ResultCardView({ item, currency, disabled, onPick }: ResultCardProps) {
  // A photo that fails to load leaves the card compact.
  const [failedUrl, setFailedUrl] = useState<string | null>(null);
  const photo = item.imageUrl && item.imageUrl !== failedUrl ? item.imageUrl : null;
  const stock = cardStockText(item);
  return (
    <li className="vk-search__item">
      <button
        type="button"
        className={photo ? "vk-search__card" : "vk-search__card vk-search__card--compact"}
        disabled={disabled}
        onClick={() => onPick(item)}
      >
        {photo ? (
          <Photo
            className="vk-search__photo"
            src={photo}
            // Cards are at most about 240 px wide; twice that stays sharp on a dense screen.
            maxSide={480}
            alt=""
            loading="lazy"
            onError={() => setFailedUrl(photo)}
            fallback={
              // Shown while the photo loads through the host, or when it cannot be had.
              <span className="vk-search__photo vk-search__photo--none" role="img" aria-label="Imagen no disponible">
                <ImageOff aria-hidden="true" focusable="false" />
              </span>
            }
          />
        ) : null}
        <span className="vk-search__name">{item.productName}</span>
        <span className="vk-search__variant">{cardVariantText(item)}</span>
        <span className="vk-search__foot">
          <Money amount={item.price} currency={currency} className="vk-search__price" />
          <span className={stock === "Servicio" ? "vk-search__stock vk-search__stock--service" : "vk-search__stock"}>{stock}</span>
        </span>
      </button>
    </li>
  );
}

// Memoised: the favorites and results keep their cards while the search around them redraws.
export const ResultCard = memo(ResultCardView);
