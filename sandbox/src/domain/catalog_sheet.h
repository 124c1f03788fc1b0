#pragma once
// The catalog spreadsheet's columns: the export writes them and the import recognises them,
// so an exported catalog reads back unchanged.
#include <array>
#include <string>

namespace veskar::domain::sheet {

inline constexpr const char* kProduct = "Producto";
inline constexpr const char* kVariant = "Variante";
inline constexpr const char* kColor = "Color";
inline constexpr const char* kSize = "Talla";
inline constexpr const char* kCode = "Código VESKAR";
inline constexpr const char* kOtherCodes = "Códigos adicionales";
inline constexpr const char* kDepartment = "Departamento";
inline constexpr const char* kBrand = "Marca";
inline constexpr const char* kUnit = "Unidad";
inline constexpr const char* kPrice = "Precio";
inline constexpr const char* kWholesaleFrom = "Mayoreo desde";
inline constexpr const char* kWholesalePrice = "Precio mayoreo";
inline constexpr const char* kCost = "Costo";
inline constexpr const char* kStock = "Existencia";
inline constexpr const char* kKind = "Tipo";
inline constexpr const char* kStatus = "Estado";

inline constexpr std::array<const char*, 16> kColumns = {
    kProduct, kVariant, kColor,         kSize,           kCode, kOtherCodes, kDepartment, kBrand,
    kUnit,    kPrice,   kWholesaleFrom, kWholesalePrice, kCost, kStock,      kKind,       kStatus};

// Separator of several codes in one cell.
inline constexpr const char* kCodeSeparator = ", ";
inline constexpr const char* kSheetName = "Catálogo VESKAR";

}  // namespace veskar::domain::sheet
