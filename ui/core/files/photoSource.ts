// Photos served over plain HTTP on the loopback (the local stand-in) cannot be
// shown by the window: its policy allows images only from itself, asset:,
// data: and https:. They are fetched through the host's HTTP service instead
// and shown as data: URLs, kept in a small cache so a photo is fetched once.
import { useEffect, useState } from "react";
import { bytesToBase64 } from "../base64";
import { isDesktopHost } from "../host";
import { hostFetch } from "../http";

const CACHE_LIMIT = 60;
const cache = new Map<string, Promise<string>>();

/** Whether the window can show the URL as it is. */
export const shownDirectly = (url: string): boolean => !/^http:\/\//i.test(url);

type Fetcher = (url: string) => Promise<Response>;

/** The URL the window can show: the same URL, or the photo as a data: URL fetched with `fetcher`. */
export function displayablePhoto(url: string, fetcher: Fetcher): Promise<string> {
  if (shownDirectly(url)) return Promise.resolve(url);
  const known = cache.get(url);
  if (known) {
    // Most recently used last, so the oldest goes first when the cache is full.
    cache.delete(url);
    cache.set(url, known);
    return known;
  }
  const loading = fetcher(url).then(async (reply) => {
    if (!reply.ok) throw new Error(`HTTP ${reply.status}`);
    const type = reply.headers.get("content-type") ?? "application/octet-stream";
    const bytes = new Uint8Array(await reply.arrayBuffer());
    return `data:${type};base64,${bytesToBase64(bytes)}`;
  });
  cache.set(url, loading);
  loading.catch(() => cache.delete(url));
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
export function usePhotoSource(url: string | null | undefined): string | null {
  const direct = !url || shownDirectly(url) || !isDesktopHost();
  const [fetched, setFetched] = useState<{ url: string; src: string | null } | null>(null);
  useEffect(() => {
    if (direct || !url) return;
    let live = true;
    displayablePhoto(url, (target) => hostFetch(target)).then(
      (src) => live && setFetched({ url, src }),
      () => live && setFetched({ url, src: null }),
    );
    return () => {
      live = false;
    };
  }, [url, direct]);
  if (!url) return null;
  if (direct) return url;
  return fetched?.url === url ? fetched.src : null;
}
