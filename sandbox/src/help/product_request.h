#pragma once
// Requests such as "Crea un producto Gorra azul a $150 con colores rojo y negro, tallas CH y M,
// existencia 2" read into the parts of a product draft. Nothing is written here.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/decimal.h"

namespace veskar::help {

struct ProductRequest {
  std::string name;
  std::optional<dec::Fixed> price;  // absent: the request named no price
  std::string taxRate = "0.1600";
  bool taxIncluded = true;
  std::optional<std::string> category;
  std::vector<std::string> colors, sizes;
  std::optional<dec::Fixed> quantityPerVariant;
};

// Whether the question asks to create a product ("crea", "crear", "agrega" … "producto").
bool asksForProduct(std::string_view question);
// The parts of the request; nullopt when no product name can be read from it.
std::optional<ProductRequest> readProductRequest(std::string_view question);

}  // namespace veskar::help
