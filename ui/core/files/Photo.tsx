// An <img> for a product photo that may live on the loopback stand-in: see photoSource.ts.
import type { ImgHTMLAttributes, ReactNode } from "react";
import { usePhotoSource } from "./photoSource";

export interface PhotoProps extends Omit<ImgHTMLAttributes<HTMLImageElement>, "src"> {
  src: string | null | undefined;
  /** Shown while the photo loads through the host, or when it cannot be had. */
  fallback?: ReactNode;
  /** The longest side, in pixels, the photo is kept at when it comes through the host: about twice its shown size. */
  maxSide?: number;
}

export function Photo({ src, fallback = null, maxSide, ...rest }: PhotoProps) {
  const shown = usePhotoSource(src, maxSide);
  return shown ? <img src={shown} {...rest} /> : <>{fallback}</>;
}
