// The product editor: one product, service or kit with its combinations,
// codes, prices, boxes, kit parts, photos, initial stock and shop choices.
// The state and the save live here; each section draws from its own file.
// The save runs as resumable steps (saveFlow.ts); rules live in editorRules.ts.
import { useEffect, useMemo, useRef, useState, type FormEvent } from "react";
import { useActionGuard } from "../../core/actions/useActionGuard";
import { serviceErrorText } from "../../core/actions/errorText";
import { parseProduct, type Product } from "../../core/records/products";
import { RecordValidationError } from "../../core/records/common";
import { ErrorLine, Spinner } from "../../kit";
import { AdvancedSection } from "./AdvancedSection";
import { CategoryPicker } from "./CategoryPicker";
import { comboKey } from "./combinations";
import { CombinationsSection } from "./CombinationsSection";
import { EditorHeader } from "./EditorHeader";
import { defaultPriceList, formOfProduct, newForm, type CodeFields, type Combination, type EditorForm } from "./editorForm";
import {
  emptyCombination,
  formCombinations,
  productBody,
  propagateGeneralPrice,
  repeatedCodeFields,
  saveProblem,
  stockToSend,
} from "./editorRules";
import type { ProductEditorProps } from "./editorSlots";
import { EssentialSection } from "./EssentialSection";
import { InitialStockSection } from "./InitialStockSection";
import { localId, newId } from "./localIds";
import { MoreOptionsSection } from "./MoreOptionsSection";
import { PhotosSection } from "./PhotosSection";
import { photoPickProblem, previewOf } from "./photos";
import { QuickCreateDialog, useQuickCreate } from "./QuickCreateDialog";
import { CREATED_PREFIX, NO_PROGRESS, PhotoSaveError, runSave, stageOf, type SaveProgress } from "./saveFlow";
import { ShopSection } from "./ShopSection";
import { useEditorPanels } from "./useEditorPanels";
import { useKitOptions } from "./useKitOptions";
import { useShopChoices, withShopChoice, type StoredShopChoice } from "./useShopChoices";
import "./productEditor.css";

const REPEATED = "Este código se repite en el producto.";
const AMOUNT = /^\d{1,14}(\.\d{1,4})?$/;

export function ProductEditor(props: ProductEditorProps) {
  const { apiClient: api, organizationId, mode, productId, can, reference, warehouses } = props;
  const noun = mode === "services" ? "servicio" : "producto";
  const services = mode === "services";
  const defaultList = defaultPriceList(reference.priceLists);
  const activeLists = reference.priceLists.filter((list) => list.status === "active");
  const start = useMemo(
    () => ({
      units: reference.units,
      priceLists: reference.priceLists,
      services,
      fashion: props.profileKey === "fashion",
      warehouseId: warehouses.find((w) => w.isDefault)?.id ?? warehouses[0]?.id ?? "",
      newId: localId,
    }),
    // The start is read once per opened product.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [productId],
  );
  const [stored, setStored] = useState<Product | null>(null);
  const [loadError, setLoadError] = useState<string | null>(null);
  const [form, setForm] = useState<EditorForm>(() => newForm(start));
  const [progress, setProgress] = useState<SaveProgress>(NO_PROGRESS);
  const progressRef = useRef<SaveProgress>(NO_PROGRESS);
  const [error, setError] = useState<string | null>(null);
  const [attempted, setAttempted] = useState(false);
  const [step, setStep] = useState<string | null>(null);
  const [reserving, setReserving] = useState(false);
  const panels = useEditorPanels(organizationId, stored?.id ?? progress.created?.id ?? null);
  const saveGuard = useActionGuard();
  const update = (change: Partial<EditorForm>) => setForm((current) => ({ ...current, ...change }));
  const quickCreate = useQuickCreate(api, organizationId, update, props.onReferenceChange);

  const storedShopChoice = useRef<StoredShopChoice | null>(null);
  useEffect(() => {
    if (productId === null) return;
    let live = true;
    api.getProduct(organizationId, productId).then(
      (found) => {
        if (!live) return;
        const product = parseProduct(found);
        setStored(product);
        // The shop's choice may have come first: the loaded form keeps it, or an unchanged
        // save would unpublish the product and clear its collections.
        setForm(withShopChoice(formOfProduct(product, start), storedShopChoice.current));
      },
      (reason) => live && setLoadError(serviceErrorText(reason, "No fue posible cargar el producto.")),
    );
    return () => {
      live = false;
    };
  }, [api, organizationId, productId, start]);
  // Read after the product is asked for, as the shop's choice is laid over the loaded form.
  const { shop, addCollection } = useShopChoices(api, organizationId, productId, can.webShop, setForm, storedShopChoice);
  const kitOptions = useKitOptions(api, organizationId, productId, form.catalogKind === "bundle");

  const locked = stageOf(progress) === "created";
  const isNew = productId === null;
  const combos = formCombinations(form);
  const keys = combos.combinations.map(comboKey);
  const repeated = repeatedCodeFields(form, keys);
  const opensStock = isNew && can.adjustInventory && form.catalogKind === "stocked_product" && form.trackInventory;
  const comboOf = (key: string, values: string[]): Combination => form.combos[key] ?? emptyCombination(values);
  const setCombo = (key: string, values: string[], change: Partial<Combination>) =>
    setForm((current) => ({
      ...current,
      combos: { ...current.combos, [key]: { ...(current.combos[key] ?? emptyCombination(values)), ...change } },
    }));
  const codeError = (id: string) => (repeated.has(id) ? REPEATED : undefined);

  const setGeneralPrice = (next: string) =>
    setForm((current) => ({
      ...current,
      generalPrice: next,
      combos: defaultList ? propagateGeneralPrice(current.combos, defaultList.id, current.generalPrice, next) : current.combos,
    }));

  const productCodes = (): string[] => {
    const all: CodeFields[] =
      form.productType === "simple" ? [form.codes] : keys.map((key) => form.combos[key]?.codes ?? emptyCombination([]).codes);
    return all.flatMap((codes) => [codes.internal, codes.supplier, codes.barcode]).filter((code) => code.trim() !== "");
  };

  const reserve = async (count: number): Promise<string[] | null> => {
    if (reserving) return null;
    setReserving(true);
    setError(null);
    try {
      const reply = (await api.reserveInternalCode(organizationId, productCodes(), count)) as { code?: unknown; codes?: unknown };
      const codes = Array.isArray(reply.codes)
        ? reply.codes.filter((code): code is string => typeof code === "string")
        : typeof reply.code === "string"
          ? [reply.code]
          : [];
      if (codes.length !== count) {
        setError("No se recibieron todos los códigos propuestos.");
        return null;
      }
      return codes;
    } catch (reason) {
      setError(serviceErrorText(reason, count === 1 ? "Error al generar código." : "Error al generar códigos."));
      return null;
    } finally {
      setReserving(false);
    }
  };

  const proposeAll = async () => {
    const missing = combos.combinations.filter((values) => !comboOf(comboKey(values), values).codes.internal.trim());
    if (!missing.length) return;
    const codes = await reserve(missing.length);
    if (!codes) return;
    setForm((current) => {
      const next = { ...current.combos };
      missing.forEach((values, i) => {
        const key = comboKey(values);
        const combo = next[key] ?? emptyCombination(values);
        next[key] = { ...combo, codes: { ...combo.codes, internal: codes[i] ?? "", generated: true } };
      });
      return { ...current, combos: next };
    });
  };

  /** One combination's internal code; the codes it had when asked are kept beside it. */
  const proposeOne = (key: string, values: string[]) => {
    const combo = comboOf(key, values);
    void reserve(1).then(
      (codes) => codes && setCombo(key, values, { codes: { ...combo.codes, internal: codes[0] ?? "", generated: true } }),
    );
  };

  const generateSimple = () =>
    void reserve(1).then((codes) => codes && update({ codes: { ...form.codes, internal: codes[0] ?? "", generated: true } }));

  const pickPhotos = (files: FileList | null) => {
    const picked = files ? Array.from(files) : [];
    if (!picked.length) return;
    const problem = photoPickProblem(picked, form.photos.length);
    if (problem) {
      setError(problem);
      return;
    }
    setError(null);
    void Promise.all(picked.map(async (file) => ({ localId: localId(), key: null, previewUrl: await previewOf(file), file }))).then(
      (added) => setForm((current) => ({ ...current, photos: [...current.photos, ...added] })),
      () => setError("Usa fotos JPG, PNG o WebP de 12 MB o menos."),
    );
  };

  const save = (event: FormEvent) => {
    event.preventDefault();
    if (saveGuard.busy || reserving) {
      setError("Espera a que termine la generación o el guardado actual.");
      return;
    }
    void saveGuard.run(async () => {
      setAttempted(true);
      if (!locked) {
        const problem = saveProblem(form, {
          defaultList: defaultList?.id ?? null,
          opensStock,
          panelsBusy: panels.panelsBusy,
          wholesaleLoadFailed: panels.wholesaleFailed,
          panelProblem: panels.wholesaleProblem,
        });
        if (problem) {
          setError(problem);
          return;
        }
      }
      setError(null);
      const quantities =
        form.productType === "simple" ? { "": form.stock } : Object.fromEntries(keys.map((key) => [key, form.combos[key]?.stock ?? ""]));
      const shopChoice =
        shop && shop !== "failed" ? { stored: shop.stored, published: form.published, collectionIds: form.collectionIds } : null;
      try {
        const saved = await runSave(
          api,
          {
            organizationId,
            existing: stored,
            body: productBody(form, defaultList?.id ?? null, stored),
            opensStock,
            warehouseId: form.warehouseId,
            quantities,
            photos: form.photos,
            shop: shopChoice,
            panels: panels.pendingSaves,
            newId,
            onStep: setStep,
          },
          progressRef.current,
          (next) => {
            progressRef.current = next;
            setProgress(next);
          },
        );
        setStep(null);
        props.onSaved(saved.id);
      } catch (reason) {
        setStep(null);
        const text =
          reason instanceof PhotoSaveError
            ? reason.message
            : reason instanceof RecordValidationError && reason.source === "input"
              ? "Revisa los datos del producto y corrige los campos indicados."
              : serviceErrorText(reason, "No fue posible guardar el producto.");
        setError(progressRef.current.created ? CREATED_PREFIX + text : text);
      }
    });
  };

  if (loadError) return <ErrorLine message={loadError} />;
  if (productId !== null && !stored)
    return (
      <p role="status">
        <Spinner size="sm" /> Cargando {noun}…
      </p>
    );

  const listName = (id: string) => reference.priceLists.find((list) => list.id === id)?.name ?? "";
  const mainPriceError =
    attempted && !AMOUNT.test(form.generalPrice.trim()) ? "Usa un importe no negativo con hasta 4 decimales." : undefined;
  const disabled = locked || saveGuard.busy;
  const sectionProps = { form, update, disabled };
  const title = stored ? `Editar ${stored.name}` : `Nuevo ${noun}`;

  return (
    <form className="vk-screen vk-screen--stack vk-editor" noValidate onSubmit={save} aria-label={title}>
      <EditorHeader
        title={title}
        noun={noun}
        services={services}
        saving={saveGuard.busy}
        canSave={defaultList !== null && reference.units.some((unit) => unit.status === "active")}
        onCancel={props.onCancel}
      />
      {step ? <p role="status">{step}</p> : null}
      <ErrorLine message={error} />

      <PhotosSection photos={form.photos} busy={saveGuard.busy} onChange={(photos) => update({ photos })} onPick={pickPhotos} />

      <EssentialSection
        {...sectionProps}
        services={services}
        currency={props.currency}
        hasPriceList={defaultList !== null}
        priceError={mainPriceError}
        onGeneralPrice={setGeneralPrice}
        wholesale={can.priceRules ? <div className="vk-editor__slot">{panels.panel("wholesale", props.wholesale)}</div> : null}
        category={
          <CategoryPicker
            categories={reference.categories}
            categoryId={form.categoryId}
            disabled={disabled}
            canCreate={can.categories}
            onChange={(categoryId) => update({ categoryId })}
            onCreate={() => quickCreate.open("category")}
          />
        }
        choosesType={!services && isNew && !locked}
      />

      {opensStock && form.productType === "simple" ? <InitialStockSection {...sectionProps} warehouses={warehouses} /> : null}

      {can.webShop ? (
        <ShopSection
          api={api}
          organizationId={organizationId}
          shop={shop}
          form={form}
          update={update}
          categories={reference.categories}
          busy={saveGuard.busy}
          onCollectionCreated={addCollection}
        />
      ) : null}

      {form.productType === "variant" ? (
        <CombinationsSection
          {...sectionProps}
          combos={combos}
          choosesMode={isNew && !locked}
          stockWarehouses={isNew && can.adjustInventory ? warehouses : []}
          opensStock={opensStock}
          activeLists={activeLists}
          listName={listName}
          reserving={reserving}
          codeError={codeError}
          comboOf={comboOf}
          setCombo={setCombo}
          onProposeAll={() => void proposeAll()}
          onPropose={proposeOne}
        />
      ) : null}

      <MoreOptionsSection
        {...sectionProps}
        currency={props.currency}
        otherLists={activeLists.filter((list) => list.id !== defaultList?.id)}
        pricingRules={can.priceRules}
        conditions={
          can.priceRules && props.priceConditions
            ? props.priceConditions({
                organizationId,
                productId: stored?.id ?? progress.created?.id ?? null,
                productName: form.name.trim() || stored?.name || "",
                onPriceListCreated: props.onReferenceChange,
              })
            : null
        }
        fiscal={can.fiscalData ? <div className="vk-editor__slot">{panels.panel("fiscal", props.fiscal)}</div> : null}
        reserving={reserving}
        codeError={codeError}
        onGenerate={generateSimple}
      />

      <AdvancedSection
        {...sectionProps}
        open={!isNew}
        services={services}
        brands={reference.brands}
        units={reference.units}
        canCreateBrand={can.brands}
        onCreate={quickCreate.open}
        kitOptions={kitOptions}
        codeError={codeError}
      />

      {quickCreate.quick ? (
        <QuickCreateDialog
          quick={quickCreate.quick}
          busy={quickCreate.busy}
          error={quickCreate.error}
          onChange={quickCreate.setQuick}
          onSubmit={() => void quickCreate.create()}
        />
      ) : null}
      {locked ? (
        <p className="vk-editor__muted">{`Stock inicial pendiente: ${Object.values(progress.frozenStock?.quantities ?? {}).filter((q) => stockToSend(q) !== null).length} variantes.`}</p>
      ) : null}
    </form>
  );
}
