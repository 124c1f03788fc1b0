/*
 * Creates the tables for help conversations and their messages, product drafts and support
 * tickets. Messages hang from a conversation by id and are indexed by seq, so they can be read in
 * the order they were added. help_asked records which conversation a client message id went to,
 * per organization and user, so a repeat can be traced without knowing the conversation.
 */
#include "db/schema.h"

namespace veskar::db {

namespace {
// Conversations belong to one user in one branch; a question is kept once per client message id,
// so a resent question finds its stored answer instead of being asked again.
constexpr const char* kHelpSchema = R"SQL(
CREATE TABLE IF NOT EXISTS help_conversations(seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE,
  org_id TEXT NOT NULL, branch_id TEXT NOT NULL, user_id TEXT NOT NULL, title TEXT NOT NULL, created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS help_conversations_owner ON help_conversations(org_id, branch_id, user_id, updated_at);
CREATE TABLE IF NOT EXISTS help_messages(seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE,
  conversation_id TEXT NOT NULL, role TEXT NOT NULL, content TEXT NOT NULL, client_message_id TEXT,
  status TEXT NOT NULL, display_data TEXT, reply TEXT, created_at TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS help_messages_conversation ON help_messages(conversation_id, seq);
CREATE UNIQUE INDEX IF NOT EXISTS help_messages_client ON help_messages(conversation_id, client_message_id);
CREATE TABLE IF NOT EXISTS help_asked(org_id TEXT NOT NULL, user_id TEXT NOT NULL, client_message_id TEXT NOT NULL,
  conversation_id TEXT NOT NULL, PRIMARY KEY(org_id, user_id, client_message_id));
CREATE TABLE IF NOT EXISTS help_product_drafts(token TEXT PRIMARY KEY, org_id TEXT NOT NULL, user_id TEXT NOT NULL,
  branch_id TEXT NOT NULL, draft TEXT NOT NULL, expires_at INTEGER NOT NULL, product_id TEXT);
CREATE TABLE IF NOT EXISTS support_tickets(seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE,
  org_id TEXT NOT NULL, user_id TEXT NOT NULL, subject TEXT NOT NULL, category TEXT NOT NULL, message TEXT NOT NULL,
  status TEXT NOT NULL, resolution TEXT, created_at TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS support_tickets_owner ON support_tickets(org_id, user_id, seq);
)SQL";
}  // namespace

// Running it again keeps stored rows. The unique index on client_message_id doesn't limit messages
// that have none, because SQLite treats NULLs as distinct: a conversation may hold many such rows,
// but each non-null id only once.
void createHelpSchema(Connection& c) { c.exec(kHelpSchema); }

}  // namespace veskar::db
