// The business's words for customers ("Cliente", "Paciente", "Socio"...),
// as the profile names them, and lower-cased with the es-MX rules where a
// text uses them mid-sentence.
import type { Terminology } from "../../core/records/businessProfile";

export interface CustomerWords {
  singular: string;
  plural: string;
  singularLower: string;
  pluralLower: string;
}

export function lowerWord(word: string): string {
  return word.toLocaleLowerCase("es-MX");
}

export function customerWords(terminology: Pick<Terminology, "customerSingular" | "customerPlural">): CustomerWords {
  return {
    singular: terminology.customerSingular,
    plural: terminology.customerPlural,
    singularLower: lowerWord(terminology.customerSingular),
    pluralLower: lowerWord(terminology.customerPlural),
  };
}

/** The screen's fixed texts that carry the customer words. */
export function customerTexts(words: CustomerWords) {
  const { singular, singularLower, pluralLower } = words;
  return {
    loading: `Cargando ${pluralLower} reales…`,
    emptyTitle: `Aún no tienes ${pluralLower}`,
    emptyText: `Agrega el primer ${singularLower} para guardar sus datos y consultar sus compras.`,
    emptyAction: `Agregar ${singularLower}`,
    newButton: `Nuevo ${singular}`,
    newTitle: `Nuevo ${singularLower}`,
    editTitle: `Editar ${singularLower}`,
    saveFailed: `No fue posible guardar el ${singularLower}.`,
    listFailed: `No fue posible consultar ${pluralLower}.`,
    openFailed: `No fue posible abrir el ${singularLower}.`,
    noSelectionTitle: `Detalle del ${singularLower}`,
    noSelectionText: `Selecciona un ${singularLower} para ver su historial, crédito y puntos.`,
    cardTagline: `${singular} frecuente`,
  };
}

export type CustomerTexts = ReturnType<typeof customerTexts>;
