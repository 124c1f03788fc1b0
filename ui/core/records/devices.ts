// Counter devices registered on the service: capabilities, drivers, the
// device record and the create/update input with its refusals.
import { z } from "zod";
import { Identifier, validateInput } from "./common";

export const CAPABILITIES = ["barcode_scanner", "receipt_printer", "label_printer", "cash_drawer", "scale"] as const;
export const Capability = z.enum(CAPABILITIES);
export type Capability = z.infer<typeof Capability>;

export const DRIVERS = [
  "keyboard_wedge",
  "browser_print",
  "native_escpos",
  "native_zpl",
  "native_tspl",
  "native_drawer",
  "native_scale",
  "simulator",
] as const;
export const Driver = z.enum(DRIVERS);
export type Driver = z.infer<typeof Driver>;

export const ALLOWED_DRIVERS: Record<Capability, readonly Driver[]> = {
  barcode_scanner: ["keyboard_wedge", "simulator"],
  receipt_printer: ["browser_print", "native_escpos", "simulator"],
  label_printer: ["browser_print", "native_zpl", "native_tspl", "native_escpos", "simulator"],
  cash_drawer: ["native_drawer", "simulator"],
  scale: ["native_scale", "simulator"],
};

export function isDriverAllowed(capability: string, driver: string): boolean {
  const allowed = (ALLOWED_DRIVERS as Record<string, readonly string[] | undefined>)[capability];
  return allowed !== undefined && allowed.includes(driver);
}

export const DeviceConfiguration = z.object({
  deviceId: z
    .string()
    .min(1, "Usa un identificador de dispositivo seguro.")
    .max(120, "Usa un identificador de dispositivo seguro.")
    .regex(/^[A-Za-z0-9_.:-]+$/, "Usa un identificador de dispositivo seguro.")
    .optional(),
  connectionMode: z.enum(["usb", "serial", "network", "system", "simulator"]).optional(),
  baudRate: z.union([z.literal(9600), z.literal(19200), z.literal(38400), z.literal(57600), z.literal(115200)]).optional(),
  paperWidthMm: z.union([z.literal(58), z.literal(80)]).optional(),
  encoding: z.enum(["cp437", "cp850", "utf8"]).optional(),
});
export type DeviceConfiguration = z.infer<typeof DeviceConfiguration>;

/** Device record as `listHardwareDevices` returns it; the reply is used without validation. */
export interface HardwareDevice {
  id: string;
  branchId: string | null;
  registerId: string | null;
  capability: Capability;
  name: string;
  driver: Driver;
  enabled: boolean;
  isDefault: boolean;
  configuration: DeviceConfiguration;
  autoOpenOnCash?: boolean;
  autoOpenOnNonCash?: boolean;
}

export const HardwareDeviceInput = z
  .object({
    branchId: Identifier.nullable(),
    registerId: Identifier.nullable(),
    capability: Capability,
    name: z.string().trim().min(1, "Escribe el nombre del equipo.").max(120, "El nombre admite máximo 120 caracteres."),
    driver: Driver,
    enabled: z.boolean(),
    isDefault: z.boolean(),
    configuration: DeviceConfiguration,
    autoOpenOnCash: z.boolean().optional(),
    autoOpenOnNonCash: z.boolean().optional(),
  })
  .superRefine((input, ctx) => {
    if (input.registerId !== null && input.branchId === null) {
      ctx.addIssue({ code: "custom", path: ["registerId"], message: "Una caja requiere sucursal." });
    }
    if (!isDriverAllowed(input.capability, input.driver)) {
      ctx.addIssue({ code: "custom", path: ["driver"], message: "El driver no está permitido para esta capacidad." });
    }
    if (input.isDefault && !input.enabled) {
      ctx.addIssue({ code: "custom", path: ["isDefault"], message: "El dispositivo predeterminado debe estar habilitado." });
    }
    if (input.capability !== "cash_drawer") {
      for (const flag of ["autoOpenOnCash", "autoOpenOnNonCash"] as const) {
        if (input[flag] === true) {
          ctx.addIssue({ code: "custom", path: [flag], message: "La política de apertura sólo aplica al cajón." });
        }
      }
    }
  });
export type HardwareDeviceInput = z.infer<typeof HardwareDeviceInput>;

export interface HardwareDeviceQuery {
  branchId?: string | null;
  registerId?: string | null;
}

export const HardwareDeviceQuery = z
  .object({ branchId: z.string().nullish(), registerId: z.string().nullish() })
  .refine((query) => !query.registerId || Boolean(query.branchId), {
    path: ["registerId"],
    message: "Una caja requiere sucursal.",
  });

export const validateHardwareDeviceInput = (input: z.input<typeof HardwareDeviceInput>): HardwareDeviceInput =>
  validateInput(HardwareDeviceInput, input);
