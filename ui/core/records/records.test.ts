import { describe, expect, it } from "vitest";
import { businessProfile, ids, sale, sessionInfo } from "../../test/recordFixtures";
import { parseBusinessProfile, validateBusinessProfileInput } from "./businessProfile";
import { validateCashMovementInput, validateOpenCashSessionInput } from "./cash";
import { ConversionFactor, DecimalAmount, NonNegativeQuantity, PositiveQuantity, RecordValidationError, validateInput } from "./common";
import { validateCustomerInput, validateStatementQuery } from "./customers";
import { validateHardwareDeviceInput } from "./devices";
import { parseSale } from "./sales";
import { parseLoginResult, parseSessionInfo } from "./session";

function issues(run: () => unknown) {
  try {
    run();
  } catch (error) {
    if (error instanceof RecordValidationError) return error.issues;
    throw error;
  }
  return [];
}

describe("decimal input forms", () => {
  it.each([
    { form: PositiveQuantity, input: " 2.5 ", value: "2.5" },
    { form: PositiveQuantity, input: "0.0001", value: "0.0001" },
    { form: DecimalAmount, input: "0", value: "0" },
    { form: DecimalAmount, input: "99999999999999.9999", value: "99999999999999.9999" },
    { form: NonNegativeQuantity, input: "0.000", value: "0.000" },
    { form: ConversionFactor, input: "0.000001", value: "0.000001" },
  ])("accepts $input", ({ form, input, value }) => {
    expect(validateInput(form, input)).toBe(value);
  });

  it.each([
    { form: PositiveQuantity, input: "0", message: "La cantidad debe ser mayor que cero." },
    { form: PositiveQuantity, input: "0.0", message: "La cantidad debe ser mayor que cero." },
    { form: PositiveQuantity, input: "0000.0000", message: "La cantidad debe ser mayor que cero." },
    { form: PositiveQuantity, input: "1.23456", message: "Usa una cantidad positiva con máximo 4 decimales." },
    { form: PositiveQuantity, input: "-1", message: "Usa una cantidad positiva con máximo 4 decimales." },
    { form: DecimalAmount, input: "123456789012345", message: "Usa un importe decimal no negativo con máximo 4 decimales." },
    { form: DecimalAmount, input: "1.", message: "Usa un importe decimal no negativo con máximo 4 decimales." },
    { form: NonNegativeQuantity, input: "-0.5", message: "Usa una cantidad no negativa con máximo 4 decimales." },
    { form: ConversionFactor, input: "0.000000", message: "El factor debe ser mayor que cero." },
    { form: ConversionFactor, input: "1.1234567", message: "Usa un factor positivo con máximo 6 decimales." },
    { form: ConversionFactor, input: "1234567890123", message: "Usa un factor positivo con máximo 6 decimales." },
  ])("refuses $input with its message", ({ form, input, message }) => {
    expect(issues(() => validateInput(form, input))).toEqual([{ path: "", message }]);
  });
});

describe("replies", () => {
  it("drops members a non-strict record does not list", () => {
    const parsed = parseSessionInfo(sessionInfo({ plan: "pro", owner: { id: 1 } }));
    expect(parsed.memberships[0]?.organization).not.toHaveProperty("plan");
    expect(parsed.memberships[0]?.organization).not.toHaveProperty("owner");
  });

  it.each([
    { name: "an extra member", profile: businessProfile({ theme: "dark" }), path: "" },
    {
      name: "a word of 41 characters",
      profile: businessProfile({ terminology: { ...businessProfile().terminology, customerPlural: "C".repeat(41) } }),
      path: "terminology.customerPlural",
    },
    {
      name: "a word with <",
      profile: businessProfile({ terminology: { ...businessProfile().terminology, saleSingular: "<b>Venta" } }),
      path: "terminology.saleSingular",
    },
    {
      name: "an extra member in a preset's words",
      profile: businessProfile({
        presets: [{ ...businessProfile().presets[0], terminology: { ...businessProfile().terminology, x: "y" } }],
      }),
      path: "presets.0.terminology",
    },
  ])("a business profile with $name fails", ({ profile, path }) => {
    expect(issues(() => parseBusinessProfile(profile)).map((i) => i.path)).toEqual([path]);
  });

  it("accepts words with accents and the allowed signs", () => {
    const terminology = { ...businessProfile().terminology, customerPlural: "Pacientes & acompañantes (Sr./Sra.)" };
    expect(parseBusinessProfile(businessProfile({ terminology })).terminology.customerPlural).toBe("Pacientes & acompañantes (Sr./Sra.)");
  });

  it("a held sale without payments parses", () => {
    expect(parseSale(sale({ payments: [] })).payments).toEqual([]);
  });

  it.each([
    { name: "a timestamp with an offset", value: sale({ createdAt: "2026-01-31T18:05:00-06:00" }), path: "createdAt" },
    { name: "an amount as a JSON number", value: sale({ total: 10 }), path: "total" },
    { name: "an unknown status", value: sale({ status: "open" }), path: "status" },
  ])("a sale with $name fails", ({ value, path }) => {
    expect(issues(() => parseSale(value)).map((i) => i.path)).toEqual([path]);
  });

  it("a login result without a token parses; a short token does not", () => {
    expect(parseLoginResult(sessionInfo()).sessionToken).toBeUndefined();
    expect(issues(() => parseLoginResult({ ...sessionInfo(), sessionToken: "x".repeat(31) })).map((i) => i.path)).toEqual(["sessionToken"]);
  });
});

describe("inputs", () => {
  it("refuses two overrides of the same feature", () => {
    const override = { featureKey: "cash" as const, enabled: true, order: null };
    expect(
      issues(() => validateBusinessProfileInput({ profileKey: "grocery", featureOverrides: [override, { ...override, enabled: false }] })),
    ).toEqual([{ path: "featureOverrides", message: "No repitas módulos." }]);
  });

  it("refuses members a strict input does not list", () => {
    expect(issues(() => validateBusinessProfileInput({ profileKey: "grocery", color: "red" } as never)).map((i) => i.path)).toEqual([""]);
  });

  it("trims words and keeps only the overrides given", () => {
    expect(validateBusinessProfileInput({ profileKey: "barber", terminologyOverrides: { customerSingular: "  Cliente  " } })).toEqual({
      profileKey: "barber",
      terminologyOverrides: { customerSingular: "Cliente" },
    });
  });

  const movement = {
    operationId: ids.operation,
    cashSessionId: ids.session,
    type: "manual_in" as const,
    reasonCode: "cash_added" as const,
  };
  it.each([
    {
      name: "an opening float of 0",
      run: () =>
        validateOpenCashSessionInput({ operationId: ids.operation, branchId: ids.branch, registerId: ids.register, openingAmount: "0" }),
      found: [],
    },
    {
      name: "a movement of 0",
      run: () => validateCashMovementInput({ ...movement, amount: "0" }),
      found: [{ path: "amount", message: "El monto debe ser mayor que cero." }],
    },
    {
      name: "reason other with a blank note",
      run: () => validateCashMovementInput({ ...movement, amount: "5", reasonCode: "other", note: "  " }),
      found: [{ path: "note", message: "La razón other requiere una nota." }],
    },
    {
      name: "a statement range backwards",
      run: () => validateStatementQuery({ from: "2026-02-02T00:00:00.000Z", to: "2026-02-01T00:00:00.000Z" }),
      found: [{ path: "from", message: "El rango de fechas no es válido." }],
    },
  ])("$name", ({ run, found }) => {
    expect(issues(run)).toEqual(found);
  });

  it("fills the customer defaults", () => {
    expect(validateCustomerInput({ name: "  Ana ", phone: null, email: null })).toEqual({
      name: "Ana",
      phone: null,
      email: null,
      status: "active",
      creditEnabled: false,
      creditLimit: "0",
    });
  });

  const device = {
    branchId: ids.branch,
    registerId: null,
    capability: "receipt_printer" as const,
    name: " Ticket mostrador ",
    driver: "native_escpos" as const,
    enabled: true,
    isDefault: true,
    configuration: { paperWidthMm: 80 as const },
  };
  it.each([
    {
      name: "a register without a branch",
      change: { branchId: null, registerId: ids.register },
      path: "registerId",
      message: "Una caja requiere sucursal.",
    },
    {
      name: "a driver of another capability",
      change: { driver: "native_scale" },
      path: "driver",
      message: "El driver no está permitido para esta capacidad.",
    },
    {
      name: "a disabled default",
      change: { enabled: false },
      path: "isDefault",
      message: "El dispositivo predeterminado debe estar habilitado.",
    },
    {
      name: "auto-open on a printer",
      change: { autoOpenOnCash: true },
      path: "autoOpenOnCash",
      message: "La política de apertura sólo aplica al cajón.",
    },
    {
      name: "an unsafe device id",
      change: { configuration: { deviceId: "COM1; rm" } },
      path: "configuration.deviceId",
      message: "Usa un identificador de dispositivo seguro.",
    },
  ])("a device with $name is refused", ({ change, path, message }) => {
    expect(issues(() => validateHardwareDeviceInput({ ...device, ...change } as never))).toEqual([{ path, message }]);
  });

  it("a valid device is sent with its name trimmed", () => {
    expect(validateHardwareDeviceInput(device).name).toBe("Ticket mostrador");
  });
});
