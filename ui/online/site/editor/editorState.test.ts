import { describe, expect, it } from "vitest";
import type { SiteSettings } from "../model/draft";
import { SiteDraft } from "../model/draft";
import { choosePreset, editorReducer, type EditorAction, type EditorState, initialEditorState } from "./editorState";
import { draftFromForm, missingForPublish, publishRefusal } from "./siteForm";

const settings = (over: Partial<SiteSettings> = {}): SiteSettings => ({
  slug: null,
  businessPublicName: null,
  enabled: true,
  template: null,
  previewToken: "tok",
  draftConfig: null,
  draftMediaKeys: { logoUrl: null, heroImageUrl: null },
  publishedVersion: 0,
  publishedAt: null,
  publishedConfig: null,
  ...over,
});

const run = (state: EditorState, ...actions: EditorAction[]) => actions.reduce(editorReducer, state);
const loaded = (over: Partial<SiteSettings> = {}) => run(initialEditorState(), { type: "LOADED", settings: settings(over), banners: [] });
const order = (state: EditorState) => [...state.form.sections].sort((a, b) => a.order - b.order).map((s) => s.key);

describe("site editor state", () => {
  it("proposes the address from the name until the owner sets one", () => {
    let state = run(loaded(), { type: "UPDATE_FORM", changes: { businessPublicName: "Panadería Luna" } });
    expect(state.form.slug).toBe("panaderia-luna");
    expect(state.unsavedChanges).toBe(true);
    state = run(
      state,
      { type: "START_EDIT_SLUG" },
      { type: "SET_SLUG_CANDIDATE", value: "Luna Pan!" },
      { type: "CONFIRM_EDIT_SLUG" },
      { type: "UPDATE_FORM", changes: { businessPublicName: "Panadería Luna Centro" } },
    );
    expect(state.form.slug).toBe("luna-pan");
    // A site that already has an address keeps it.
    const saved = run(loaded({ slug: "mi-sitio" }), { type: "UPDATE_FORM", changes: { businessPublicName: "Otro" } });
    expect(saved.form.slug).toBe("mi-sitio");
  });

  it("moves sections by swapping with the neighbour, and nothing at either end", () => {
    const start = loaded();
    expect(run(start, { type: "MOVE_SECTION", key: "hero", direction: "up" })).toBe(start);
    expect(run(start, { type: "MOVE_SECTION", key: "social", direction: "down" })).toBe(start);
    expect(order(run(start, { type: "MOVE_SECTION", key: "banners", direction: "up" })).slice(0, 3)).toEqual([
      "banners",
      "hero",
      "featured_products",
    ]);
  });

  it("applies families and presets", () => {
    const retail = run(
      loaded({ draftConfig: { template: "elegance" } }),
      { type: "APPLY_TEMPLATE", family: "nonexistent" },
      { type: "APPLY_TEMPLATE", family: "retail-catalog" },
    );
    expect(retail.form).toMatchObject({ template: "retail-catalog", secondaryCtaText: "Contáctanos", secondaryCtaDestination: "contact" });
    const street = choosePreset({ ...retail.form, logoUrl: "https://cdn.mx/logo.png" }, "streetwear");
    expect(street).toMatchObject({
      template: "fashion-editorial",
      palette: "custom",
      logoUrl: "https://cdn.mx/logo.png",
      backgroundColor: "#181818",
    });
    expect([...street.sections].sort((a, b) => a.order - b.order)[0]?.key).toBe("banners");
    expect(choosePreset(retail.form, "soft-boutique").template).toBe("fashion-minimal");
  });

  it("keeps unsaved changes only when the form changed while saving", () => {
    const edited = run(loaded(), { type: "UPDATE_FORM", changes: { aboutText: "Hola" } });
    const savedForm = edited.form;
    expect(run(edited, { type: "SAVING" }, { type: "SAVED", settings: settings(), savedForm }).unsavedChanges).toBe(false);
    const changedMeanwhile = run(edited, { type: "SAVING" }, { type: "UPDATE_FORM", changes: { aboutText: "Hola!" } });
    expect(run(changedMeanwhile, { type: "SAVED", settings: settings(), savedForm }).unsavedChanges).toBe(true);
  });

  it("lists what is missing before publishing", () => {
    const form = { ...loaded().form, businessPublicName: " ", slug: "luna", contactEmail: "luna@" };
    expect(publishRefusal(missingForPublish(form))).toBe(
      "No podemos publicar todavía. Falta: Nombre de la tienda, Correo de contacto válido.",
    );
    expect(missingForPublish({ ...form, businessPublicName: "Luna", slug: "Luna", contactEmail: "" })).toEqual([
      "Dirección de la página: usa letras minúsculas, números y guiones",
    ]);
  });

  it("builds a valid draft from a new form, with uploaded keys in place of their addresses", () => {
    const state = run(
      loaded(),
      { type: "UPDATE_FORM", changes: { businessPublicName: "Panadería Luna", contactEmail: "hola@luna.mx" } },
      { type: "SET_MEDIA", kind: "logoUrl", key: "organizations/0b7c7f0e-6d8e-4f57-9b1e-4a1f1b2c3d4e/logos/a", url: "http://x/media/a" },
    );
    const draft = SiteDraft.parse(draftFromForm(state.form, state.settings, state.mediaKeys));
    expect(draft).toMatchObject({ slug: "panaderia-luna", template: "modern", templateFamily: "retail-catalog" });
    expect(draft.theme.logoUrl).toBe("organizations/0b7c7f0e-6d8e-4f57-9b1e-4a1f1b2c3d4e/logos/a");
    expect(draft.content.contactPhone).toBeNull();
  });
});
