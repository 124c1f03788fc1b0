import { describe, expect, it } from "vitest";
import type { ShopConfiguration } from "../../core/records/storefront";
import {
  addressChangeBreaksLinks,
  canSaveShop,
  choicesWithSaved,
  DEFAULT_SETTINGS,
  formFromConfiguration,
  settingsToSave,
  shopChecks,
  SHOP_CHECKS,
  withAddressLeft,
  withPublicName,
  withTypedAddress,
  type ShopForm,
} from "./shopForm";

const BRANCH = "b1";
const LIST = "l1";
const config: ShopConfiguration = {
  settings: null,
  branches: [{ id: BRANCH, name: "Centro" }],
  priceLists: [{ id: LIST, name: "Menudeo" }],
  currency: "MXN",
  publicSiteActive: false,
  hasShop: false,
  issues: [],
};
const complete: ShopForm = {
  enabled: true,
  publicName: "Café Luna",
  slug: "cafe-luna",
  branchId: BRANCH,
  priceListId: LIST,
  phone: "",
  pickupEnabled: true,
  deliveryEnabled: false,
  addressTyped: true,
};

describe("shop checks", () => {
  it.each([
    ["complete", {}, [], true],
    ["complete but off", { enabled: false }, [SHOP_CHECKS.disabled], true],
    ["no branch", { branchId: "" }, [SHOP_CHECKS.noBranch], false],
    ["branch no longer offered", { branchId: "gone" }, [SHOP_CHECKS.branchGone], false],
    ["no price list", { priceListId: "" }, [SHOP_CHECKS.noPriceList], false],
    ["price list no longer offered", { priceListId: "gone" }, [SHOP_CHECKS.priceListGone], false],
    ["blank name", { publicName: "   " }, [SHOP_CHECKS.noName], false],
    ["address of symbols only", { slug: "¡¿?!" }, [SHOP_CHECKS.noAddress], false],
    [
      "everything missing, in order",
      { enabled: false, branchId: "", priceListId: "", publicName: "", slug: "" },
      [SHOP_CHECKS.disabled, SHOP_CHECKS.noBranch, SHOP_CHECKS.noPriceList, SHOP_CHECKS.noName, SHOP_CHECKS.noAddress],
      false,
    ],
  ] as const)("%s", (_case, change, expected, saveable) => {
    const checks = shopChecks({ ...complete, ...change }, config);
    expect(checks).toEqual(expected);
    expect(canSaveShop(checks)).toBe(saveable);
  });
});

describe("the web address while typing", () => {
  it("follows the public name of a new shop until typed by hand", () => {
    let form = formFromConfiguration(config);
    expect(form.addressTyped).toBe(false);
    form = withPublicName(form, "Café Luna");
    expect(form.slug).toBe("cafe-luna");
    form = withTypedAddress(form, "--Mi Tienda!!");
    expect(form.slug).toBe("--Mi Tienda!!");
    form = withAddressLeft(form);
    expect(form.slug).toBe("mi-tienda");
    expect(withPublicName(form, "Otra").slug).toBe("mi-tienda");
  });

  it("a saved address counts as typed", () => {
    const form = formFromConfiguration({ ...config, settings: { ...DEFAULT_SETTINGS, slug: "la-tienda" } });
    expect(withPublicName(form, "Nuevo nombre").slug).toBe("la-tienda");
  });

  it("a long name proposes at most 120 characters and no trailing hyphen", () => {
    const slug = withPublicName(formFromConfiguration(config), `${"a".repeat(119)} b`).slug;
    expect(slug).toBe("a".repeat(119));
  });
});

describe("what is saved and shown", () => {
  it("sends the normal address, a blank phone as null and keeps what is not edited here", () => {
    const saved = { ...DEFAULT_SETTINGS, email: "hola@luna.mx", paymentProvider: "stripe" };
    expect(settingsToSave({ ...complete, slug: " Café  Luna ", phone: "  " }, saved)).toMatchObject({
      slug: "cafe-luna",
      phone: null,
      email: "hola@luna.mx",
      paymentProvider: "stripe",
    });
  });

  it("warns of broken links only for an enabled saved shop whose address changes", () => {
    const saved = { ...DEFAULT_SETTINGS, enabled: true, slug: "cafe-luna" };
    expect(addressChangeBreaksLinks({ ...complete, slug: "cafe-sol" }, saved)).toBe(true);
    expect(addressChangeBreaksLinks(complete, saved)).toBe(false);
    expect(addressChangeBreaksLinks({ ...complete, slug: "cafe-sol" }, { ...saved, enabled: false })).toBe(false);
  });

  it("lists a saved choice that is no longer offered", () => {
    expect(choicesWithSaved(config.branches, "gone", "Sucursal asignada no disponible")).toEqual([
      { value: "gone", label: "Sucursal asignada no disponible" },
      { value: BRANCH, label: "Centro" },
    ]);
    expect(choicesWithSaved(config.branches, BRANCH, "x")).toHaveLength(1);
  });
});
