// Keeps the desktop window from closing in the middle of a sale. The host
// leaves the window open while the page listens to its close request; the
// guard decides, and only it closes the window.
import { appWindow, onCloseRequested } from "../platform";

export const CLOSE_WHILE_LOCKED =
  "Espera a confirmar el resultado de la venta antes de cerrar VESKAR. Si la conexión falló, reintenta la misma venta.";
export const CLOSE_WHILE_PENDING = "Hay una venta en progreso. ¿Descartarla y cerrar VESKAR?";

export interface CloseGuardDialogs {
  alert(message: string): void;
  confirm(message: string): boolean;
  /** Closes the window for good. */
  destroy(): Promise<unknown>;
}

const windowDialogs: CloseGuardDialogs = {
  alert: (message) => window.alert(message),
  confirm: (message) => window.confirm(message),
  destroy: () => appWindow.destroy(),
};

export class CloseGuard {
  private pending = false;
  private locked = false;
  private readonly dialogs: CloseGuardDialogs;

  constructor(dialogs: CloseGuardDialogs = windowDialogs) {
    this.dialogs = dialogs;
  }

  /**
   * What the shell reports: a sale or order is being worked on (`pending`),
   * and a completion is waiting for its outcome (`locked`).
   */
  onPendingSaleChange(pending: boolean, locked: boolean): void {
    this.pending = pending;
    this.locked = locked;
  }

  /** Handles one close request: refuse while locked, ask while pending, else close. */
  async onCloseRequested(): Promise<void> {
    if (this.locked) {
      this.dialogs.alert(CLOSE_WHILE_LOCKED);
      return;
    }
    if (this.pending && !this.dialogs.confirm(CLOSE_WHILE_PENDING)) return;
    await this.dialogs.destroy();
  }

  /** Starts handling the window's close requests; returns the function that stops it. */
  attach(): Promise<() => Promise<void>> {
    // A window that failed to close stays open; the next request tries again.
    return onCloseRequested(() => void this.onCloseRequested().catch(() => undefined));
  }
}
