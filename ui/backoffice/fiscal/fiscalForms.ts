// The invoicing forms as plain values: defaults, a loaded record in the form,
// and the form as the body the service takes (checked before sending).
import type {
  CustomerFiscalProfile,
  CustomerFiscalProfileInput,
  FiscalConfiguration,
  FiscalConfigurationInput,
} from "../../core/records/fiscal";
import { validateCustomerFiscalProfileInput, validateFiscalConfigurationInput } from "../../core/records/fiscal";

export interface ConfigurationForm {
  rfc: string;
  legalName: string;
  taxRegimeCode: string;
  fiscalPostalCode: string;
  environment: "sandbox" | "production";
  provider: "fake" | "sw";
  xmlStoragePrefix: string;
  enabled: boolean;
}

export const DEFAULT_CONFIGURATION: ConfigurationForm = {
  rfc: "",
  legalName: "",
  taxRegimeCode: "601",
  fiscalPostalCode: "",
  environment: "sandbox",
  provider: "fake",
  xmlStoragePrefix: "cfdi",
  enabled: false,
};

export function configurationForm(config: FiscalConfiguration | null): ConfigurationForm {
  if (!config) return DEFAULT_CONFIGURATION;
  const { credentialKinds: _kinds, ...fields } = config;
  return fields;
}

/** Throws the broken rules (a refused input) instead of sending. */
export const configurationInput = (form: ConfigurationForm): FiscalConfigurationInput => validateFiscalConfigurationInput(form);

export function credentialsText(config: FiscalConfiguration | null): string {
  return config && config.credentialKinds.length > 0
    ? "Credenciales del proveedor: configuradas."
    : "Credenciales del proveedor: pendientes.";
}

export interface ReceiverForm {
  rfc: string;
  legalName: string;
  taxRegimeCode: string;
  fiscalPostalCode: string;
  cfdiUseCode: string;
  foreignTaxId: string | null;
  foreignResidenceCode: string | null;
}

/** A saved profile, or the starting form: the customer's name in capitals, régimen 601, uso G03. */
export function receiverForm(profile: CustomerFiscalProfile | null, customerName: string): ReceiverForm {
  if (profile) {
    return {
      rfc: profile.rfc,
      legalName: profile.legalName,
      taxRegimeCode: profile.taxRegimeCode,
      fiscalPostalCode: profile.fiscalPostalCode,
      cfdiUseCode: profile.cfdiUseCode,
      foreignTaxId: profile.foreignTaxId ?? null,
      foreignResidenceCode: profile.foreignResidenceCode ?? null,
    };
  }
  return {
    rfc: "",
    legalName: customerName.toUpperCase(),
    taxRegimeCode: "601",
    fiscalPostalCode: "",
    cfdiUseCode: "G03",
    foreignTaxId: null,
    foreignResidenceCode: null,
  };
}

export const receiverComplete = (form: ReceiverForm): boolean =>
  [form.rfc, form.legalName, form.taxRegimeCode, form.fiscalPostalCode, form.cfdiUseCode].every((v) => v.trim() !== "");

export const receiverInput = (form: ReceiverForm): CustomerFiscalProfileInput =>
  validateCustomerFiscalProfileInput({ ...form, legalName: form.legalName.trim() });
