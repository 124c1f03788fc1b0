import type { ShellApiClient } from "../../core/modules/contract";

/** The operations the assistant's drawer calls. */
export type AssistantClient = Pick<
  ShellApiClient,
  | "askHelp"
  | "listAiConversations"
  | "getAiConversation"
  | "confirmAiProductDraft"
  | "listWarehouses"
  | "analyzeProductImport"
  | "confirmProductImport"
  | "analyzeServiceImport"
  | "confirmServiceImport"
>;
