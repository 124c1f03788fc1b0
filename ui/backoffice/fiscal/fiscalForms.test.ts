import { describe, expect, it } from "vitest";
import { isRefusedInput } from "../../core/records/common";
import { configurationInput, DEFAULT_CONFIGURATION, receiverForm, receiverInput } from "./fiscalForms";

const issuer = { ...DEFAULT_CONFIGURATION, rfc: " eku9003173c9 ", legalName: " ABARROTES ", fiscalPostalCode: "06600" };

describe("the issuer's configuration", () => {
  it("is sent trimmed and upper-cased", () => {
    expect(configurationInput(issuer)).toMatchObject({ rfc: "EKU9003173C9", legalName: "ABARROTES", taxRegimeCode: "601" });
  });

  it.each([
    ["rfc", "EKU9003173"],
    ["rfc", "ABCDE010101AAA"],
    ["fiscalPostalCode", "0660"],
    ["fiscalPostalCode", "06a00"],
    ["taxRegimeCode", "60"],
    ["legalName", "  "],
    ["xmlStoragePrefix", "CFDI"],
    ["xmlStoragePrefix", "cfdi demo"],
  ])("refuses %s = %j before sending", (field, value) => {
    let refusal: unknown = null;
    try {
      configurationInput({ ...issuer, [field]: value });
    } catch (error) {
      refusal = error;
    }
    expect(isRefusedInput(refusal)).toBe(true);
  });
});

describe("the receiver's fiscal data", () => {
  it("starts from the customer's name in capitals, régimen 601 and uso G03", () => {
    expect(receiverForm(null, "María González")).toEqual({
      rfc: "",
      legalName: "MARÍA GONZÁLEZ",
      taxRegimeCode: "601",
      fiscalPostalCode: "",
      cfdiUseCode: "G03",
      foreignTaxId: null,
      foreignResidenceCode: null,
    });
  });

  it("accepts the RFC shapes of companies, people, Ñ and &", () => {
    for (const rfc of ["EKU9003173C9", "CACX7605101P8", "AÑO980101AB1", "A&C000101AAA", "xaxx010101000"]) {
      expect(receiverInput({ ...receiverForm(null, "x"), rfc, fiscalPostalCode: "64000" }).rfc).toBe(rfc.toUpperCase());
    }
  });
});
