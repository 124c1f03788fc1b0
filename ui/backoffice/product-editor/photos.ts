// The photos picked in the editor: types, sizes and how many.
export const PHOTO_TYPES = ["image/jpeg", "image/png", "image/webp"] as const;
export const PHOTO_MAX_BYTES = 12_582_912;
export const PHOTO_MAX_COUNT = 12;
export const PHOTO_HINT = "JPG, PNG o WebP · hasta 12 fotos de 12 MB. La primera es la principal. Guarda para aplicar los cambios.";

/** Why a pick is refused as a whole, or null when every file may be added. */
export function photoPickProblem(files: readonly Pick<File, "type" | "size">[], current: number): string | null {
  if (current + files.length > PHOTO_MAX_COUNT) return "Puedes guardar hasta 12 fotos por producto.";
  if (files.some((file) => !(PHOTO_TYPES as readonly string[]).includes(file.type) || file.size > PHOTO_MAX_BYTES))
    return "Usa fotos JPG, PNG o WebP de 12 MB o menos.";
  return null;
}

/** Moves the photo to the front (the main photo). */
export const makeMain = <T extends { localId: string }>(photos: readonly T[], localId: string): T[] => {
  const photo = photos.find((candidate) => candidate.localId === localId);
  return photo ? [photo, ...photos.filter((candidate) => candidate !== photo)] : [...photos];
};

/**
 * A picked photo as a data: URL for its preview. The window's content policy
 * shows images from data: URLs but not from blob: URLs, so an object URL
 * would leave the preview empty.
 */
export const previewOf = (file: Blob): Promise<string> =>
  new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => (typeof reader.result === "string" ? resolve(reader.result) : reject(new Error("Sin vista previa")));
    reader.onerror = () => reject(reader.error ?? new Error("Sin vista previa"));
    reader.readAsDataURL(file);
  });
