import { describe, expect, it } from "vitest";
import { buildConfig, resolveApiOrigin } from "./config";

const NOT_CONFIGURED = "VITE_VESKAR_API_URL debe configurarse para VESKAR Desktop en producción.";
const NOT_AN_ORIGIN = "VITE_VESKAR_API_URL debe ser el origen HTTPS de la API, o la API local en desarrollo.";

describe("API origin rule", () => {
  it.each([
    { value: "https://api.veskar.mx", development: false, origin: "https://api.veskar.mx" },
    { value: " https://api.veskar.mx/ ", development: false, origin: "https://api.veskar.mx" },
    { value: "https://api.veskar.mx:8443", development: false, origin: "https://api.veskar.mx:8443" },
    { value: "", development: true, origin: "http://127.0.0.1:3002" },
    { value: "   ", development: true, origin: "http://127.0.0.1:3002" },
    { value: "http://localhost:3002/", development: true, origin: "http://localhost:3002" },
    { value: "http://127.0.0.1:3002", development: true, origin: "http://127.0.0.1:3002" },
  ])("accepts '$value' (development $development)", ({ value, development, origin }) => {
    expect(resolveApiOrigin(value, development)).toBe(origin);
  });

  it.each([
    { value: "", development: false, message: NOT_CONFIGURED },
    { value: undefined, development: false, message: NOT_CONFIGURED },
    { value: "https://api.veskar.mx/v1", development: false, message: NOT_AN_ORIGIN },
    { value: "https://user@api.veskar.mx", development: false, message: NOT_AN_ORIGIN },
    { value: "https://u:p@api.veskar.mx", development: false, message: NOT_AN_ORIGIN },
    { value: "https://api.veskar.mx/?a=1", development: false, message: NOT_AN_ORIGIN },
    { value: "https://api.veskar.mx/#x", development: false, message: NOT_AN_ORIGIN },
    { value: "http://api.veskar.mx", development: true, message: NOT_AN_ORIGIN },
    { value: "http://127.0.0.1:3002", development: false, message: NOT_AN_ORIGIN },
    { value: "ftp://127.0.0.1", development: true, message: NOT_AN_ORIGIN },
  ])("refuses '$value' (development $development)", ({ value, development, message }) => {
    expect(() => resolveApiOrigin(value, development)).toThrow(message);
  });

  it("fails with the parser's error on an unparsable value", () => {
    expect(() => resolveApiOrigin("api.veskar.mx", false)).toThrow(TypeError);
  });
});

describe("build configuration", () => {
  it.each([
    {
      name: "production without settings",
      env: {},
      config: { apiOrigin: "https://api.veskar.mx", publicSiteOrigin: "https://veskar.mx", development: false },
    },
    {
      name: "demo against the sandbox",
      env: {
        VITE_VESKAR_API_URL: "http://127.0.0.1:3002",
        VITE_VESKAR_PUBLIC_SITE_URL: "http://127.0.0.1:3002/",
        VITE_VESKAR_DEVELOPMENT: "true",
      },
      config: { apiOrigin: "http://127.0.0.1:3002", publicSiteOrigin: "http://127.0.0.1:3002", development: true },
    },
  ])("$name", ({ env, config }) => {
    expect(buildConfig(env)).toEqual(config);
  });

  it("a production build never accepts the local API", () => {
    expect(() => buildConfig({ VITE_VESKAR_API_URL: "http://127.0.0.1:3002" })).toThrow(NOT_AN_ORIGIN);
  });
});
