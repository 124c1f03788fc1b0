// An <img> for a product photo that may live on the loopback stand-in: see photoSource.ts.
import type { ImgHTMLAttributes, ReactNode } from "react";
import { usePhotoSource } from "./photoSource";

export interface PhotoProps extends Omit<ImgHTMLAttributes<HTMLImageElement>, "src"> {
  src: string | null | undefined;
  /** Shown while the photo loads through the host, or when it cannot be had. */
  fallback?: ReactNode;
}

export function Photo({ src, fallback = null, ...rest }: PhotoProps) {
  const shown = usePhotoSource(src);
  return shown ? <img src={shown} {...rest} /> : <>{fallback}</>;
}
