// The business's public web site: draft, publication, banners, media, preview.
import { asGiven, multipart, org, path, query, reply, verbs, type Transport } from "./transport";
import type { JsonBody } from "./types";

export type PublicSiteMediaSlot = "hero" | "banner";

export function publicSiteOperations(t: Transport) {
  const { get, post, put, del } = verbs(t);
  const data = reply.dataUnchecked();
  return {
    getPublicSiteSettings: (organizationId: string): Promise<unknown> => get(path`${org(organizationId)}/public-site`, data),
    savePublicSiteDraft: (organizationId: string, input: JsonBody): Promise<unknown> =>
      put(path`${org(organizationId)}/public-site/draft`, data, asGiven(input)),
    publishPublicSite: (organizationId: string, input?: JsonBody): Promise<unknown> =>
      post(path`${org(organizationId)}/public-site/publish`, data, input === undefined ? undefined : asGiven(input)),
    listPublicSiteBanners: (organizationId: string): Promise<unknown[]> =>
      get(path`${org(organizationId)}/public-site/banners`, reply.dataArrayUnchecked()),
    createPublicSiteBanner: (organizationId: string, input: JsonBody): Promise<unknown> =>
      post(path`${org(organizationId)}/public-site/banners`, data, asGiven(input)),
    updatePublicSiteBanner: (organizationId: string, bannerId: string, input: JsonBody): Promise<unknown> =>
      put(path`${org(organizationId)}/public-site/banners/${bannerId}`, data, asGiven(input)),
    deletePublicSiteBanner: (organizationId: string, bannerId: string): Promise<void> =>
      del(path`${org(organizationId)}/public-site/banners/${bannerId}`, reply.none()),
    uploadPublicSiteMedia: (organizationId: string, slot: PublicSiteMediaSlot, file: Blob): Promise<unknown> =>
      post(path`${org(organizationId)}/public-site/${slot}/media`, reply.bodyUnchecked(), multipart([["file", file]])),
    getPublicSitePreview: (slug: string, previewToken: string): Promise<unknown> =>
      get(path`/public/site/${slug}` + query([["preview_token", previewToken]]), reply.bodyUnchecked()),
  };
}
