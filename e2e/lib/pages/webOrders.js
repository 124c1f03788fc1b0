// "Pedidos web": the branch's order cards, one order's detail with its steps, and its charge
// in the counter's "Cobrar venta" dialog with "Caja para cobrar".
import { screen, until } from "../locate.js";
import { CheckoutDialog } from "./checkout.js";

export class WebOrdersScreen {
  constructor(driver) {
    this.driver = driver;
    this.title = screen(driver).heading(/^Pedidos web/, { level: 1 });
    this.cards = screen(driver).role("list", "Pedidos");
    this.checkout = new CheckoutDialog(driver);
  }

  async waitUntilShown() {
    await this.title.waitFor({ timeoutMs: 20000 });
  }
  /** Waits for the card of `folio` (the list refreshes by itself every 30 s). */
  async waitForOrder(folio, timeoutMs = 45000) {
    await screen(this.driver).button(`Ver pedido ${folio}`).waitFor({ timeoutMs });
  }
  async open(folio) {
    await screen(this.driver).button(`Ver pedido ${folio}`).click();
    await screen(this.driver).heading(`Pedido ${folio}`, { level: 1 }).waitFor({ timeoutMs: 15000 });
  }
  /** Clicks a status step ("Aceptar pedido") and waits for its message. */
  async step(label, message) {
    await screen(this.driver).button(label).click();
    await screen(this.driver).text(message).waitFor({ timeoutMs: 15000 });
  }
  async startCharge() {
    await screen(this.driver).button("Cobrar pedido").click();
    await this.checkout.waitUntilShown();
  }
  register() {
    return this.checkout.dialog.field("Caja para cobrar");
  }
  /** The register chosen for the charge (its id), once the registers have loaded into the dialog. */
  async chosenRegister() {
    return until(this.driver, async () => (await this.register().value()) || null, "a register chosen for the charge", {
      timeoutMs: 15000,
    });
  }
  shows(text) {
    return screen(this.driver).shows(text);
  }
  async waitForText(text, timeoutMs = 20000) {
    await screen(this.driver).text(text).waitFor({ timeoutMs });
  }
}

/** The settings tabs "Tienda en línea" and "Colecciones web". */
export class ShopSettingsTabs {
  constructor(driver) {
    this.driver = driver;
    this.address = screen(driver).field("Dirección web de la tienda");
    this.collections = screen(driver).role("list", "Colecciones");
  }

  async waitUntilShown() {
    await this.address.waitFor({ timeoutMs: 20000 });
  }
  /** Types `text` into the address field and leaves it; answers the address it became. */
  async typeAddress(text) {
    await this.address.fill(text);
    await screen(this.driver).field("Nombre público de la tienda").click();
    return this.address.value();
  }
  async save() {
    await screen(this.driver).button("Guardar tienda en línea").click();
    await screen(this.driver)
      .text(/^Configuración guardada\. Tienda en línea: (Activa|Inactiva)\.$/)
      .waitFor({ timeoutMs: 15000 });
  }
  /** Waits for the collection `name` in the list, which fills after it appears. */
  async waitForCollection(name) {
    await this.collections.waitForText(name, { timeoutMs: 20000 });
  }
}

/** A product's "Tienda online" tab in the catalog's detail, with "+ Crear nueva colección". */
export class ProductShopTab {
  constructor(driver, detail) {
    this.driver = driver;
    this.detail = detail;
    this.chosen = screen(driver).role("list", "Colecciones elegidas");
  }

  async open() {
    await this.detail.role("tab", "Tienda online").click();
    await this.detail.button("+ Crear nueva colección").waitFor({ timeoutMs: 15000 });
  }
  /** Creates a collection from the picker and waits for it among the product's collections. */
  async createCollection(name) {
    await this.detail.button("+ Crear nueva colección").click();
    await this.detail.field("Nombre de la nueva colección").fill(name);
    await this.detail.button("Crear").click();
    await this.chosen.waitForText(name, { timeoutMs: 15000 });
  }
}
