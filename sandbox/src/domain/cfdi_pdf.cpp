// The printable representation of a CFDI: cairo draws a letter page, pango sets the text and
// libqrencode makes the SAT verification code.
#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>
#include <qrencode.h>

#include <memory>
#include <stdexcept>

#include "domain/cfdi_document.h"

namespace veskar::domain::cfdi {

namespace {

// Lays a document out from top to bottom with a running `y`: Page::text answers the height it
// took, and toPdf starts the next block below it. The table of concepts can spill onto further
// pages, each with its header repeated, and the totals and QR code follow the last row. Cairo
// hands the finished bytes to appendBytes, which collects them in the string toPdf returns. The
// small deleter types let unique_ptr release the C handles on every way out, exceptions included.
struct SurfaceFree {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextFree {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
struct ObjectFree {
  void operator()(void* o) const { g_object_unref(o); }
};
struct FontFree {
  void operator()(PangoFontDescription* f) const { pango_font_description_free(f); }
};
struct QrFree {
  void operator()(QRcode* q) const { QRcode_free(q); }
};

// Cairo measures PDF pages in points, 72 to the inch, so 612 by 792 is 8.5 by 11 inches.
constexpr double kWidth = 612, kHeight = 792, kMargin = 40;
constexpr double kBottom = kHeight - 60;

// `closure` is the output string given when the surface is created. Cairo may call this many
// times, so each piece is appended, by length because PDF bytes can include zeros.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// One layout serves all the text, so text() sets font, width, wrap and alignment on every call; a
// property left out would carry over from the call before. The cairo context is borrowed and must
// outlive the drawing.
class Page {
 public:
  explicit Page(cairo_t* cr) : cr_(cr), layout_(pango_cairo_create_layout(cr)) {}

  // Draws text at (x, y) in a box `width` wide; answers its height.
  double text(double x, double y, double width, const std::string& s, double size, bool bold = false,
              PangoAlignment align = PANGO_ALIGN_LEFT) {
    std::unique_ptr<PangoFontDescription, FontFree> font(pango_font_description_from_string("Sans"));
    // An absolute size is in device units, here points, so no font resolution scales it. Pango
    // counts in fractions of a unit, hence PANGO_SCALE on the way in and the division on the way
    // out.
    pango_font_description_set_absolute_size(font.get(), size * PANGO_SCALE);
    pango_font_description_set_weight(font.get(), bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_layout_set_font_description(layout_.get(), font.get());
    pango_layout_set_width(layout_.get(), static_cast<int>(width * PANGO_SCALE));
    // Breaks at words where possible, and inside one when it is wider than the box, as a long seal
    // can be.
    pango_layout_set_wrap(layout_.get(), PANGO_WRAP_WORD_CHAR);
    pango_layout_set_alignment(layout_.get(), align);
    pango_layout_set_text(layout_.get(), s.c_str(), -1);
    cairo_move_to(cr_, x, y);
    pango_cairo_show_layout(cr_, layout_.get());
    int w = 0, h = 0;
    pango_layout_get_size(layout_.get(), &w, &h);
    return static_cast<double>(h) / PANGO_SCALE;
  }

  void rule(double y) {
    cairo_set_line_width(cr_, 0.6);
    cairo_move_to(cr_, kMargin, y);
    cairo_line_to(cr_, kWidth - kMargin, y);
    cairo_stroke(cr_);
  }

 private:
  cairo_t* cr_;
  std::unique_ptr<PangoLayout, ObjectFree> layout_;
};

void drawQr(cairo_t* cr, const std::string& payload, double x, double y, double side) {
  // Version 0 lets the library pick the smallest symbol that holds the payload, and the last
  // argument keeps upper and lower case distinct. A null result means the encoding failed.
  std::unique_ptr<QRcode, QrFree> qr(QRcode_encodeString(payload.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1));
  if (!qr) throw std::runtime_error("no fue posible generar el código QR");
  // A symbol 37 modules wide drawn at side 120 has cells of 120 / 45, about 2.67 points.
  double cell = side / (qr->width + 8);  // four modules of quiet zone each side
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_rectangle(cr, x, y, side, side);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  // Only the lowest bit of each byte says whether a module is dark. The rectangles build up one
  // path, which the single fill after the loop paints.
  for (int r = 0; r < qr->width; ++r)
    for (int c = 0; c < qr->width; ++c)
      if (qr->data[r * qr->width + c] & 1) cairo_rectangle(cr, x + (c + 4) * cell, y + (r + 4) * cell, cell, cell);
  cairo_fill(cr);
}

std::string quantityShown(dec::Fixed q) {
  // Zeros go first and the point after them: "2.5000" becomes "2.5" and "10.0000" becomes "10".
  // The point is what stops the trimming before the whole part, so the text must contain one.
  std::string s = dec::format(q);
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

std::string money(Cents c) {
  std::string digits = centsText(c);
  std::size_t point = digits.find('.');
  // Commas go in from right to left, so earlier positions stay valid: "1234567.89" gets one at 4,
  // then at 1, giving "1,234,567.89". The limit of 1 for negatives prevents a comma right after
  // the minus.
  for (std::ptrdiff_t i = static_cast<std::ptrdiff_t>(point) - 3; i > (digits[0] == '-' ? 1 : 0); i -= 3)
    digits.insert(static_cast<std::size_t>(i), ",");
  return "$" + digits;
}

}  // namespace

std::string toPdf(const Document& d, bool cancelled) {
  // Declared before the surface so that it is destroyed after it: the surface may still write here
  // while it is being released.
  std::string out;
  std::unique_ptr<cairo_surface_t, SurfaceFree> surface(
      cairo_pdf_surface_create_for_stream(appendBytes, &out, kWidth, kHeight));
  std::unique_ptr<cairo_t, ContextFree> cr(cairo_create(surface.get()));
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, ("CFDI " + d.fiscalUuid).c_str());
  Page page(cr.get());
  const double inner = kWidth - 2 * kMargin;

  // Runs after a page's content and before it is shown, so the word lies on top, translucent
  // enough to read through. The origin moves to the page's centre, where a box from -260 and 520
  // wide is centred; save and restore keep the rotation from affecting later drawing.
  auto stamp = [&] {
    if (!cancelled) return;
    cairo_save(cr.get());
    cairo_translate(cr.get(), kWidth / 2, kHeight / 2);
    cairo_rotate(cr.get(), -0.6);
    cairo_set_source_rgba(cr.get(), 0.8, 0.1, 0.1, 0.35);
    page.text(-260, -40, 520, "CANCELADO", 72, true, PANGO_ALIGN_CENTER);
    cairo_restore(cr.get());
    cairo_set_source_rgb(cr.get(), 0, 0, 0);
  };

  double y = kMargin;
  y += page.text(kMargin, y, inner, "Factura electrónica (CFDI 4.0) · Ingreso", 16, true) + 4;
  cairo_set_source_rgb(cr.get(), 0.7, 0.1, 0.1);
  y += page.text(kMargin, y, inner,
                 "DOCUMENTO DE DEMOSTRACIÓN: no fue timbrado por un proveedor de certificación autorizado y no tiene "
                 "validez fiscal.",
                 9, true) +
       8;
  cairo_set_source_rgb(cr.get(), 0, 0, 0);
  y += page.text(kMargin, y, inner, "Folio fiscal (UUID): " + d.fiscalUuid, 10, true) + 2;
  y += page.text(kMargin, y, inner,
                 "Serie y folio: " + d.series + "-" + d.folio + " · Fecha de emisión: " + d.issuedAt +
                     " · Lugar de expedición: " + d.issuer.postalCode,
                 9) +
       8;
  page.rule(y);
  y += 6;
  // Two columns with a 16-point gutter: 258 each, the second from 314 to 572, which is the right
  // margin.
  double half = inner / 2 - 8;
  double left =
      page.text(kMargin, y, half,
                "Emisor\n" + d.issuer.name + "\nRFC: " + d.issuer.rfc + "\nRégimen fiscal: " + d.issuer.regime, 9);
  double right =
      page.text(kMargin + half + 16, y, half,
                "Receptor\n" + d.receiver.name + "\nRFC: " + d.receiver.rfc + "\nRégimen fiscal: " + d.receiver.regime +
                    " · C.P. " + d.receiver.postalCode + "\nUso CFDI: " + d.receiver.use,
                9);
  y += std::max(left, right) + 8;
  page.rule(y);
  y += 6;

  // Cell widths are kept a little under the distance to the next column, so neighbouring texts do
  // not touch.
  const double cols[] = {kMargin, kMargin + 70, kMargin + 110, kMargin + 150, kMargin + 390, kMargin + 460};
  // Only the last cell advances `y`, since the cells share one line. `y` is captured by reference,
  // so the move reaches the caller.
  auto header = [&] {
    page.text(cols[0], y, 68, "Clave SAT", 8, true);
    page.text(cols[1], y, 38, "Cant.", 8, true);
    page.text(cols[2], y, 38, "Unidad", 8, true);
    page.text(cols[3], y, 236, "Descripción", 8, true);
    page.text(cols[4], y, 68, "Impuesto", 8, true, PANGO_ALIGN_RIGHT);
    y += page.text(cols[5], y, kWidth - kMargin - cols[5], "Importe", 8, true, PANGO_ALIGN_RIGHT) + 4;
  };
  header();
  for (std::size_t i = 0; i < d.concepts.size(); ++i) {
    const Concept& k = d.concepts[i];
    // Amounts are matched to concepts by index, so both lists must have the same order and
    // `amounts` at least as many entries.
    const ConceptAmounts& a = d.amounts.concepts[i];
    // A row starts no lower than 532 of 792. This is the only page break, so the space held back
    // also has to take the totals and QR block after the last row.
    if (y > kBottom - 200) {
      stamp();
      cairo_show_page(cr.get());
      y = kMargin;
      header();
    }
    page.text(cols[0], y, 68, k.productServiceCode, 8);
    page.text(cols[1], y, 38, quantityShown(k.quantity), 8);
    page.text(cols[2], y, 38, k.unitCode, 8);
    // The row's height comes from the description alone, the column expected to wrap.
    double h = page.text(cols[3], y, 236, k.description, 8);
    page.text(cols[4], y, 68, money(a.tax), 8, false, PANGO_ALIGN_RIGHT);
    page.text(cols[5], y, kWidth - kMargin - cols[5], money(a.amount), 8, false, PANGO_ALIGN_RIGHT);
    y += h + 3;
  }
  y += 4;
  page.rule(y);
  y += 8;

  double qrSide = 120;
  drawQr(cr.get(), verificationUrl(d), kMargin, y, qrSide);
  double tx = kMargin + qrSide + 16, tw = inner - qrSide - 16;
  std::string totals = "Subtotal: " + money(d.amounts.subtotal) + "\n";
  if (d.amounts.discount > 0) totals += "Descuento: " + money(d.amounts.discount) + "\n";
  totals += "Impuestos trasladados: " + money(d.amounts.tax);
  double ty = y + page.text(tx, y, tw, totals, 9, false, PANGO_ALIGN_RIGHT) + 2;
  ty += page.text(tx, ty, tw, "Total: " + money(d.amounts.total) + " " + d.currency, 12, true, PANGO_ALIGN_RIGHT) + 8;
  ty +=
      page.text(tx, ty, tw,
                "Forma de pago: " + d.paymentForm + " · Método de pago: " + d.paymentMethod + "\nSello: " + d.seal, 8);
  // Continues below whichever reaches further down, the QR code or the text beside it.
  y = std::max(y + qrSide, ty) + 8;
  page.text(
      kMargin, y, inner,
      "Este documento es una representación impresa de un CFDI de demostración. Verificación: " + verificationUrl(d),
      7);
  stamp();
  cairo_show_page(cr.get());
  // The context is released first, then finishing the surface flushes what remains into `out`. The
  // string is complete only after that, and the status checked afterwards covers errors from the
  // drawing and the final write.
  cr.reset();
  cairo_surface_finish(surface.get());
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("no fue posible generar el PDF del comprobante");
  return out;
}

}  // namespace veskar::domain::cfdi
