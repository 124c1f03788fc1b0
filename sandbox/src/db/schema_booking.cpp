/*
 * Sets up the appointment book: bookable services, settings per branch, providers with their hours
 * and blocks, and appointments with their services, payments and status events. The SQL sits in
 * one string that createSchema reaches through createBookingSchema. An appointment stores its own
 * span and the held one: with buffers of 5 and 10 minutes, a visit from 10:00 to 10:30 holds 09:55
 * to 10:40. The index on provider_id and held_from_ms narrows an overlap search to one provider.
 * Weekly hours are in minutes, so 09:30 is 570.
 */
#include "db/schema.h"

namespace veskar::db {

namespace {
// Times of day are minutes after local midnight; instants are UTC milliseconds. An
// appointment keeps the span it holds (its buffers included), so overlap checks read one row.
constexpr const char* kBookingSchema = R"SQL(
CREATE TABLE IF NOT EXISTS booking_services(variant_id TEXT PRIMARY KEY, org_id TEXT NOT NULL,
  booking_enabled INTEGER NOT NULL, duration_minutes INTEGER NOT NULL, buffer_before INTEGER NOT NULL,
  buffer_after INTEGER NOT NULL, default_deposit INTEGER, status TEXT NOT NULL, updated_at TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS booking_settings(org_id TEXT NOT NULL, branch_id TEXT NOT NULL, slot_interval INTEGER NOT NULL,
  lead_time INTEGER NOT NULL, max_advance_days INTEGER NOT NULL, allow_walk_ins INTEGER NOT NULL,
  cancellation_policy TEXT, updated_at TEXT NOT NULL, PRIMARY KEY(org_id, branch_id));
CREATE TABLE IF NOT EXISTS providers(seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE, org_id TEXT NOT NULL,
  display_name TEXT NOT NULL, linked_user_id TEXT, phone TEXT, email TEXT, status TEXT NOT NULL, color TEXT,
  created_at TEXT NOT NULL, updated_at TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS provider_branches(provider_id TEXT NOT NULL, branch_id TEXT NOT NULL,
  PRIMARY KEY(provider_id, branch_id));
CREATE TABLE IF NOT EXISTS provider_services(provider_id TEXT NOT NULL, variant_id TEXT NOT NULL,
  custom_duration INTEGER, PRIMARY KEY(provider_id, variant_id));
CREATE TABLE IF NOT EXISTS provider_hours(provider_id TEXT NOT NULL, branch_id TEXT NOT NULL, weekday INTEGER NOT NULL,
  starts_min INTEGER NOT NULL, ends_min INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS provider_hours_provider ON provider_hours(provider_id, branch_id, weekday);
CREATE TABLE IF NOT EXISTS provider_blocks(id TEXT PRIMARY KEY, provider_id TEXT NOT NULL, branch_id TEXT NOT NULL,
  starts_ms INTEGER NOT NULL, ends_ms INTEGER NOT NULL, type TEXT NOT NULL, reason TEXT, created_at TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS appointments(seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE,
  org_id TEXT NOT NULL, branch_id TEXT NOT NULL, provider_id TEXT NOT NULL, customer_id TEXT, customer_name TEXT NOT NULL,
  walk_in_phone TEXT, starts_ms INTEGER NOT NULL, ends_ms INTEGER NOT NULL, held_from_ms INTEGER NOT NULL,
  held_to_ms INTEGER NOT NULL, timezone TEXT NOT NULL, status TEXT NOT NULL, price_list_id TEXT NOT NULL,
  total INTEGER NOT NULL, notes TEXT, internal_notes TEXT, source TEXT NOT NULL, sale_id TEXT,
  created_at TEXT NOT NULL, updated_at TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS appointments_agenda ON appointments(org_id, branch_id, starts_ms);
CREATE INDEX IF NOT EXISTS appointments_provider ON appointments(provider_id, held_from_ms);
CREATE TABLE IF NOT EXISTS appointment_services(id TEXT PRIMARY KEY, appointment_id TEXT NOT NULL,
  position INTEGER NOT NULL, variant_id TEXT NOT NULL, service_name TEXT NOT NULL, duration_minutes INTEGER NOT NULL,
  unit_price INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS appointment_payments(seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE,
  appointment_id TEXT NOT NULL, org_id TEXT NOT NULL, method TEXT NOT NULL, amount INTEGER NOT NULL, reference TEXT,
  cash_session_id TEXT, user_id TEXT NOT NULL, created_at TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS appointment_events(seq INTEGER PRIMARY KEY AUTOINCREMENT, appointment_id TEXT NOT NULL,
  from_status TEXT, to_status TEXT NOT NULL, reason TEXT, user_id TEXT NOT NULL, created_at TEXT NOT NULL);
)SQL";

}  // namespace

// Running it again changes nothing, as each statement has IF NOT EXISTS. With no REFERENCES in the
// text, a row naming an unknown provider or customer is accepted, so the writing code must check
// ids itself. provider_hours has no unique key: a weekday can have several rows, such as 540 to
// 780 and 900 to 1140 for a day with a break, and saving hours again without deleting the old rows
// would double them.
void createBookingSchema(Connection& c) { c.exec(kBookingSchema); }

}  // namespace veskar::db
