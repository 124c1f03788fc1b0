// "Tienda en línea": whether the shop is on, which branch and price list serve it, its public
// name, contact number, web address and fulfilment options, with the checks that gate saving.
import { useCallback, useEffect, useState } from "react";
import { errorText } from "../../core/actions/errorText";
import { useActionGuard } from "../../core/actions/useActionGuard";
import type { ShellApiClient } from "../../core/modules/contract";
import { parseShopConfiguration, type ShopConfiguration } from "../../core/records/storefront";
import { AlertLine, Button, Card, EmptyState, Field, Select, Spinner } from "../../kit";
import {
  addressChangeBreaksLinks,
  canSaveShop,
  choicesWithSaved,
  formFromConfiguration,
  PHONE_MAX,
  PUBLIC_NAME_MAX,
  settingsToSave,
  shopChecks,
  shopLink,
  WEB_ADDRESS_MAX_LENGTH,
  withAddressLeft,
  withPublicName,
  withTypedAddress,
  type ShopForm,
} from "./shopForm";
import "./shop.css";
import { useAliveRef } from "../../core/requests/useAliveRef";

export type ShopSettingsApi = Pick<ShellApiClient, "getShopConfiguration" | "saveShopSettings">;

export interface ShopSettingsTabProps {
  apiClient: ShopSettingsApi;
  organizationId: string;
  siteUrl: string;
}

const activeText = (on: boolean) => (on ? "Activa" : "Inactiva");

export function ShopSettingsTab({ apiClient: api, organizationId, siteUrl }: ShopSettingsTabProps) {
  const [config, setConfig] = useState<ShopConfiguration | null>(null);
  const [loadFailed, setLoadFailed] = useState(false);
  const [form, setForm] = useState<ShopForm | null>(null);
  const [notice, setNotice] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);
  const guard = useActionGuard();
  const alive = useAliveRef();

  const load = useCallback(async (): Promise<ShopConfiguration | null> => {
    const loaded = parseShopConfiguration(await api.getShopConfiguration(organizationId));
    if (!alive.current) return null;
    setConfig(loaded);
    setForm(formFromConfiguration(loaded));
    return loaded;
  }, [alive, api, organizationId]);

  const firstLoad = useCallback(() => {
    setLoadFailed(false);
    load().catch(() => {
      if (alive.current) setLoadFailed(true);
    });
  }, [alive, load]);
  useEffect(firstLoad, [firstLoad]);

  if (loadFailed) {
    return (
      <EmptyState title="Tienda no disponible" headingLevel={3} action={<Button onClick={firstLoad}>Reintentar</Button>}>
        No pudimos cargar la tienda. Revisa tu conexión e intenta de nuevo.
      </EmptyState>
    );
  }
  if (config === null || form === null) {
    return (
      <p role="status">
        <Spinner size="sm" /> Cargando tienda…
      </p>
    );
  }

  const change = (next: ShopForm) => {
    setForm(next);
    setNotice(null);
  };
  const checks = shopChecks(form, config);
  const saved = config.settings;

  const save = () =>
    guard.run(async () => {
      setError(null);
      try {
        await api.saveShopSettings(organizationId, settingsToSave(form, saved));
        const reloaded = await load();
        if (reloaded && alive.current) setNotice(`Configuración guardada. Tienda en línea: ${activeText(reloaded.hasShop)}.`);
      } catch (reason) {
        if (alive.current) setError(errorText(reason, "No se pudo guardar la tienda."));
      }
    });

  return (
    <div className="vk-shop-settings">
      <header className="vk-heading-block">
        <h2 className="vk-heading-block__title">Tienda en línea</h2>
        <p className="vk-heading-block__text">Configura el catálogo y la sucursal que atenderá las ventas en línea.</p>
      </header>

      <dl className="vk-shop-settings__state">
        <div>
          <dt>Página web: </dt>
          <dd>{activeText(config.publicSiteActive)}</dd>
        </div>
        <div>
          <dt>Tienda en línea: </dt>
          <dd>{activeText(config.hasShop)}</dd>
        </div>
      </dl>
      {config.issues.length > 0 ? (
        <ul className="vk-shop-settings__issues" aria-label="Avisos de la tienda">
          {config.issues.map((issue) => (
            <li key={issue}>{issue}</li>
          ))}
        </ul>
      ) : null}

      <Card title="Configuración de tienda" headingLevel={3}>
        <form
          className="vk-shop-settings__form"
          onSubmit={(event) => {
            event.preventDefault();
            if (canSaveShop(checks)) void save();
          }}
        >
          <label className="vk-check">
            <input
              type="checkbox"
              checked={form.enabled}
              disabled={guard.busy}
              onChange={(event) => change({ ...form, enabled: event.target.checked })}
            />
            <span className="vk-check__label"> Activar tienda en línea</span>
          </label>
          <Select
            label="Sucursal de venta"
            placeholder="Selecciona una sucursal"
            value={form.branchId}
            disabled={guard.busy}
            onChange={(event) => change({ ...form, branchId: event.target.value })}
            options={choicesWithSaved(config.branches, form.branchId, "Sucursal asignada no disponible")}
          />
          <Select
            label="Lista de precios"
            placeholder="Selecciona una lista de precios"
            value={form.priceListId}
            disabled={guard.busy}
            onChange={(event) => change({ ...form, priceListId: event.target.value })}
            options={choicesWithSaved(config.priceLists, form.priceListId, "Lista asignada no disponible")}
          />
          <Field
            label="Nombre público de la tienda"
            value={form.publicName}
            maxLength={PUBLIC_NAME_MAX}
            disabled={guard.busy}
            onChange={(event) => change(withPublicName(form, event.target.value))}
          />
          <Field
            label="WhatsApp del negocio (opcional)"
            hint="Incluye el código de país, por ejemplo +52. Este número se muestra en tu tienda para contactar al negocio."
            value={form.phone}
            maxLength={PHONE_MAX}
            inputMode="tel"
            disabled={guard.busy}
            onChange={(event) => change({ ...form, phone: event.target.value })}
          />
          <Field
            label="Dirección web de la tienda"
            hint="Puedes escribir Pedro Guzmán: lo convertimos en pedro-guzman."
            value={form.slug}
            maxLength={WEB_ADDRESS_MAX_LENGTH}
            disabled={guard.busy}
            onChange={(event) => change(withTypedAddress(form, event.target.value))}
            onBlur={() => setForm(withAddressLeft(form))}
          />
          <Field label="Moneda" value={config.currency} readOnly hint="La moneda se toma de la configuración del negocio." />
          <label className="vk-check">
            <input
              type="checkbox"
              checked={form.pickupEnabled}
              disabled={guard.busy}
              onChange={(event) => change({ ...form, pickupEnabled: event.target.checked })}
            />
            <span className="vk-check__label"> Recogida en sucursal</span>
          </label>
          <label className="vk-check">
            <input
              type="checkbox"
              checked={form.deliveryEnabled}
              disabled={guard.busy}
              onChange={(event) => change({ ...form, deliveryEnabled: event.target.checked })}
            />
            <span className="vk-check__label"> Entrega a domicilio</span>
          </label>

          <p className="vk-shop-settings__link">
            Tu tienda: <span>{shopLink(siteUrl, form.slug)}</span>
          </p>
          {addressChangeBreaksLinks(form, saved) ? (
            <AlertLine tone="warning">
              Cambiar la dirección web deja de funcionar en los enlaces que ya compartiste. Comparte la nueva dirección después de guardar.
            </AlertLine>
          ) : null}

          {checks.length > 0 ? (
            <div className="vk-shop-settings__checks">
              <h4>Revisa la configuración</h4>
              <ul aria-label="Revisa la configuración">
                {checks.map((check) => (
                  <li key={check}>{check}</li>
                ))}
              </ul>
            </div>
          ) : null}
          {error ? <AlertLine tone="danger">{error}</AlertLine> : null}
          {notice ? <AlertLine tone="success">{notice}</AlertLine> : null}
          <div>
            <Button type="submit" variant="primary" busy={guard.busy} disabled={guard.busy || !canSaveShop(checks)}>
              {guard.busy ? "Guardando…" : "Guardar tienda en línea"}
            </Button>
          </div>
        </form>
      </Card>
      <p className="vk-hint-text">
        La tienda muestra productos publicados con colores o tallas disponibles y precio configurado. Tu página web presenta el negocio; los
        productos se publican desde Productos y se organizan en Colecciones web.
      </p>
    </div>
  );
}
