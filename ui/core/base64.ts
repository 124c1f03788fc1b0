// Byte ⇄ Base64 text for the host channel, which carries JSON only.

const ALPHABET = Uint8Array.from("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/", (c) => c.charCodeAt(0));
/** The character codes of the 64 digits, digit 0 first. */
export const BASE64_DIGITS: ArrayLike<number> = ALPHABET;
const PAD = 61; // "="

// Written out with a table rather than through btoa on a binary string: a
// request body or a photo of a megabyte costs a few milliseconds this way and
// hundreds through the string.
export function bytesToBase64(bytes: Uint8Array): string {
  const out = new Uint8Array(Math.ceil(bytes.length / 3) * 4);
  const code = (sextet: number) => ALPHABET[sextet & 63] ?? PAD;
  let o = 0;
  let i = 0;
  for (; i + 2 < bytes.length; i += 3) {
    const n = ((bytes[i] ?? 0) << 16) | ((bytes[i + 1] ?? 0) << 8) | (bytes[i + 2] ?? 0);
    out[o++] = code(n >> 18);
    out[o++] = code(n >> 12);
    out[o++] = code(n >> 6);
    out[o++] = code(n);
  }
  if (i < bytes.length) {
    const two = i + 1 < bytes.length;
    const n = ((bytes[i] ?? 0) << 16) | ((two ? (bytes[i + 1] ?? 0) : 0) << 8);
    out[o++] = code(n >> 18);
    out[o++] = code(n >> 12);
    out[o++] = two ? code(n >> 6) : PAD;
    out[o++] = PAD;
  }
  // Only ASCII was written, so the decoding is exact.
  return new TextDecoder().decode(out);
}

export function base64ToBytes(text: string): Uint8Array {
  const binary = atob(text);
  const out = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) out[i] = binary.charCodeAt(i);
  return out;
}
