import { afterEach } from "vitest";
import { cleanup, configure } from "@testing-library/react";

// CI and shared machines can be slow; a longer wait never hides a fault.
configure({ asyncUtilTimeout: 5000 });

afterEach(() => {
  cleanup();
  localStorage.clear();
});
