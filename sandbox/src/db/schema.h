#pragma once
#include "db/db.h"

namespace veskar::db {
// Creates every table when missing. Amounts and quantities are stored as integers
// of ten-thousandths; JSON columns hold nested parts that are only read whole.
void createSchema(Connection& c);
void createIntegrationsSchema(Connection& c);
// Drops every table (used by --reset before seeding again).
void dropSchema(Connection& c);
// Providers, working hours, bookable services and appointments.
void createBookingSchema(Connection& c);
// Label templates.
void createLabelSchema(Connection& c);
// Invoicing: configuration, fiscal profiles, SAT catalogs and fiscal documents.
void createFiscalSchema(Connection& c);
// Transfers, stock counts, stock policies and lots.
void createInventorySchema(Connection& c);
// Automatic offers, automatic price-list rules and their targets.
void createPromotionsSchema(Connection& c);
// Uploaded product photos and each product's ordered photo list.
void createProductPhotoSchema(Connection& c);
// Report figures kept beside the sales (filled by triggers).
void createReportsSchema(Connection& c);
// Suppliers, purchase orders, their receipts and payments.
void createPurchasesSchema(Connection& c);
// Web shop settings, collection descriptions and web orders.
void createShopSchema(Connection& c);
// The public web site: draft, published versions and banners.
void createSiteSchema(Connection& c);
// Indexes of the counter's lookups and the lists at scale.
void createListIndexes(Connection& c);
// The counter's lookup keys of the catalog (filled by triggers).
void createPosSearchSchema(Connection& c);
// Assistant conversations, product drafts and support tickets.
void createHelpSchema(Connection& c);
}  // namespace veskar::db
