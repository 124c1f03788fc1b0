// The banner dialog's fields and the body they become.
import { validateInput } from "../../core/records/common";
import { SiteBannerInput, type SiteBanner } from "./model/draft";

export interface BannerFields {
  title: string;
  shortDescription: string;
  imageUrl: string;
  imageKey: string | null;
  ctaLabel: string;
  ctaDestination: string;
  isActive: boolean;
  startsAt: string; // local "YYYY-MM-DDTHH:mm", or empty
  endsAt: string;
}

const localInput = (iso: string | null | undefined): string => {
  if (!iso) return "";
  const date = new Date(iso);
  const pad = (n: number) => String(n).padStart(2, "0");
  return `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}T${pad(date.getHours())}:${pad(date.getMinutes())}`;
};

export const bannerFields = (banner: SiteBanner | null): BannerFields => ({
  title: banner?.title ?? "",
  shortDescription: banner?.shortDescription ?? "",
  imageUrl: banner?.imageUrl ?? "",
  imageKey: null,
  ctaLabel: banner?.ctaLabel ?? "",
  ctaDestination: banner?.ctaDestination ?? "",
  isActive: banner?.isActive ?? true,
  startsAt: localInput(banner?.startsAt),
  endsAt: localInput(banner?.endsAt),
});

const orNull = (text: string): string | null => (text.trim() === "" ? null : text.trim());
const isoOrNull = (local: string): string | null => (local === "" ? null : new Date(local).toISOString());

/** The checked body of a banner; a broken rule throws the refusal with its Spanish message. */
export function bannerBody(fields: BannerFields, banner: SiteBanner | null, count: number) {
  return validateInput(SiteBannerInput, {
    promotionId: banner?.promotionId ?? null,
    title: fields.title,
    shortDescription: orNull(fields.shortDescription),
    imageUrl: fields.imageUrl === "" ? null : (fields.imageKey ?? fields.imageUrl),
    ctaLabel: orNull(fields.ctaLabel),
    ctaDestination: orNull(fields.ctaDestination),
    isActive: fields.isActive,
    startsAt: isoOrNull(fields.startsAt),
    endsAt: isoOrNull(fields.endsAt),
    sortOrder: banner?.sortOrder ?? Math.min(count, 9999),
  });
}

/** The banner as listed, sent back with one change. */
export const bannerAsInput = (banner: SiteBanner) =>
  validateInput(SiteBannerInput, {
    promotionId: banner.promotionId ?? null,
    title: banner.title,
    shortDescription: banner.shortDescription,
    imageUrl: banner.imageUrl ?? null,
    ctaLabel: banner.ctaLabel,
    ctaDestination: banner.ctaDestination ?? null,
    isActive: banner.isActive,
    startsAt: banner.startsAt ?? null,
    endsAt: banner.endsAt ?? null,
    sortOrder: banner.sortOrder,
  });
