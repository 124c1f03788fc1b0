// Where the counter benches start: the demo owner's service session with a
// cash shift open, and a window signed in as the demo cashier at a ready
// sale screen.
import { App } from "../e2e/lib/pages/index.js";
import { serviceSession } from "../e2e/lib/service.js";

/** The owner's session on the stand-in, with the shift the cashier sells in. */
export async function ownerWithOpenShift() {
  const service = await serviceSession("dueno@demo.veskar.mx", "Esperanza2026");
  await service.ensureOpenShift();
  return service;
}

/** Signs the window in as the cashier and opens the sale; `atSignIn` runs while the sign-in screen shows. */
export async function cashierAtSale(driver, { atSignIn = async () => undefined } = {}) {
  const app = new App(driver);
  await app.startSignedOut();
  await atSignIn();
  await app.signInToShell("cajero@demo.veskar.mx", "Cajero2026");
  const sale = await app.openSale();
  await sale.waitUntilReady();
  return { app, sale };
}
