// Opens the window once and closes it, so a run whose host, driver or display
// cannot start ends at once with the reason instead of failing every suite.
import { openWindow, waitFor } from "./session.js";

try {
  const { driver, close } = await openWindow();
  try {
    await waitFor(driver, "return document.readyState === 'complete'", 20000);
  } finally {
    await close();
  }
} catch (error) {
  console.error(`e2e: the window could not be opened: ${error.message}`);
  process.exit(2);
}
