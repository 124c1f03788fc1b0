import { afterEach, describe, expect, it, vi } from "vitest";
import { setHostTransport } from "../host";
import { CLOSE_REQUESTED_EVENT } from "../platform";
import { CLOSE_WHILE_LOCKED, CLOSE_WHILE_PENDING, CloseGuard } from "./closeGuard";

function dialogs(accept: boolean) {
  return {
    alert: vi.fn<(message: string) => void>(),
    confirm: vi.fn<(message: string) => boolean>(() => accept),
    destroy: vi.fn(async () => null),
  };
}

afterEach(() => setHostTransport(null));

describe("CloseGuard", () => {
  it.each([
    { name: "nothing in progress closes at once", pending: false, locked: false, accept: false, alert: null, confirm: null, closes: true },
    {
      name: "an awaited outcome refuses with the alert",
      pending: true,
      locked: true,
      accept: true,
      alert: CLOSE_WHILE_LOCKED,
      confirm: null,
      closes: false,
    },
    {
      name: "an awaited outcome refuses even without a cart",
      pending: false,
      locked: true,
      accept: true,
      alert: CLOSE_WHILE_LOCKED,
      confirm: null,
      closes: false,
    },
    {
      name: "a sale in progress closes when the user accepts",
      pending: true,
      locked: false,
      accept: true,
      alert: null,
      confirm: CLOSE_WHILE_PENDING,
      closes: true,
    },
    {
      name: "a sale in progress stays when the user declines",
      pending: true,
      locked: false,
      accept: false,
      alert: null,
      confirm: CLOSE_WHILE_PENDING,
      closes: false,
    },
  ])("$name", async ({ pending, locked, accept, alert, confirm, closes }) => {
    const ui = dialogs(accept);
    const guard = new CloseGuard(ui);
    guard.onPendingSaleChange(pending, locked);
    await guard.onCloseRequested();
    expect(ui.alert.mock.calls).toEqual(alert === null ? [] : [[alert]]);
    expect(ui.confirm.mock.calls).toEqual(confirm === null ? [] : [[confirm]]);
    expect(ui.destroy).toHaveBeenCalledTimes(closes ? 1 : 0);
  });

  it("follows the latest report of the shell", async () => {
    const ui = dialogs(false);
    const guard = new CloseGuard(ui);
    guard.onPendingSaleChange(true, true);
    guard.onPendingSaleChange(false, false);
    await guard.onCloseRequested();
    expect(ui.destroy).toHaveBeenCalledTimes(1);
  });

  it("answers the window's close request once attached", async () => {
    const commands: string[] = [];
    setHostTransport(async (cmd) => {
      commands.push(cmd);
      return cmd === "plugin:event|listen" ? 7 : null;
    });
    const guard = new CloseGuard();
    const detach = await guard.attach();
    window.dispatchEvent(new Event(CLOSE_REQUESTED_EVENT));
    await detach();
    expect(commands).toEqual(["plugin:event|listen", "plugin:window|destroy", "plugin:event|unlisten"]);
  });
});
