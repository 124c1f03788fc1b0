// The drawer's content unmounts when it closes; the conversation on screen is kept here per
// organization, branch and user until the page goes, so reopening the drawer resumes it.
import type { ProductDraft } from "../../core/records/help";
import type { ChatMessage } from "./conversation";
import { initialImport, type ImportState } from "./productImport";

export interface PanelMemory {
  messages: ChatMessage[];
  conversationId: string | null;
  draft: ProductDraft | null;
  importShown: boolean;
  /** The last migration intent this drawer has seen. */
  seenIntent: number;
  /** The product import under review, with its file, so closing the drawer loses none of it. */
  products: ImportState;
}

const kept = new Map<string, PanelMemory>();

export function panelMemory(key: string): PanelMemory {
  let memory = kept.get(key);
  if (!memory) {
    memory = { messages: [], conversationId: null, draft: null, importShown: false, seenIntent: 0, products: initialImport() };
    kept.set(key, memory);
  }
  return memory;
}
