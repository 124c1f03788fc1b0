/*
 * Turns one Document into CFDI XML text, into JSON and back, and into the address of the SAT's
 * verification page. toXml reads the cents already worked out in d.amounts and adds only the tax
 * summary, which it gathers while writing the concepts. d.concepts and d.amounts.concepts are
 * parallel lists joined by index, so they must have the same length and order. toJson leaves the
 * document totals out, and fromJson sums them again from the stored line amounts.
 */
#include <pugixml.hpp>
#include <sstream>

#include "domain/cfdi_document.h"

namespace veskar::domain::cfdi {

using nlohmann::json;

namespace {

// Written twice by toXml, as an XML comment before the root and as the stamp's Leyenda. XML
// forbids two hyphens in a row inside a comment, so the wording must not contain them.
constexpr const char* kDemoLegend =
    "Documento de demostración: no fue timbrado por un proveedor de certificación autorizado y no tiene validez "
    "fiscal.";

// Six decimals, as the SAT writes quantities, unit values and rates.
std::string sixDecimals(__int128 millionths) {
  // The sign comes off first because % on a negative number gives a negative remainder, whose
  // minus would land inside the decimals. -500000 gives "-0.500000".
  bool negative = millionths < 0;
  if (negative) millionths = -millionths;
  std::string frac = std::to_string(static_cast<long long>(millionths % 1000000));
  // Restores the leading zeros that to_string drops: 50000 millionths becomes "050000". The
  // remainder has at most six digits, so the subtraction cannot wrap.
  frac.insert(0, 6 - frac.size(), '0');
  return (negative ? "-" : "") + std::to_string(static_cast<long long>(millionths / 1000000)) + "." + frac;
}

// Quantities count ten-thousandths, so times 100 gives millionths: 1.5 is held as 15000 and comes
// out as "1.500000".
std::string quantityText(dec::Fixed q) { return sixDecimals(static_cast<__int128>(q) * 100); }

// Importe / Cantidad, half up at six decimals.
std::string unitValue(Cents amount, dec::Fixed quantity) {
  // A zero or negative quantity yields "0.000000" instead of a division by zero.
  if (quantity <= 0) return sixDecimals(0);
  // For 100.00 over 3 units, amount is 10000 and quantity 30000, so num is 10^12 and the result
  // 33333333, written "33.333333". In 64 bits the product would overflow from about 9.2 * 10^10
  // cents.
  __int128 num = static_cast<__int128>(amount) * 10000 * 10000;  // cents → millionths, over ten-thousandths
  // Both sides are doubled so that half the divisor is added exactly, even when quantity is odd.
  return sixDecimals((2 * num + quantity) / (2 * static_cast<__int128>(quantity)));
}

// Tax at the rate over the base, in cents, for lines whose tax the sale does not name.
struct Transfer {
  // The exempt flag and the rate together are the key by which toXml groups its summary.
  Tax tax;
  Cents base = 0;
  Cents amount = 0;
};

// Serves both a single concept and the document summary, so the two lists keep the same shape. The
// temporary strings may die after each statement because pugixml copies attribute values.
void writeTransfer(pugi::xml_node parent, const Transfer& t) {
  pugi::xml_node n = parent.append_child("cfdi:Traslado");
  n.append_attribute("Base") = centsText(t.base).c_str();
  n.append_attribute("Impuesto") = "002";
  n.append_attribute("TipoFactor") = t.tax.exempt ? "Exento" : "Tasa";
  // An exempt transfer carries its base only. A 0% rate is not exempt and still writes a rate and
  // an amount.
  if (!t.tax.exempt) {
    n.append_attribute("TasaOCuota") = sixDecimals(t.tax.rateMillionths).c_str();
    n.append_attribute("Importe") = centsText(t.amount).c_str();
  }
}

}  // namespace

// Unlisted methods fall to "99", which the fiscal catalog's paymentForms describes as "Por
// definir".
std::string paymentFormOf(const std::string& method) {
  if (method == "cash") return "01";
  if (method == "bank_transfer") return "03";
  if (method == "card") return "04";
  return "99";
}

// Builds the tree in output order, since pugixml writes nodes and attributes as they were appended
// and the CFDI schema fixes the sequence of the child elements. The seal, fiscal UUID and amounts
// must already be set on the document.
std::string toXml(const Document& d) {
  pugi::xml_document doc;
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  // Must agree with the encoding given to doc.save at the end, or readers would misread the
  // accented text.
  decl.append_attribute("encoding") = "UTF-8";
  doc.append_child(pugi::node_comment).set_value((std::string(" ") + kDemoLegend + " ").c_str());

  pugi::xml_node c = doc.append_child("cfdi:Comprobante");
  // pugixml treats prefixes as plain text, so each namespace used below has to be declared by
  // hand.
  c.append_attribute("xmlns:cfdi") = "http://www.sat.gob.mx/cfd/4";
  c.append_attribute("xmlns:xsi") = "http://www.w3.org/2001/XMLSchema-instance";
  c.append_attribute("xmlns:tfd") = "http://www.sat.gob.mx/TimbreFiscalDigital";
  // Holds pairs separated by spaces: a namespace, then the place of its schema.
  c.append_attribute("xsi:schemaLocation") =
      "http://www.sat.gob.mx/cfd/4 http://www.sat.gob.mx/sitio_internet/cfd/4/cfdv40.xsd "
      "http://www.sat.gob.mx/TimbreFiscalDigital "
      "http://www.sat.gob.mx/sitio_internet/cfd/TimbreFiscalDigital/TimbreFiscalDigitalv11.xsd";
  c.append_attribute("Version") = "4.0";
  c.append_attribute("Serie") = d.series.c_str();
  c.append_attribute("Folio") = d.folio.c_str();
  c.append_attribute("Fecha") = d.issuedAt.c_str();
  c.append_attribute("Sello") = d.seal.c_str();
  c.append_attribute("FormaPago") = d.paymentForm.c_str();
  c.append_attribute("NoCertificado") = "00000000000000000000";
  c.append_attribute("Certificado") = "";
  c.append_attribute("SubTotal") = centsText(d.amounts.subtotal).c_str();
  // The attribute is left out when there is no discount. Concepts follow the same rule below.
  if (d.amounts.discount > 0) c.append_attribute("Descuento") = centsText(d.amounts.discount).c_str();
  c.append_attribute("Moneda") = d.currency.c_str();
  c.append_attribute("Total") = centsText(d.amounts.total).c_str();
  c.append_attribute("TipoDeComprobante") = "I";
  c.append_attribute("Exportacion") = "01";
  c.append_attribute("MetodoPago") = d.paymentMethod.c_str();
  c.append_attribute("LugarExpedicion") = d.issuer.postalCode.c_str();

  pugi::xml_node issuer = c.append_child("cfdi:Emisor");
  issuer.append_attribute("Rfc") = d.issuer.rfc.c_str();
  issuer.append_attribute("Nombre") = d.issuer.name.c_str();
  issuer.append_attribute("RegimenFiscal") = d.issuer.regime.c_str();
  pugi::xml_node receiver = c.append_child("cfdi:Receptor");
  receiver.append_attribute("Rfc") = d.receiver.rfc.c_str();
  receiver.append_attribute("Nombre") = d.receiver.name.c_str();
  receiver.append_attribute("DomicilioFiscalReceptor") = d.receiver.postalCode.c_str();
  receiver.append_attribute("RegimenFiscalReceptor") = d.receiver.regime.c_str();
  receiver.append_attribute("UsoCFDI") = d.receiver.use.c_str();

  // Holds one entry per distinct exempt flag and rate, in the order the concepts first use them.
  std::vector<Transfer> summary;
  pugi::xml_node concepts = c.append_child("cfdi:Conceptos");
  for (std::size_t i = 0; i < d.concepts.size(); ++i) {
    const Concept& k = d.concepts[i];
    const ConceptAmounts& a = d.amounts.concepts[i];
    pugi::xml_node n = concepts.append_child("cfdi:Concepto");
    n.append_attribute("ClaveProdServ") = k.productServiceCode.c_str();
    n.append_attribute("Cantidad") = quantityText(k.quantity).c_str();
    n.append_attribute("ClaveUnidad") = k.unitCode.c_str();
    n.append_attribute("Unidad") = k.unitName.c_str();
    n.append_attribute("Descripcion") = k.description.c_str();
    // Derived from the line amount before discount, so rounding the unit price cannot change
    // Importe.
    n.append_attribute("ValorUnitario") = unitValue(a.amount, k.quantity).c_str();
    n.append_attribute("Importe") = centsText(a.amount).c_str();
    if (a.discount > 0) n.append_attribute("Descuento") = centsText(a.discount).c_str();
    n.append_attribute("ObjetoImp") = k.taxObject.c_str();
    // A concept without tax gets no Impuestos node and adds nothing to the summary.
    if (!k.tax) continue;
    Transfer t{*k.tax, a.base(), k.tax->exempt ? 0 : a.tax};
    writeTransfer(n.append_child("cfdi:Impuestos").append_child("cfdi:Traslados"), t);
    // Comparing the flag as well as the rate keeps an exempt line apart from a 0% line.
    auto same = std::find_if(summary.begin(), summary.end(), [&](const Transfer& s) {
      return s.tax.exempt == t.tax.exempt && s.tax.rateMillionths == t.tax.rateMillionths;
    });
    if (same == summary.end()) {
      summary.push_back(t);
    } else {
      // Adds up the rounded line figures instead of applying the rate to the summed base, so the
      // summary matches the lines to the cent. Bases of 100.00 and 50.00 with taxes of 16.00 and
      // 8.00 give 150.00 and 24.00.
      same->base += t.base;
      same->amount += t.amount;
    }
  }
  if (!summary.empty()) {
    pugi::xml_node taxes = c.append_child("cfdi:Impuestos");
    Cents transferred = 0;
    // Tracked apart from the sum because lines at 0% need the total attribute although it is zero,
    // while a document with only exempt lines must omit it.
    bool anyRate = false;
    for (const auto& s : summary)
      if (!s.tax.exempt) transferred += s.amount, anyRate = true;
    if (anyRate) taxes.append_attribute("TotalImpuestosTrasladados") = centsText(transferred).c_str();
    pugi::xml_node list = taxes.append_child("cfdi:Traslados");
    for (const auto& s : summary) writeTransfer(list, s);
  }

  pugi::xml_node stamp = c.append_child("cfdi:Complemento").append_child("tfd:TimbreFiscalDigital");
  stamp.append_attribute("Version") = "1.1";
  stamp.append_attribute("UUID") = d.fiscalUuid.c_str();
  stamp.append_attribute("FechaTimbrado") = d.issuedAt.c_str();
  // The SAT's test RFC: no certification provider took part.
  stamp.append_attribute("RfcProvCertif") = "AAA010101AAA";
  stamp.append_attribute("Leyenda") = kDemoLegend;
  // Repeats the Sello of the root, which ties the stamp to this document.
  stamp.append_attribute("SelloCFD") = d.seal.c_str();
  stamp.append_attribute("NoCertificadoSAT") = "00000000000000000000";
  stamp.append_attribute("SelloSAT") = "";

  std::ostringstream out;
  doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
  return out.str();
}

std::string verificationUrl(const Document& d) {
  // Takes the last eight characters of the seal. A shorter seal is used whole, since the
  // subtraction would otherwise wrap.
  std::string fe = d.seal.size() >= 8 ? d.seal.substr(d.seal.size() - 8) : d.seal;
  // The total without non-significant zeros, as the verification service reads it.
  std::string total = centsText(d.amounts.total);
  return "https://verificacfdi.facturaelectronica.sat.gob.mx/default.aspx?id=" + d.fiscalUuid + "&re=" + d.issuer.rfc +
         "&rr=" + d.receiver.rfc + "&tt=" + total + "&fe=" + fe;
}

// Stores quantities, cents and rates as raw integers, so nothing is rounded on the way out or
// back. The key names are a contract with fromJson.
json toJson(const Document& d) {
  auto party = [](const Party& p) {
    return json{{"rfc", p.rfc}, {"name", p.name}, {"regime", p.regime}, {"postalCode", p.postalCode}, {"use", p.use}};
  };
  json concepts = json::array();
  for (std::size_t i = 0; i < d.concepts.size(); ++i) {
    const Concept& k = d.concepts[i];
    const ConceptAmounts& a = d.amounts.concepts[i];
    concepts.push_back({{"productServiceCode", k.productServiceCode},
                        {"unitCode", k.unitCode},
                        {"unitName", k.unitName},
                        {"description", k.description},
                        {"quantity", k.quantity},
                        {"taxObject", k.taxObject},
                        {"tax", k.tax ? json{{"exempt", k.tax->exempt}, {"rate", k.tax->rateMillionths}} : json()},
                        {"amount", a.amount},
                        {"discount", a.discount},
                        {"taxAmount", a.tax}});
  }
  return json{{"fiscalUuid", d.fiscalUuid},
              {"series", d.series},
              {"folio", d.folio},
              {"issuedAt", d.issuedAt},
              {"paymentForm", d.paymentForm},
              {"paymentMethod", d.paymentMethod},
              {"currency", d.currency},
              {"issuer", party(d.issuer)},
              {"receiver", party(d.receiver)},
              {"concepts", concepts},
              {"seal", d.seal}};
}

// Expects each key that toJson writes: reading a missing key of a const json with [] is undefined
// in nlohmann, not an error to catch.
Document fromJson(const json& j) {
  auto party = [](const json& p) { return Party{p["rfc"], p["name"], p["regime"], p["postalCode"], p["use"]}; };
  Document d;
  d.fiscalUuid = j["fiscalUuid"];
  d.series = j["series"];
  d.folio = j["folio"];
  d.issuedAt = j["issuedAt"];
  d.paymentForm = j["paymentForm"];
  d.paymentMethod = j["paymentMethod"];
  d.currency = j["currency"];
  d.issuer = party(j["issuer"]);
  d.receiver = party(j["receiver"]);
  d.seal = j["seal"];
  for (const auto& k : j["concepts"]) {
    // Filled by position, so the order must follow the field order of Concept.
    Concept c{k["productServiceCode"], k["unitCode"],  k["unitName"], k["description"],
              k["quantity"],           k["taxObject"], std::nullopt};
    if (!k["tax"].is_null()) c.tax = Tax{k["tax"]["exempt"], k["tax"]["rate"]};
    d.concepts.push_back(c);
    // Appended in the same pass as the concept, which keeps the two lists aligned by index.
    d.amounts.concepts.push_back({k["amount"], k["discount"], k["taxAmount"]});
  }
  // Relies on the totals of a new Document starting at zero.
  for (const auto& a : d.amounts.concepts) {
    d.amounts.subtotal += a.amount;
    d.amounts.discount += a.discount;
    d.amounts.tax += a.tax;
  }
  // Line amounts are before discount and without tax: 10000 - 1000 + 1440 gives 10440 cents.
  d.amounts.total = d.amounts.subtotal - d.amounts.discount + d.amounts.tax;
  return d;
}

}  // namespace veskar::domain::cfdi
