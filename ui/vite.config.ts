import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";
import { fileURLToPath } from "node:url";

// The host embeds every file of the build: the page, the theme bootstrap, the
// icon, and the script and its styles split into chunks (nothing inlined). The entry holds what the first paint needs (the session gate and
// sign-in); the shell, each module and the heavy libraries arrive behind it
// through dynamic imports, with their shared chunks preloaded alongside.
export default defineConfig({
  root: fileURLToPath(new URL("./assets", import.meta.url)),
  publicDir: fileURLToPath(new URL("./assets/public", import.meta.url)),
  envDir: fileURLToPath(new URL(".", import.meta.url)),
  plugins: [react()],
  base: "/",
  build: {
    outDir: fileURLToPath(new URL("./dist", import.meta.url)),
    emptyOutDir: true,
    assetsInlineLimit: 0,
    // Each chunk brings its own styles: the first paint resolves only the base
    // and sign-in rules, and a screen's styles arrive with its code.
    cssCodeSplit: true,
    modulePreload: { polyfill: false },
    sourcemap: false,
    target: "es2022",
    rollupOptions: {
      output: {
        entryFileNames: "assets/index-[hash].js",
        chunkFileNames: "assets/[name]-[hash].js",
        assetFileNames: "assets/[name]-[hash][extname]",
      },
    },
  },
  server: { host: "127.0.0.1", port: 1420, strictPort: true },
  test: {
    root: fileURLToPath(new URL(".", import.meta.url)),
    environment: "jsdom",
    globals: true,
    include: ["**/*.test.{ts,tsx}"],
    exclude: ["node_modules/**", "dist/**"],
    setupFiles: ["./test/setup.ts"],
    testTimeout: 20000,
  },
});
