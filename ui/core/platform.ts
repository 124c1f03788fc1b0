// The host's platform operations granted to the page: application and window
// queries, the window theme, closing the window, the close-request event and
// the paper of the next page print.
import { invoke } from "./host";

export type WindowTheme = "light" | "dark" | null;

export const app = {
  version: () => invoke<string>("plugin:app|version"),
  name: () => invoke<string>("plugin:app|name"),
  identifier: () => invoke<string>("plugin:app|identifier"),
};

export const appWindow = {
  setTheme: (theme: WindowTheme) => invoke<null>("plugin:window|set_theme", { label: "main", value: theme }),
  toggleMaximize: () => invoke<null>("plugin:window|toggle_maximize", { label: "main" }),
  destroy: () => invoke<null>("plugin:window|destroy", { label: "main" }),
  title: () => invoke<string>("plugin:window|title", { label: "main" }),
  isMaximized: () => invoke<boolean>("plugin:window|is_maximized", { label: "main" }),
  theme: () => invoke<"light" | "dark">("plugin:window|theme", { label: "main" }),
};

export const printer = {
  /** Announces the next window.print(): its print target (or null) and its size in millimetres. */
  prepare: (target: string | null, widthMm: number, heightMm: number) =>
    invoke<null>("plugin:print|prepare", { target, widthMm, heightMm }),
  /** Prints the page on the announced paper (dialog, or a file under automation); settles when the printout ends. */
  print: () => invoke<null>("plugin:print|print"),
};

export const CLOSE_REQUESTED_EVENT = "veskar:close-requested";

/**
 * Listens for the user's request to close the window. While at least one
 * listener is registered the host keeps the window open; the page decides
 * and calls `appWindow.destroy()` to close. Returns the function that stops
 * listening.
 */
export async function onCloseRequested(handler: () => void): Promise<() => Promise<void>> {
  const listener = () => handler();
  window.addEventListener(CLOSE_REQUESTED_EVENT, listener);
  const id = await invoke<number>("plugin:event|listen", { event: "window-close-requested" });
  return async () => {
    window.removeEventListener(CLOSE_REQUESTED_EVENT, listener);
    await invoke<null>("plugin:event|unlisten", { event: "window-close-requested", eventId: id });
  };
}
