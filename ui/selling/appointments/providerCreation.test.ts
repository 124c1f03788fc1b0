import { describe, expect, it, vi } from "vitest";
import { emptyProvider } from "./appointmentRules";
import { createProviderWithHours, HOURS_FAILED, PROVIDER_FAILED, type ProviderCreationApi } from "./providerCreation";

const form = { ...emptyProvider(), displayName: " Mónica ", serviceId: "svc", weekday: 3 };

function fakeApi(failures: { create?: number; hours?: number }): ProviderCreationApi & { created: number; hours: string[] } {
  let createFailures = failures.create ?? 0;
  let hourFailures = failures.hours ?? 0;
  const api = {
    created: 0,
    hours: [] as string[],
    createProvider: vi.fn(async () => {
      if (createFailures-- > 0) throw new Error("down");
      api.created += 1;
      return { id: `p${api.created}`, displayName: "Mónica", branchIds: ["b"], services: [] };
    }),
    saveProviderWorkingHours: vi.fn(async (_org: string, providerId: string) => {
      if (hourFailures-- > 0) throw new Error("down");
      api.hours.push(providerId);
      return {};
    }),
  };
  return api;
}

describe("creating a provider with its working day", () => {
  it.each([
    // [failures, first error, providers created after retrying until done, attempts]
    [{}, null, 1, 1],
    [{ create: 1 }, PROVIDER_FAILED, 1, 2],
    [{ hours: 1 }, HOURS_FAILED, 1, 2],
    [{ hours: 2 }, HOURS_FAILED, 1, 3],
  ])("with failures %j", async (failures, firstError, providers, attempts) => {
    const api = fakeApi(failures);
    let createdId: string | null = null;
    const errors: (string | null)[] = [];
    for (let attempt = 0; attempt < 5; attempt += 1) {
      const result = await createProviderWithHours(api, "org", "b", form, createdId);
      createdId = result.providerId;
      errors.push(result.error);
      if (!result.error) break;
    }
    expect(errors[0]).toBe(firstError);
    expect(errors).toHaveLength(attempts);
    expect(api.created).toBe(providers);
    expect(api.hours).toEqual(["p1"]);
  });

  it("sends the branch as the only branch and one interval of the chosen day", async () => {
    const api = fakeApi({});
    await createProviderWithHours(api, "org", "b", form, null);
    expect(api.createProvider).toHaveBeenCalledWith("org", {
      displayName: "Mónica",
      branchIds: ["b"],
      services: [{ serviceVariantId: "svc" }],
    });
    expect(api.saveProviderWorkingHours).toHaveBeenCalledWith("org", "p1", {
      branchId: "b",
      intervals: [{ weekday: 3, startsAtLocal: "09:00", endsAtLocal: "17:00" }],
    });
  });
});
