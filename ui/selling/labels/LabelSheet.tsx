// The label sheet: one label per copy, in queue order, each drawn at its
// template's size. The printed sheet is this element, one label per page.
import { LABEL_HEIGHT_ATTRIBUTE, LABEL_WIDTH_ATTRIBUTE } from "../../core/printing/pagePrint";
import type { LabelTemplate } from "../../core/records/labels";
import { resolveBarcode } from "../../core/records/printableCode";
import { cx } from "../../kit";
import { labelBarcodeImage } from "../../kit/barcodeImage";
import { drawnSize, effectiveSymbology, labelPrice, optionsText, selectedCode, shownVariantName, type QueueEntry } from "./labelRules";

export interface LabelSheetProps {
  queue: readonly QueueEntry[];
  template: LabelTemplate;
  currency: string;
}

export function LabelSheet({ queue, template, currency }: LabelSheetProps) {
  const size = drawnSize(template);
  const attributes = { [LABEL_WIDTH_ATTRIBUTE]: size.widthMm, [LABEL_HEIGHT_ATTRIBUTE]: size.heightMm };
  return (
    <div id="label-sheet" className="vk-label-sheet" {...attributes}>
      {queue.flatMap((entry) =>
        Array.from({ length: entry.quantity }, (_, copy) => (
          <Label key={`${entry.variant.variantId}-${copy}`} entry={entry} template={template} currency={currency} />
        )),
      )}
    </div>
  );
}

function Label({ entry, template, currency }: { entry: QueueEntry; template: LabelTemplate; currency: string }) {
  const { config } = template;
  const size = drawnSize(template);
  const resolved = resolveBarcode(selectedCode(entry), effectiveSymbology(entry, template));
  const image = resolved.ok ? labelBarcodeImage(resolved.symbology, resolved.text, template.barcodeHeightMm) : null;
  const variant = entry.variant;
  const options = optionsText(variant);
  return (
    <article
      className={cx("vk-label", `vk-label--${config.alignment}`)}
      style={{ width: `${size.widthMm}mm`, height: `${size.heightMm}mm` }}
      aria-label={`Etiqueta ${variant.productName}`}
    >
      {config.showLogo ? (
        // The application's mark, drawn as text: a module cannot reach the shell's image assets.
        <span className="vk-label__logo" role="img" aria-label="VESKAR">
          VESKAR
        </span>
      ) : null}
      {resolved.ok && image ? (
        <img
          className="vk-label__bars"
          src={image}
          alt={`Código de barras ${resolved.text}`}
          style={{ height: `${template.barcodeHeightMm}mm` }}
        />
      ) : (
        <p className="vk-label__problem">{resolved.ok ? "" : resolved.message}</p>
      )}
      {config.showHumanReadableCode && resolved.ok ? <p className="vk-label__code">{resolved.text}</p> : null}
      {config.showProductName ? (
        <p className="vk-label__name" style={{ WebkitLineClamp: config.productNameMaxLines }}>
          {variant.productName}
        </p>
      ) : null}
      {config.showVariant && shownVariantName(variant) !== "" ? <p className="vk-label__variant">{shownVariantName(variant)}</p> : null}
      {config.showOptions && options ? <p className="vk-label__options">{options}</p> : null}
      {config.showBrand && variant.brandName ? <p className="vk-label__brand">{variant.brandName}</p> : null}
      {config.showPrice ? (
        <p className="vk-label__price" style={{ fontSize: `${config.priceFontSizePt}pt` }}>
          {labelPrice(variant.price, currency)}
        </p>
      ) : null}
      {config.customText ? <p className="vk-label__custom">{config.customText}</p> : null}
    </article>
  );
}
