// Notices the service publishes to the organization (the notification bell).
import { z } from "zod";
import { Identifier, NonNegativeInteger, parseRecord, Timestamp } from "./common";

export const NewsItem = z.object({
  id: Identifier,
  title: z.string(),
  summary: z.string(),
  content: z.string(),
  kind: z.string(),
  publishedAt: Timestamp.nullable(),
  seenAt: Timestamp.nullable(),
  readAt: Timestamp.nullable(),
});
export type NewsItem = z.infer<typeof NewsItem>;

export const NewsPage = z.object({
  data: z.array(NewsItem),
  unreadCount: NonNegativeInteger,
  nextCursor: Identifier.nullable(),
});
export type NewsPage = z.infer<typeof NewsPage>;

/** Answer of marking a notice seen or read; `claimed` on seen means this client announces it. */
export const NewsClaim = z.object({ claimed: z.boolean() });
export type NewsClaim = z.infer<typeof NewsClaim>;

export const parseNewsItem = (value: unknown): NewsItem => parseRecord(NewsItem, value);
export const parseNewsPage = (value: unknown): NewsPage => parseRecord(NewsPage, value);
export const parseNewsClaim = (value: unknown): NewsClaim => parseRecord(NewsClaim, value);
