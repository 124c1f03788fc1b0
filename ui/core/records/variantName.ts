// The service titles a simple product's only variant "Default"; people see the
// product's own name instead of that word.
export const DEFAULT_VARIANT_TITLE = "Default";

export const isDefaultVariantTitle = (title: string): boolean => title === DEFAULT_VARIANT_TITLE;

/** The variant's title, or the product's name for a simple product's only variant. */
export const variantTitleOrProduct = (title: string, productName: string): string => (isDefaultVariantTitle(title) ? productName : title);

/** "<product> · <variant>", or the product alone when its only variant is "Default". */
export const productAndVariant = (productName: string, variantTitle: string): string =>
  isDefaultVariantTitle(variantTitle) ? productName : `${productName} · ${variantTitle}`;
