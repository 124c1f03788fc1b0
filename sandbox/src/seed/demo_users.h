#pragma once
// The demo accounts of the seeded data. This is the one place their credentials live;
// `veskar-sandbox --print-demo-users` prints this table.
#include <array>

namespace veskar::seed {

struct DemoUser {
  const char* email;
  const char* password;
  const char* displayName;
  const char* description;
  bool verified;
};

inline constexpr std::array<DemoUser, 5> kDemoUsers{{
    {"dueno@demo.veskar.mx", "Esperanza2026", "Rosa Martínez",
     "Propietaria de Abarrotes La Esperanza: todos los permisos, ambas sucursales", true},
    {"cajero@demo.veskar.mx", "Cajero2026", "Luis Hernández",
     "Cajero de Abarrotes La Esperanza: sólo mostrador y caja, sucursal Centro", true},
    {"socia@demo.veskar.mx", "Socia2026", "Ana López",
     "Dos organizaciones: gerente de Abarrotes La Esperanza y propietaria de Ferretería Los Pinos", true},
    {"pendiente@demo.veskar.mx", "Pendiente2026", "Carlos Ruiz",
     "Cuenta sin verificar: el inicio de sesión responde 403 email_unverified", false},
    {"salon@demo.veskar.mx", "Salon2026", "Sofía Castillo",
     "Propietaria de Estética Bella Luna (salón de belleza): agenda, profesionales, caja y etiquetas", true},
}};

}  // namespace veskar::seed
