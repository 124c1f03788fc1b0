// Photos served over plain HTTP on the loopback (the local stand-in) cannot be
// shown by the window: its policy allows images only from itself, asset:,
// data: and https:. They are fetched through the host's HTTP service instead
// and shown as data: URLs, kept in a small cache so a photo is fetched once.
// A photo larger than the caller shows it is scaled down first: a phone
// picture of several megabytes would otherwise stay in the cache as text and
// be decoded at full size for a card a few hundred pixels wide.
import { useEffect, useState } from "react";
import { bytesToBase64 } from "../base64";
import { isDesktopHost } from "../host";
import { hostFetch } from "../http";

const CACHE_LIMIT = 60;
const cache = new Map<string, Promise<string>>();

/** Whether the window can show the URL as it is. */
export const shownDirectly = (url: string): boolean => !/^http:\/\//i.test(url);

type Fetcher = (url: string) => Promise<Response>;

/** Scales a photo down so its longer side is at most `maxSide` pixels; null when it is small enough already or cannot be decoded. */
export type Shrinker = (photo: Blob, maxSide: number) => Promise<Blob | null>;

/** The size that fits `width` × `height` within `maxSide` on the longer side, or null when it fits already. */
export function shrunkSize(width: number, height: number, maxSide: number): { width: number; height: number } | null {
  const longer = Math.max(width, height);
  if (longer <= maxSide || longer === 0) return null;
  const scale = maxSide / longer;
  return { width: Math.max(1, Math.round(width * scale)), height: Math.max(1, Math.round(height * scale)) };
}

/** The window's own shrinker: decode, draw smaller on a canvas, encode (JPEG stays JPEG; anything else PNG, keeping transparency). */
export const canvasShrinker: Shrinker = async (photo, maxSide) => {
  if (typeof createImageBitmap !== "function" || typeof document === "undefined") return null;
  const bitmap = await createImageBitmap(photo);
  try {
    const size = shrunkSize(bitmap.width, bitmap.height, maxSide);
    if (!size) return null;
    const canvas = document.createElement("canvas");
    canvas.width = size.width;
    canvas.height = size.height;
    const context = canvas.getContext("2d");
    if (!context) return null;
    context.drawImage(bitmap, 0, 0, size.width, size.height);
    const type = photo.type === "image/jpeg" ? "image/jpeg" : "image/png";
    return await new Promise<Blob | null>((resolve) => canvas.toBlob(resolve, type, 0.9));
  } finally {
    bitmap.close();
  }
};

async function dataUrl(photo: Blob): Promise<string> {
  const type = photo.type || "application/octet-stream";
  return `data:${type};base64,${bytesToBase64(new Uint8Array(await photo.arrayBuffer()))}`;
}

/**
 * The URL the window can show: the same URL, or the photo as a data: URL
 * fetched with `fetcher`, scaled down to `maxSide` pixels when given.
 */
export function displayablePhoto(url: string, fetcher: Fetcher, maxSide?: number, shrink: Shrinker = canvasShrinker): Promise<string> {
  if (shownDirectly(url)) return Promise.resolve(url);
  const key = maxSide === undefined ? url : `${maxSide} ${url}`;
  const known = cache.get(key);
  if (known) {
    // Most recently used last, so the oldest goes first when the cache is full.
    cache.delete(key);
    cache.set(key, known);
    return known;
  }
  const loading = fetcher(url).then(async (reply) => {
    if (!reply.ok) throw new Error(`HTTP ${reply.status}`);
    const type = reply.headers.get("content-type") ?? "application/octet-stream";
    const photo = new Blob([await reply.arrayBuffer()], { type });
    // A photo that cannot be scaled here is shown as it came.
    const smaller = maxSide === undefined ? null : await shrink(photo, maxSide).catch(() => null);
    return dataUrl(smaller ?? photo);
  });
  cache.set(key, loading);
  loading.catch(() => cache.delete(key));
  while (cache.size > CACHE_LIMIT) cache.delete(cache.keys().next().value as string);
  return loading;
}

/** Forgets every cached photo (tests). */
export const clearPhotoCache = () => cache.clear();

/**
 * The source to give an <img> for a photo URL: the URL itself when the window
 * may load it, else its data: URL once fetched through the host (null while
 * loading or when it failed, so the caller shows its placeholder).
 */
export function usePhotoSource(url: string | null | undefined, maxSide?: number): string | null {
  const direct = !url || shownDirectly(url) || !isDesktopHost();
  const [fetched, setFetched] = useState<{ url: string; src: string | null } | null>(null);
  useEffect(() => {
    if (direct || !url) return;
    let live = true;
    displayablePhoto(url, (target) => hostFetch(target), maxSide).then(
      (src) => live && setFetched({ url, src }),
      () => live && setFetched({ url, src: null }),
    );
    return () => {
      live = false;
    };
  }, [url, direct, maxSide]);
  if (!url) return null;
  if (direct) return url;
  return fetched?.url === url ? fetched.src : null;
}
