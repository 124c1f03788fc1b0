// Files the user saves or picks. A download goes through the page (the
// desktop host turns it into its save dialog) under the file name the screen
// gives; a picked file is checked for its type and size before anything is
// read or sent.

export const FILE_TOO_LARGE = (maxMb: string) => `El archivo supera el tamaño máximo de ${maxMb} MB.`;
export const FILE_WRONG_TYPE = (accepted: string) => `Tipo de archivo no permitido. Usa ${accepted}.`;
export const FILE_EMPTY = "El archivo está vacío.";

export interface FileRule {
  /** Extensions accepted, lower case with the dot (".xlsx", ".csv"). */
  extensions: readonly string[];
  /** MIME types accepted besides the extensions (some systems give none). */
  mimeTypes?: readonly string[];
  maxBytes: number;
}

/** The Spanish reason a picked file is refused, or null when it may be used. */
export function pickedFileProblem(file: Pick<File, "name" | "size" | "type">, rule: FileRule): string | null {
  const name = file.name.toLowerCase();
  const extensionOk = rule.extensions.some((extension) => name.endsWith(extension));
  const mimeOk = file.type !== "" && (rule.mimeTypes ?? []).includes(file.type);
  if (!extensionOk && !mimeOk) return FILE_WRONG_TYPE(rule.extensions.join(", "));
  if (file.size === 0) return FILE_EMPTY;
  if (file.size > rule.maxBytes) return FILE_TOO_LARGE(trimmedMegabytes(rule.maxBytes));
  return null;
}

function trimmedMegabytes(bytes: number): string {
  return (bytes / (1024 * 1024)).toFixed(1).replace(/\.0$/, "");
}

/** The `accept` attribute of a file input for the rule. */
export function acceptAttribute(rule: FileRule): string {
  return [...rule.extensions, ...(rule.mimeTypes ?? [])].join(",");
}

/** Only the last path part of a name, without characters no file system accepts. */
export function safeFileName(name: string): string {
  const base = name.split(/[\\/]/).pop() ?? "";
  // eslint-disable-next-line no-control-regex -- control characters are exactly what must go
  const cleaned = base.replace(/[\u0000-\u001f<>:"|?*]/g, "_").trim();
  return cleaned === "" || cleaned === "." || cleaned === ".." ? "archivo" : cleaned;
}

/** Saves bytes under a file name through the page's download, which the desktop host shows as its save dialog. */
export function saveFile(content: Blob, fileName: string, doc: Document = document): void {
  const url = URL.createObjectURL(content);
  const link = doc.createElement("a");
  link.href = url;
  link.download = safeFileName(fileName);
  link.rel = "noopener";
  link.style.display = "none";
  doc.body.appendChild(link);
  try {
    link.click();
  } finally {
    link.remove();
    // The download has its own copy once started; release the page's.
    setTimeout(() => URL.revokeObjectURL(url), 60_000);
  }
}
