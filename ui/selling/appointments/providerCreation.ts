// A new provider is two writes: the provider, then its working day. When only
// the second fails the provider already exists, so the retry saves the hours
// of that same provider instead of creating a second one, and the message says
// which step is missing.
import { parseProvider } from "../../core/records/appointments";
import type { ProviderForm } from "./appointmentRules";

export interface ProviderCreationApi {
  createProvider(organizationId: string, input: Record<string, unknown>): Promise<unknown>;
  saveProviderWorkingHours(organizationId: string, providerId: string, input: Record<string, unknown>): Promise<unknown>;
}

export const PROVIDER_FAILED = "No fue posible crear el profesional y su horario.";
export const HOURS_FAILED =
  "El profesional ya se creó, pero no fue posible guardar su horario. Vuelve a intentarlo para guardar sólo el horario.";

export interface ProviderCreationResult {
  /** The provider created so far (kept for the retry), or null when none was. */
  providerId: string | null;
  error: string | null;
}

export async function createProviderWithHours(
  api: ProviderCreationApi,
  organizationId: string,
  branchId: string,
  form: ProviderForm,
  createdId: string | null,
): Promise<ProviderCreationResult> {
  let providerId = createdId;
  if (providerId === null) {
    try {
      const created = parseProvider(
        await api.createProvider(organizationId, {
          displayName: form.displayName.trim(),
          branchIds: [branchId],
          services: [{ serviceVariantId: form.serviceId }],
        }),
      );
      providerId = created.id;
    } catch {
      return { providerId: null, error: PROVIDER_FAILED };
    }
  }
  try {
    await api.saveProviderWorkingHours(organizationId, providerId, {
      branchId,
      intervals: [{ weekday: form.weekday, startsAtLocal: form.startsAt, endsAtLocal: form.endsAt }],
    });
    return { providerId, error: null };
  } catch {
    return { providerId, error: HOURS_FAILED };
  }
}
