// "Escanear código", the camera dialog of the sale screen and the inventory
// search, and a fake camera for it: a canvas stream that shows a barcode label
// drawn from its bars (turned as asked) or an empty shelf, handed to the page
// in place of the real camera.
import { createRequire } from "node:module";
import { screen, until } from "../locate.js";

const JsBarcode = createRequire(new URL("../../../ui/package.json", import.meta.url))("jsbarcode");

/** The bars ("1" black, "0" white, one per module) of `value` in a JsBarcode format (EAN13, UPCE, …). */
export function barsOf(value, format) {
  const target = {};
  JsBarcode(target, value, { format, flat: true });
  return target.encodings.map((encoding) => encoding.data).join("");
}

/**
 * Replaces the page's camera with a 1280 × 720 canvas stream, empty until
 * `showLabel`; every camera the dialog opens is this one. The constraints the
 * page asks for are kept in `window.__fakeCamera.asked`, the streams it got in
 * `window.__fakeCamera.streams`.
 */
export async function installFakeCamera(driver) {
  await driver.executeScript(`
    if (window.__fakeCamera) return;
    const canvas = document.createElement("canvas");
    canvas.width = 1280;
    canvas.height = 720;
    const paint = canvas.getContext("2d");
    const state = { label: null, asked: [], streams: [] };
    window.__fakeCamera = state;
    function draw() {
      paint.setTransform(1, 0, 0, 1, 0, 0);
      const shelf = paint.createLinearGradient(0, 0, 0, 720);
      shelf.addColorStop(0, "#a4a4a4");
      shelf.addColorStop(1, "#848484");
      paint.fillStyle = shelf;
      paint.fillRect(0, 0, 1280, 720);
      const label = state.label;
      if (!label) return;
      const module = 3, width = (label.bars.length + 20) * module;
      paint.translate(640, 360);
      paint.rotate((label.turn * Math.PI) / 180);
      paint.fillStyle = "#ececec";
      paint.fillRect(-width / 2, -71, width, 142);
      paint.fillStyle = "#181818";
      for (let m = 0; m < label.bars.length; m++)
        if (label.bars[m] === "1") paint.fillRect(-width / 2 + (10 + m) * module, -55, module, 110);
    }
    // A camera sends frames all the time, also when nothing moves.
    setInterval(draw, 50);
    draw();
    // A stream of its own for every opening: the dialog stops the tracks it was
    // given. On the prototype: the page's navigator.mediaDevices object may be
    // made anew, and a property set on one would be lost with it.
    Object.defineProperty(MediaDevices.prototype, "getUserMedia", {
      configurable: true,
      value: async (constraints) => {
        state.asked.push(constraints);
        const stream = canvas.captureStream(20);
        state.streams.push(stream);
        return stream;
      },
    });
  `);
}

/** Shows a label with `bars` turned by `turn` degrees in the fake camera; null bars show the empty shelf. */
export async function showLabel(driver, bars, turn = 0) {
  await driver.executeScript("window.__fakeCamera.label = arguments[0] ? { bars: arguments[0], turn: arguments[1] } : null;", bars, turn);
}

/** How many cameras the page opened, and whether it has turned every one off again. */
export function camerasOpened(driver) {
  return driver.executeScript(`const { streams } = window.__fakeCamera;
    return { opened: streams.length, allOff: streams.every((s) => s.getTracks().every((t) => t.readyState === "ended")) };`);
}

export class CameraDialog {
  constructor(driver) {
    this.driver = driver;
    this.dialog = screen(driver).dialog("Escanear código");
    this.statusLine = this.dialog.role("status");
  }

  /** Opens the dialog with the screen's button ("Escanear código" on the sale screen). */
  async open(button = "Escanear código") {
    await screen(this.driver).button(button).click();
    await this.dialog.waitFor();
  }
  async status() {
    return (await this.statusLine.readText({ timeoutMs: 2000 })).trim();
  }
  /** Waits until the status line matches `text` (a string or a pattern). */
  async waitForStatus(text, timeoutMs = 15000) {
    const matches = (shown) => (typeof text === "string" ? shown === text : text.test(shown));
    let shown = "";
    await until(
      this.driver,
      async () => matches((shown = await this.status().catch((error) => `(${error.message})`))),
      `the camera status "${text}"`,
      { timeoutMs },
    ).catch((error) => {
      throw new Error(`${error.message}; it shows "${shown}"`);
    });
  }
  async scanAnother() {
    await this.dialog.button("Escanear otro código").click();
  }
  async close() {
    await this.dialog.button("Volver a escribir código").click();
    await this.dialog.waitGone();
  }
}
