// The example questions of an empty conversation, by business type.

export const SERVICE_TYPES: ReadonlySet<string> = new Set(["beauty", "barber", "dental", "healthcare_services", "professional_services"]);

export type Example =
  | { label: string; question: string; kind: "ask" }
  | { label: string; question: string; kind: "import" }
  | { label: string; kind: "attachServices" };

const ask = (label: string, question: string): Example => ({ label, question, kind: "ask" });

export function examplesFor(profileKey: string): Example[] {
  if (profileKey === "fashion")
    return [
      { label: "Importar productos", question: "Quiero importar productos de otro sistema.", kind: "import" },
      ask("Revisar stock", "¿Qué productos tienen poco stock?"),
      ask("Crear variantes", "¿Cómo agrego colores y tallas?"),
      ask("Publicar mi tienda", "¿Cómo conecto mi página?"),
    ];
  if (SERVICE_TYPES.has(profileKey)) {
    const salon = profileKey === "beauty" || profileKey === "barber";
    return [
      { label: "Agregar servicios", kind: "attachServices" },
      ask(salon ? "Configurar horarios" : "Revisar agenda", "¿Cómo configuro horarios de atención?"),
      salon ? ask("Revisar citas", "¿Cómo registro mi primera cita?") : ask("Agregar clientes", "¿Cómo agrego clientes?"),
    ];
  }
  return [
    ask("Agregar productos", "¿Cómo agrego colores y tallas?"),
    ask("Revisar inventario", "¿Qué productos tienen poco stock?"),
    ask("Consultar ventas", "¿Cómo consulto mis ventas?"),
    ask("Publicar tienda", "¿Cómo conecto mi página?"),
  ];
}

export const greeting = (profileKey: string) =>
  SERVICE_TYPES.has(profileKey)
    ? "Puedo ayudarte a preparar servicios, citas y horarios, o consultar información de tu negocio."
    : "Puedo ayudarte a usar VESKAR, consultar información de tu negocio o migrar productos desde otro sistema.";
