#pragma once
// The content of one CFDI 4.0 as the stand-in issues it, and its two renderings: the XML
// and a printable PDF. The stand-in stamps nothing: every document says it is a demonstration.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "domain/cfdi_amounts.h"

namespace veskar::domain::cfdi {

struct Party {
  std::string rfc;
  std::string name;
  std::string regime;
  std::string postalCode;
  std::string use;  // receiver only
};

struct Tax {
  bool exempt = false;
  long rateMillionths = 0;  // "Tasa" when not exempt
};

struct Concept {
  std::string productServiceCode;  // ClaveProdServ
  std::string unitCode;            // ClaveUnidad
  std::string unitName;
  std::string description;
  dec::Fixed quantity = 0;
  std::string taxObject;  // ObjetoImp; "01" carries no taxes
  std::optional<Tax> tax;
};

struct Document {
  std::string fiscalUuid;
  std::string series;
  std::string folio;
  std::string issuedAt;  // local time of the issuer, "2026-12-15T10:31:00"
  std::string paymentForm;
  std::string paymentMethod;
  std::string currency = "MXN";
  Party issuer;
  Party receiver;
  std::vector<Concept> concepts;
  DocumentAmounts amounts;
  std::string seal;  // a digest in place of the issuer's seal
};

// The document's content as stored, and back.
nlohmann::json toJson(const Document& d);
Document fromJson(const nlohmann::json& j);

// The SAT's payment form for a sale payment method (cash, card, bank_transfer, ...).
std::string paymentFormOf(const std::string& method);

// CFDI 4.0 XML, UTF-8, with the fiscal folio in a TimbreFiscalDigital that names it a demonstration.
std::string toXml(const Document& d);
// The SAT's verification address of the document, as the QR code carries it.
std::string verificationUrl(const Document& d);
// One printable page per document (more when the concepts need it); "CANCELADO" across it when cancelled.
std::string toPdf(const Document& d, bool cancelled);

}  // namespace veskar::domain::cfdi
