// One product card of the results or the favorites; a click adds it.
import { ImageOff } from "lucide-react";
import { useState } from "react";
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

export function ResultCard({ item, currency, disabled, onPick }: ResultCardProps) {
  // A photo that fails to load falls back to the placeholder.
  const [failedUrl, setFailedUrl] = useState<string | null>(null);
  const photo = item.imageUrl && item.imageUrl !== failedUrl ? item.imageUrl : null;
  const stock = cardStockText(item);
  return (
    <li className="vk-search__item">
      <button type="button" className="vk-search__card" disabled={disabled} onClick={() => onPick(item)}>
        <Photo
          className="vk-search__photo"
          src={photo}
          alt=""
          loading="lazy"
          onError={() => setFailedUrl(photo)}
          fallback={
            <span className="vk-search__photo vk-search__photo--none" role="img" aria-label="Imagen no disponible">
              <ImageOff aria-hidden="true" focusable="false" />
            </span>
          }
        />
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
