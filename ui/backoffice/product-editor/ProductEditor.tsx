// The product editor: one product, service or kit with its combinations,
// codes, prices, boxes, kit parts, photos, initial stock and shop choices.
// The save runs as resumable steps (saveFlow.ts); rules live in editorRules.ts.
import { useEffect, useMemo, useRef, useState, type FormEvent, type ReactNode } from "react";
import { useActionGuard } from "../../core/actions/useActionGuard";
import { serviceErrorText } from "../../core/actions/errorText";
import { Photo } from "../../core/files/Photo";
import { parseProduct, type Product } from "../../core/records/products";
import { parseProductStorefront, parseStorefrontCollections, type StorefrontCollection } from "../../core/records/storefront";
import { RecordValidationError } from "../../core/records/common";
import { AlertLine, Button, ErrorLine, Field, FormDialog, Select, Spinner } from "../../kit";
import { comboHeading, comboKey, comboLabel } from "./combinations";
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
import { EditorNewCollection } from "./EditorNewCollection";
import { makeMain, PHOTO_HINT, PHOTO_TYPES, photoPickProblem, previewOf } from "./photos";
import { CREATED_PREFIX, NO_PROGRESS, PhotoSaveError, runSave, stageOf, type SaveProgress } from "./saveFlow";
import "./productEditor.css";

let nextLocal = 0;
const localId = () => `local-${Date.now().toString(36)}-${(nextLocal += 1)}`;
const newId = () => (typeof crypto !== "undefined" && "randomUUID" in crypto ? crypto.randomUUID() : localId());

const TAX_OPTIONS = [
  { value: "exempt", label: "Sin IVA / Exento" },
  { value: "0.0000", label: "IVA 0%" },
  { value: "0.0800", label: "IVA 8%" },
  { value: "0.1600", label: "IVA 16%" },
];
const KIND_OPTIONS = [
  { value: "stocked_product", label: "Producto físico" },
  { value: "service", label: "Servicio" },
  { value: "bundle", label: "Kit / compuesto" },
];
const STATUS_OPTIONS = [
  { value: "active", label: "Activo" },
  { value: "inactive", label: "Inactivo" },
  { value: "archived", label: "Archivado" },
];
const REPEATED = "Este código se repite en el producto.";

function Section({ title, children, open = true }: { title: string; children: ReactNode; open?: boolean }) {
  return (
    <details className="vk-disclosure vk-disclosure--card vk-editor__section" open={open}>
      <summary>{title}</summary>
      <div className="vk-editor__body">{children}</div>
    </details>
  );
}

type Quick = { kind: "category" | "brand" | "unit"; name: string; code: string; symbol: string } | null;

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
  const photoInput = useRef<HTMLInputElement>(null);
  const [error, setError] = useState<string | null>(null);
  const [attempted, setAttempted] = useState(false);
  const [step, setStep] = useState<string | null>(null);
  const [reserving, setReserving] = useState(false);
  const [categorySearch, setCategorySearch] = useState("");
  const [quick, setQuick] = useState<Quick>(null);
  const [quickError, setQuickError] = useState<string | null>(null);
  const [kitOptions, setKitOptions] = useState<{ variantId: string; label: string }[]>([]);
  const [shop, setShop] = useState<
    { collections: StorefrontCollection[]; stored: { published: boolean; collectionIds: string[] } | null } | "failed" | null
  >(null);
  const [savers, setSavers] = useState<Record<string, ((id: string) => Promise<void>) | null>>({});
  const [busyPanels, setBusyPanels] = useState<Record<string, boolean>>({});
  const [wholesaleFailed, setWholesaleFailed] = useState(false);
  const [wholesaleProblem, setWholesaleProblem] = useState<string | null>(null);
  const saveGuard = useActionGuard();
  const quickGuard = useActionGuard();

  useEffect(() => {
    if (productId === null) return;
    let live = true;
    api.getProduct(organizationId, productId).then(
      (found) => {
        if (!live) return;
        const product = parseProduct(found);
        setStored(product);
        setForm(formOfProduct(product, start));
      },
      (reason) => live && setLoadError(serviceErrorText(reason, "No fue posible cargar el producto.")),
    );
    return () => {
      live = false;
    };
  }, [api, organizationId, productId, start]);

  useEffect(() => {
    if (!can.webShop) return;
    let live = true;
    Promise.all([
      api.listStorefrontCollections(organizationId).then(parseStorefrontCollections),
      productId ? api.getProductStorefront(organizationId, productId).then(parseProductStorefront) : Promise.resolve(null),
    ]).then(
      ([collections, storefront]) => {
        if (!live) return;
        setShop({ collections, stored: storefront });
        if (storefront) setForm((current) => ({ ...current, published: storefront.published, collectionIds: storefront.collectionIds }));
      },
      () => live && setShop("failed"),
    );
    return () => {
      live = false;
    };
  }, [api, organizationId, productId, can.webShop]);

  // Kit parts: the active physical products' variants, read when a kit is being composed.
  const wantsKit = form.catalogKind === "bundle" && kitOptions.length === 0;
  useEffect(() => {
    if (!wantsKit) return;
    let live = true;
    void api
      .listProducts(organizationId, { status: "active", limit: 100 })
      .then((page) =>
        Promise.all(
          page.data
            .filter((row) => row.catalogKind === "stocked_product")
            .map((row) => api.getProduct(organizationId, row.id).catch(() => null)),
        ),
      )
      .then((products) => {
        if (!live) return;
        const options = products
          .filter((product): product is Product => product !== null && product.id !== productId)
          .flatMap((product) =>
            product.variants
              .filter((variant) => variant.status === "active")
              .map((variant) => ({
                variantId: variant.id,
                label: variant.title === "Default" ? product.name : `${product.name} · ${variant.title}`,
              })),
          );
        setKitOptions(options);
      });
    return () => {
      live = false;
    };
  }, [wantsKit, api, organizationId, productId]);

  const locked = stageOf(progress) === "created";
  const isNew = productId === null;
  const combos = formCombinations(form);
  const keys = combos.combinations.map(comboKey);
  const repeated = repeatedCodeFields(form, keys);
  const opensStock = isNew && can.adjustInventory && form.catalogKind === "stocked_product" && form.trackInventory;
  const panelsBusy = Object.values(busyPanels).some(Boolean);
  const update = (change: Partial<EditorForm>) => setForm((current) => ({ ...current, ...change }));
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
          panelsBusy,
          wholesaleLoadFailed: wholesaleFailed,
          panelProblem: wholesaleProblem,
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
            panels: Object.values(savers).filter((saver): saver is (id: string) => Promise<void> => saver !== null),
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

  const createQuick = () =>
    quickGuard.run(async () => {
      if (!quick) return;
      setQuickError(null);
      try {
        if (quick.kind === "category") {
          const created = await api.createCategory(organizationId, { name: quick.name.trim() });
          update({ categoryId: created.id });
        } else if (quick.kind === "brand") {
          const created = await api.createBrand(organizationId, { name: quick.name.trim() });
          update({ brandId: created.id });
        } else {
          const created = await api.createUnit(organizationId, {
            code: quick.code.trim(),
            name: quick.name.trim(),
            symbol: quick.symbol.trim(),
          });
          update({ unitId: created.id });
        }
        props.onReferenceChange();
        setQuick(null);
      } catch {
        setQuickError("No pudimos crear esta opción. Revisa los datos e inténtalo de nuevo.");
      }
    });

  if (loadError) return <ErrorLine message={loadError} />;
  if (productId !== null && !stored)
    return (
      <p role="status">
        <Spinner size="sm" /> Cargando {noun}…
      </p>
    );

  const searchKey = categorySearch.toLocaleLowerCase("es-MX");
  const categories = reference.categories.filter(
    (category) =>
      category.id === form.categoryId || (category.status === "active" && category.name.toLocaleLowerCase("es-MX").includes(searchKey)),
  );
  const listName = (id: string) => reference.priceLists.find((list) => list.id === id)?.name ?? "";
  const mainPriceError =
    attempted && !/^\d{1,14}(\.\d{1,4})?$/.test(form.generalPrice.trim()) ? "Usa un importe no negativo con hasta 4 decimales." : undefined;
  const stockHere = warehouses.length > 1 ? null : warehouses[0];
  const disabled = locked || saveGuard.busy;
  const codeButtonsBusy = reserving || disabled;

  const codeFields = (prefix: string, codes: CodeFields, onChange: (codes: CodeFields) => void, propose: ReactNode) => (
    <>
      <div className="vk-editor__row">
        <Field
          label="Código personalizado (opcional)"
          placeholder="Ej. VSK-000001"
          value={codes.internal}
          disabled={disabled || reserving}
          hint={codes.internal.trim() ? undefined : "VESKAR asignará un código al guardar."}
          error={codeError(`${prefix}.internal`)}
          onChange={(event) => onChange({ ...codes, internal: event.target.value, generated: false })}
        />
        {propose}
      </div>
      <Field
        label="Código de barras (opcional)"
        placeholder="Escanear o escribir..."
        value={codes.barcode}
        disabled={disabled}
        error={codeError(`${prefix}.barcode`)}
        onChange={(event) => onChange({ ...codes, barcode: event.target.value })}
      />
      <Field
        label="Clave del proveedor (opcional)"
        value={codes.supplier}
        disabled={disabled}
        error={codeError(`${prefix}.supplier`)}
        onChange={(event) => onChange({ ...codes, supplier: event.target.value })}
      />
    </>
  );

  const panel = (name: string, slot: ProductEditorProps["wholesale"]) =>
    slot
      ? slot({
          organizationId,
          productId: stored?.id ?? progress.created?.id ?? null,
          onSaverChange: (saver) => setSavers((current) => ({ ...current, [name]: saver })),
          onBusyChange: (busy) => setBusyPanels((current) => ({ ...current, [name]: busy })),
          onLoadFailedChange: name === "wholesale" ? setWholesaleFailed : undefined,
          onProblemChange: name === "wholesale" ? setWholesaleProblem : undefined,
        })
      : null;

  return (
    <form
      className="vk-screen vk-screen--stack vk-editor"
      noValidate
      onSubmit={save}
      aria-label={stored ? `Editar ${stored.name}` : `Nuevo ${noun}`}
    >
      <header className="vk-heading-block vk-heading-block--bar">
        <div>
          <Button type="button" variant="ghost" size="sm" onClick={props.onCancel}>
            {services ? "Servicios" : "Productos"}
          </Button>
          <h1 className="vk-heading-block__title">{stored ? `Editar ${stored.name}` : `Nuevo ${noun}`}</h1>
          <p className="vk-editor__muted">Completa lo esencial y abre las opciones adicionales cuando las necesites.</p>
        </div>
        <div className="vk-editor__actions">
          <Button type="button" onClick={props.onCancel}>
            Cancelar
          </Button>
          <Button
            type="submit"
            variant="primary"
            busy={saveGuard.busy}
            disabled={!defaultList || !reference.units.some((unit) => unit.status === "active")}
          >
            {`Guardar ${noun}`}
          </Button>
        </div>
      </header>
      {step ? <p role="status">{step}</p> : null}
      <ErrorLine message={error} />

      <Section title="Fotos del producto">
        <p className="vk-editor__muted">{PHOTO_HINT}</p>
        <ul className="vk-editor__photos">
          {form.photos.map((photo, index) => (
            <li key={photo.localId}>
              <Photo className="vk-editor__photo" src={photo.previewUrl} alt={index === 0 ? "Foto principal" : `Foto ${index + 1}`} />
              <span className="vk-editor__muted">{index === 0 ? "Principal" : `Foto ${index + 1}`}</span>
              {index > 0 ? (
                <Button
                  type="button"
                  size="sm"
                  disabled={saveGuard.busy}
                  onClick={() => update({ photos: makeMain(form.photos, photo.localId) })}
                >
                  Hacer principal
                </Button>
              ) : null}
              <Button
                type="button"
                size="sm"
                variant="ghost"
                disabled={saveGuard.busy}
                onClick={() => update({ photos: form.photos.filter((p) => p !== photo) })}
              >
                Eliminar
              </Button>
            </li>
          ))}
        </ul>
        {/* The platform's own picker button speaks the system's language; a button of ours opens it. */}
        <input
          ref={photoInput}
          className="vk-visually-hidden"
          type="file"
          aria-label="Fotos para agregar"
          tabIndex={-1}
          accept={PHOTO_TYPES.join(",")}
          multiple
          disabled={saveGuard.busy}
          onChange={(event) => {
            pickPhotos(event.target.files);
            event.target.value = "";
          }}
        />
        <div>
          <Button type="button" size="sm" disabled={saveGuard.busy} onClick={() => photoInput.current?.click()}>
            Agregar fotos
          </Button>
        </div>
      </Section>

      <Section title="Esencial">
        <Field
          label={services ? "Nombre del servicio" : "Nombre del producto"}
          required
          value={form.name}
          disabled={disabled}
          maxLength={200}
          onChange={(event) => update({ name: event.target.value })}
        />
        {defaultList ? (
          <Field
            label={`Precio normal (${props.currency})`}
            required
            inputMode="decimal"
            value={form.generalPrice}
            disabled={disabled}
            error={mainPriceError}
            onChange={(event) => setGeneralPrice(event.target.value)}
          />
        ) : (
          <AlertLine tone="warning">Crea una lista de precios antes de asignar importe.</AlertLine>
        )}
        {can.priceRules ? <div className="vk-editor__slot">{panel("wholesale", props.wholesale)}</div> : null}
        <Select
          label="Impuestos"
          options={TAX_OPTIONS}
          value={form.tax}
          disabled={disabled}
          onChange={(event) => update({ tax: event.target.value as EditorForm["tax"] })}
        />
        <label className="vk-editor__check">
          <input
            type="checkbox"
            checked={form.taxIncluded}
            disabled={disabled}
            onChange={(event) => update({ taxIncluded: event.target.checked })}
          />
          El precio ya incluye impuestos
        </label>
        {!form.taxIncluded && form.tax !== "exempt" && form.tax !== "0.0000" ? (
          <p className="vk-editor__muted">Se agregará el IVA al precio indicado al cobrar.</p>
        ) : null}
        <div className="vk-editor__row">
          <Field
            label="Buscar categoría…"
            labelHidden
            placeholder="Buscar categoría…"
            value={categorySearch}
            disabled={disabled}
            onChange={(event) => setCategorySearch(event.target.value)}
          />
          <Select
            label="Categoría (opcional)"
            value={form.categoryId}
            disabled={disabled}
            options={[
              { value: "", label: "Sin categoría" },
              ...categories.map((category) => ({ value: category.id, label: category.name })),
            ]}
            onChange={(event) => update({ categoryId: event.target.value })}
          />
          {can.categories ? (
            <Button
              type="button"
              size="sm"
              disabled={disabled}
              onClick={() => setQuick({ kind: "category", name: "", code: "", symbol: "" })}
            >
              Crear categoría
            </Button>
          ) : null}
        </div>
        {!services && isNew && !locked ? (
          <fieldset className="vk-editor__choice">
            <legend>¿Tiene colores o tallas?</legend>
            <label>
              <input
                type="radio"
                name="productType"
                checked={form.productType === "variant"}
                onChange={() => update({ productType: "variant" })}
              />{" "}
              Sí
            </label>
            <label>
              <input
                type="radio"
                name="productType"
                checked={form.productType === "simple"}
                onChange={() => update({ productType: "simple" })}
              />{" "}
              No
            </label>
          </fieldset>
        ) : null}
      </Section>

      {opensStock && form.productType === "simple" ? (
        <Section title="Inventario inicial">
          <Field
            label="Stock inicial"
            placeholder="0"
            inputMode="decimal"
            value={form.stock}
            disabled={disabled}
            onChange={(event) => update({ stock: event.target.value })}
          />
          {stockHere ? (
            <p className="vk-editor__muted">{`Se registrará en ${stockHere.name}.`}</p>
          ) : (
            <Select
              label="Almacén"
              value={form.warehouseId}
              disabled={disabled}
              options={warehouses.map((w) => ({ value: w.id, label: w.name }))}
              onChange={(event) => update({ warehouseId: event.target.value })}
            />
          )}
        </Section>
      ) : null}

      {can.webShop ? (
        <Section title="Tienda online (opcional)" open={false}>
          {shop === null ? (
            <p role="status">Cargando opciones de tienda…</p>
          ) : shop === "failed" ? (
            <AlertLine tone="warning">
              No se pudo cargar la tienda online. Puedes guardar el producto y volver a intentarlo después.
            </AlertLine>
          ) : (
            <>
              <label className="vk-editor__check">
                <input
                  type="checkbox"
                  checked={form.published}
                  disabled={saveGuard.busy}
                  onChange={(event) => update({ published: event.target.checked })}
                />
                Mostrar en la tienda
              </label>
              <p className="vk-editor__muted">{`Categoría: ${reference.categories.find((c) => c.id === form.categoryId)?.name ?? "Sin categoría"}. Puedes cambiarla arriba.`}</p>
              <fieldset className="vk-editor__choice">
                <legend>Colecciones</legend>
                <p className="vk-editor__muted">Elige varios grupos o deja este producto sin colección.</p>
                {shop.collections.map((collection) => (
                  <label key={collection.id}>
                    <input
                      type="checkbox"
                      checked={form.collectionIds.includes(collection.id)}
                      disabled={saveGuard.busy}
                      onChange={(event) =>
                        update({
                          collectionIds: event.target.checked
                            ? [...form.collectionIds, collection.id]
                            : form.collectionIds.filter((id) => id !== collection.id),
                        })
                      }
                    />{" "}
                    {collection.name}
                  </label>
                ))}
                <EditorNewCollection
                  api={api}
                  organizationId={organizationId}
                  disabled={saveGuard.busy}
                  onCreated={(made) => {
                    setShop((current) =>
                      current && current !== "failed" ? { ...current, collections: [...current.collections, made] } : current,
                    );
                    update({ collectionIds: [...form.collectionIds, made.id] });
                  }}
                />
              </fieldset>
            </>
          )}
        </Section>
      ) : null}

      {form.productType === "variant" ? (
        <Section title={form.mode === "colorSize" ? "Colores y tallas" : "Opciones del producto"}>
          {isNew && !locked ? (
            <Select
              label="Tipo de combinaciones"
              hint="Cómo se combinan las opciones"
              value={form.mode}
              options={[
                { value: "colorSize", label: "Colores y tallas" },
                { value: "generic", label: "Otras opciones" },
              ]}
              onChange={(event) => update({ mode: event.target.value as EditorForm["mode"] })}
            />
          ) : null}
          <p className="vk-editor__muted">
            {form.mode === "colorSize"
              ? "Indica las tallas disponibles para cada color. Separa las tallas con coma."
              : "Separa valores con coma. VESKAR genera las combinaciones de estas opciones."}
          </p>
          {form.rows.map((row, index) => (
            <div className="vk-editor__row" key={row.id}>
              <Field
                label={form.mode === "colorSize" ? "Color" : "Opción"}
                placeholder={form.mode === "colorSize" ? "Ej. Azul" : "Ej. Sabor"}
                value={row.name}
                disabled={disabled || reserving}
                onChange={(event) => update({ rows: form.rows.map((r) => (r === row ? { ...r, name: event.target.value } : r)) })}
              />
              <Field
                label={form.mode === "colorSize" ? "Tallas disponibles" : "Valores"}
                placeholder={form.mode === "colorSize" ? "Ej. CH, M, G" : "Ej. Fresa, Mango"}
                value={row.values}
                disabled={disabled || reserving}
                onChange={(event) => update({ rows: form.rows.map((r) => (r === row ? { ...r, values: event.target.value } : r)) })}
              />
              {form.rows.length > 1 ? (
                <Button
                  type="button"
                  size="sm"
                  variant="ghost"
                  disabled={disabled}
                  aria-label={`Quitar fila ${index + 1}`}
                  onClick={() => update({ rows: form.rows.filter((r) => r !== row) })}
                >
                  Quitar
                </Button>
              ) : null}
            </div>
          ))}
          {combos.incomplete ? (
            <p className="vk-editor__warn">
              {form.mode === "colorSize"
                ? "Completa el color y las tallas de la fila que empezaste a usar."
                : "Completa el nombre y los valores de la opción que empezaste a usar."}
            </p>
          ) : null}
          {combos.repeated ? (
            <p className="vk-editor__warn">
              {form.mode === "colorSize"
                ? "Cada color debe aparecer una sola vez y sus tallas no deben repetirse."
                : "Hay valores repetidos en una opción. Cada combinación debe ser única."}
            </p>
          ) : null}
          <Button
            type="button"
            size="sm"
            disabled={disabled || reserving}
            onClick={() => update({ rows: [...form.rows, { id: localId(), name: "", values: "" }] })}
          >
            {form.mode === "colorSize" ? "Añadir color" : "Añadir opción"}
          </Button>
          {isNew && can.adjustInventory && warehouses.length > 1 ? (
            <Select
              label="Almacén para stock inicial"
              value={form.warehouseId}
              disabled={disabled}
              options={warehouses.map((w) => ({ value: w.id, label: w.name }))}
              onChange={(event) => update({ warehouseId: event.target.value })}
            />
          ) : null}
          <h3 className="vk-editor__subhead">{comboHeading(form.mode, combos.combinations.length)}</h3>
          <div className="vk-editor__row">
            {activeLists.length > 1 ? (
              <Select
                label="Editar precios de la lista"
                value={form.comboList}
                options={activeLists.map((list) => ({ value: list.id, label: list.name }))}
                onChange={(event) => update({ comboList: event.target.value })}
              />
            ) : null}
            <Button type="button" size="sm" disabled={codeButtonsBusy} onClick={() => void proposeAll()}>
              {reserving ? "Generando..." : "Proponer códigos"}
            </Button>
          </div>
          <ul className="vk-editor__combos">
            {combos.combinations.map((values) => {
              const key = comboKey(values);
              const combo = comboOf(key, values);
              const label = comboLabel(form.mode, values, form.colorFirst);
              const group = form.mode === "colorSize" ? values[form.colorFirst ? 0 : 1] : null;
              return (
                <li key={key} className="vk-editor__combo" aria-label={group ? `${group} · ${label}` : label}>
                  <p className="vk-editor__combo-title">{group ? `${group} · ${label}` : label}</p>
                  <Field
                    label={`Precio especial (opcional) · ${listName(form.comboList)}`}
                    placeholder="Usar precio general"
                    inputMode="decimal"
                    value={combo.prices[form.comboList] ?? ""}
                    disabled={disabled}
                    onChange={(event) => setCombo(key, values, { prices: { ...combo.prices, [form.comboList]: event.target.value } })}
                  />
                  {codeFields(
                    `combo:${key}`,
                    combo.codes,
                    (codes) => setCombo(key, values, { codes }),
                    <Button
                      type="button"
                      size="sm"
                      disabled={codeButtonsBusy}
                      onClick={() =>
                        void reserve(1).then(
                          (codes) =>
                            codes && setCombo(key, values, { codes: { ...combo.codes, internal: codes[0] ?? "", generated: true } }),
                        )
                      }
                    >
                      {reserving ? "Generando..." : "Proponer"}
                    </Button>,
                  )}
                  {opensStock ? (
                    <Field
                      label="Stock inicial"
                      placeholder="0"
                      inputMode="decimal"
                      value={combo.stock}
                      disabled={disabled}
                      onChange={(event) => setCombo(key, values, { stock: event.target.value })}
                    />
                  ) : null}
                </li>
              );
            })}
          </ul>
        </Section>
      ) : null}

      <Section title="Más opciones" open={false}>
        {(form.productType === "simple" && activeLists.length > 1) || can.priceRules ? (
          <div className="vk-editor__group">
            <h3 className="vk-editor__subhead">Listas y reglas especiales</h3>
            {can.priceRules && props.priceConditions
              ? props.priceConditions({
                  organizationId,
                  productId: stored?.id ?? progress.created?.id ?? null,
                  productName: form.name.trim() || stored?.name || "",
                  onPriceListCreated: props.onReferenceChange,
                })
              : null}
            {form.productType !== "simple"
              ? null
              : activeLists
                  .filter((list) => list.id !== defaultList?.id)
                  .map((list) => (
                    <Field
                      key={list.id}
                      label={`Precio en ${list.name} (${props.currency})`}
                      inputMode="decimal"
                      value={form.prices[list.id] ?? ""}
                      disabled={disabled}
                      onChange={(event) => update({ prices: { ...form.prices, [list.id]: event.target.value } })}
                    />
                  ))}
          </div>
        ) : null}
        {form.productType === "simple" ? (
          <div className="vk-editor__group">
            <h3 className="vk-editor__subhead">Más opciones: códigos</h3>
            {codeFields(
              "simple",
              form.codes,
              (codes) => update({ codes }),
              <Button
                type="button"
                size="sm"
                disabled={codeButtonsBusy}
                onClick={() =>
                  void reserve(1).then((codes) => codes && update({ codes: { ...form.codes, internal: codes[0] ?? "", generated: true } }))
                }
              >
                {reserving ? "Generando..." : "Generar"}
              </Button>,
            )}
          </div>
        ) : null}
        {can.fiscalData ? <div className="vk-editor__slot">{panel("fiscal", props.fiscal)}</div> : null}
      </Section>

      <Section title="Configuración avanzada" open={!isNew}>
        <Select
          label="Clase comercial"
          value={form.catalogKind}
          options={KIND_OPTIONS}
          disabled={disabled}
          onChange={(event) => {
            const catalogKind = event.target.value as EditorForm["catalogKind"];
            update({ catalogKind, trackInventory: catalogKind === "stocked_product" ? form.trackInventory : false });
          }}
        />
        <div className="vk-editor__row">
          <Select
            label="Marca"
            value={form.brandId}
            disabled={disabled}
            options={[
              { value: "", label: "Sin marca" },
              ...reference.brands
                .filter((b) => b.status === "active" || b.id === form.brandId)
                .map((b) => ({ value: b.id, label: b.name })),
            ]}
            onChange={(event) => update({ brandId: event.target.value })}
          />
          {can.brands ? (
            <Button type="button" size="sm" disabled={disabled} onClick={() => setQuick({ kind: "brand", name: "", code: "", symbol: "" })}>
              Crear marca
            </Button>
          ) : null}
        </div>
        <div className="vk-editor__row">
          <Select
            label="Unidad base"
            required
            value={form.unitId}
            disabled={disabled}
            placeholder="Selecciona una unidad"
            options={reference.units
              .filter((u) => u.status === "active" || u.id === form.unitId)
              .map((u) => ({ value: u.id, label: `${u.name} (${u.symbol})` }))}
            onChange={(event) => update({ unitId: event.target.value })}
          />
          <Button type="button" size="sm" disabled={disabled} onClick={() => setQuick({ kind: "unit", name: "", code: "", symbol: "" })}>
            Crear unidad
          </Button>
        </div>
        <Select
          label={services ? "Estado del servicio" : "Estado del producto"}
          value={form.status}
          disabled={disabled}
          options={STATUS_OPTIONS}
          onChange={(event) => update({ status: event.target.value as EditorForm["status"] })}
        />
        <Field
          variant="textarea"
          label="Descripción detallada"
          value={form.description}
          disabled={disabled}
          maxLength={4000}
          onChange={(event) => update({ description: event.target.value })}
        />
        <label className="vk-editor__check">
          <input
            type="checkbox"
            checked={form.trackInventory}
            disabled={disabled || form.catalogKind !== "stocked_product"}
            onChange={(event) => update({ trackInventory: event.target.checked })}
          />
          Controlar existencias
        </label>
        <label className="vk-editor__check">
          <input
            type="checkbox"
            checked={form.fractional}
            disabled={disabled}
            onChange={(event) =>
              update({ fractional: event.target.checked, precision: event.target.checked && form.precision === 0 ? 4 : form.precision })
            }
          />
          Vender por peso o fracción
        </label>
        {form.fractional ? (
          <Select
            label="Precisión de cantidad"
            value={String(form.precision)}
            disabled={disabled}
            options={[1, 2, 3, 4].map((n) => ({ value: String(n), label: n === 1 ? "1 decimal" : `${n} decimales` }))}
            onChange={(event) => update({ precision: Number(event.target.value) })}
          />
        ) : null}
        <label className="vk-editor__check">
          <input
            type="checkbox"
            checked={form.favorite}
            disabled={disabled}
            onChange={(event) => update({ favorite: event.target.checked })}
          />
          Mostrar en favoritos del Punto de Venta
        </label>
        {form.productType === "simple" && form.catalogKind === "stocked_product" ? (
          <div className="vk-editor__group">
            <h3 className="vk-editor__subhead">Presentaciones</h3>
            <p className="vk-editor__muted">Vende en empaques o cajas. El inventario se resta de la unidad base.</p>
            {form.presentations.map((row, index) => (
              <div className="vk-editor__row" key={row.key}>
                <Field
                  label="Nombre (ej. Caja 12)"
                  value={row.name}
                  disabled={disabled}
                  onChange={(event) =>
                    update({ presentations: form.presentations.map((r) => (r === row ? { ...r, name: event.target.value } : r)) })
                  }
                />
                <Field
                  label="Equivale a (uds. base)"
                  inputMode="decimal"
                  value={row.factor}
                  disabled={disabled}
                  onChange={(event) =>
                    update({ presentations: form.presentations.map((r) => (r === row ? { ...r, factor: event.target.value } : r)) })
                  }
                />
                <Field
                  label="Código de barras"
                  value={row.barcode}
                  disabled={disabled}
                  error={codeError(`presentation:${row.key}`)}
                  onChange={(event) =>
                    update({ presentations: form.presentations.map((r) => (r === row ? { ...r, barcode: event.target.value } : r)) })
                  }
                />
                <Button
                  type="button"
                  size="sm"
                  variant="ghost"
                  disabled={disabled}
                  aria-label={`Quitar presentación ${index + 1}`}
                  onClick={() => update({ presentations: form.presentations.filter((r) => r !== row) })}
                >
                  Quitar
                </Button>
              </div>
            ))}
            <Button
              type="button"
              size="sm"
              disabled={disabled}
              onClick={() =>
                update({
                  presentations: [...form.presentations, { key: localId(), id: null, unitId: null, name: "", factor: "1", barcode: "" }],
                })
              }
            >
              Añadir presentación
            </Button>
          </div>
        ) : null}
        {form.productType === "simple" && form.catalogKind === "bundle" ? (
          <div className="vk-editor__group">
            <h3 className="vk-editor__subhead">Componentes del kit</h3>
            <p className="vk-editor__muted">El kit resta inventario de los productos que lo conforman.</p>
            {form.components.map((row, index) => (
              <div className="vk-editor__row" key={row.key}>
                <Select
                  label="Componente"
                  value={row.variantId}
                  disabled={disabled}
                  placeholder="Elige un producto"
                  options={kitOptions.map((option) => ({ value: option.variantId, label: option.label }))}
                  onChange={(event) =>
                    update({ components: form.components.map((r) => (r === row ? { ...r, variantId: event.target.value } : r)) })
                  }
                />
                <Field
                  label="Cantidad que consume"
                  inputMode="decimal"
                  value={row.quantity}
                  disabled={disabled}
                  onChange={(event) =>
                    update({ components: form.components.map((r) => (r === row ? { ...r, quantity: event.target.value } : r)) })
                  }
                />
                <Button
                  type="button"
                  size="sm"
                  variant="ghost"
                  disabled={disabled}
                  aria-label={`Quitar componente ${index + 1}`}
                  onClick={() => update({ components: form.components.filter((r) => r !== row) })}
                >
                  Quitar
                </Button>
              </div>
            ))}
            <Button
              type="button"
              size="sm"
              disabled={disabled}
              onClick={() => update({ components: [...form.components, { key: localId(), variantId: "", quantity: "1" }] })}
            >
              Añadir componente
            </Button>
          </div>
        ) : null}
      </Section>

      {quick ? (
        <FormDialog
          title={quick.kind === "category" ? "Nueva categoría" : quick.kind === "brand" ? "Nueva marca" : "Nueva unidad"}
          submitLabel={quickGuard.busy ? "Creando…" : "Crear y seleccionar"}
          submitDisabled={!quick.name.trim() || (quick.kind === "unit" && (!quick.code.trim() || !quick.symbol.trim()))}
          busy={quickGuard.busy}
          error={quickError}
          onSubmit={() => void createQuick()}
          onCancel={() => setQuick(null)}
        >
          <Field label="Nombre" maxLength={160} value={quick.name} onChange={(event) => setQuick({ ...quick, name: event.target.value })} />
          {quick.kind === "unit" ? (
            <>
              <Field
                label="Código"
                maxLength={40}
                value={quick.code}
                onChange={(event) => setQuick({ ...quick, code: event.target.value.toUpperCase() })}
              />
              <Field
                label="Abreviatura"
                maxLength={24}
                value={quick.symbol}
                onChange={(event) => setQuick({ ...quick, symbol: event.target.value })}
              />
            </>
          ) : null}
        </FormDialog>
      ) : null}
      {locked ? (
        <p className="vk-editor__muted">{`Stock inicial pendiente: ${Object.values(progress.frozenStock?.quantities ?? {}).filter((q) => stockToSend(q) !== null).length} variantes.`}</p>
      ) : null}
    </form>
  );
}
