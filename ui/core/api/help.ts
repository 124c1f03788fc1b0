// Assistant conversations, notices (news) and support tickets.
import { Product } from "../records/products";
import { NewsClaim, NewsPage } from "../records/news";
import { asGiven, org, path, query, reply, verbs, type Transport } from "./transport";
import type { JsonBody } from "./types";

export interface HelpHistoryEntry {
  role: string;
  content: string;
}

// The assistant only needs the recent turns; older ones would grow every request.
const HISTORY_SENT = 6;

export function helpOperations(t: Transport) {
  const { get, post } = verbs(t);
  const data = reply.dataUnchecked();
  const cursorOnly = (name: string, value: string | null | undefined) => (value ? [[name, value] as [string, string]] : []);
  return {
    listAiConversations: (organizationId: string, branchId: string, cursor?: string | null): Promise<unknown> =>
      get(path`${org(organizationId)}/help/conversations` + query([["branchId", branchId], ...cursorOnly("cursor", cursor)]), data),
    getAiConversation: (organizationId: string, branchId: string, conversationId: string, before?: string | null): Promise<unknown> =>
      get(
        path`${org(organizationId)}/help/conversations/${conversationId}` +
          query([["branchId", branchId], ...cursorOnly("before", before)]),
        data,
      ),
    askHelp: (
      organizationId: string,
      question: string,
      history: HelpHistoryEntry[],
      branchId: string,
      extra?: JsonBody,
    ): Promise<unknown> =>
      post(
        path`${org(organizationId)}/help/ask`,
        data,
        asGiven({ question, history: extra === undefined ? history.slice(-HISTORY_SENT) : [], branchId, ...extra }),
      ),
    confirmAiProductDraft: (organizationId: string, confirmationToken: string, warehouseId?: string | null): Promise<Product> =>
      post(
        path`${org(organizationId)}/help/product-drafts/confirm`,
        reply.data(Product),
        asGiven(warehouseId ? { confirmationToken, warehouseId } : { confirmationToken }),
      ),
    getNewsFeed: (organizationId: string, cursor?: string | null): Promise<NewsPage> =>
      get(path`${org(organizationId)}/news` + query([["limit", 25], ...cursorOnly("cursor", cursor)]), reply.body(NewsPage)),
    markNewsSeen: (organizationId: string, newsId: string): Promise<NewsClaim> =>
      post(path`${org(organizationId)}/news/${newsId}/seen`, reply.data(NewsClaim), asGiven({})),
    markNewsRead: (organizationId: string, newsId: string): Promise<NewsClaim> =>
      post(path`${org(organizationId)}/news/${newsId}/read`, reply.data(NewsClaim), asGiven({})),
    listNews: (organizationId: string): Promise<unknown> => get(path`${org(organizationId)}/news`, data),
    listSupportTickets: (organizationId: string): Promise<unknown> => get(path`${org(organizationId)}/support`, data),
    createSupportTicket: (organizationId: string, input: { subject: string; category: string; message: string }): Promise<unknown> =>
      post(path`${org(organizationId)}/support`, data, asGiven(input)),
  };
}
