import { describe, expect, it } from "vitest";
import { type RecordValidationError } from "../records/common";
import { fakeFetch, json, memoryTokenStore, text, type Answer } from "../../test/apiFakes";
import { at, businessProfile, cashSession, fingerprint, ids, longToken, sale, saleInput, sessionInfo } from "../../test/recordFixtures";
import { createApiClient, type ApiClient } from "./client";
import type { ClientMode } from "./transport";
import { ApiClientError } from "./errors";

const API = "https://api.test";
const ORG = `${API}/v1/organizations/${ids.org}`;

function setup(options: { mode?: ClientMode; token?: string | null; answers?: Answer[] } = {}) {
  const net = fakeFetch(...(options.answers ?? []));
  const tokens = memoryTokenStore(options.token ?? null);
  const client = createApiClient({
    baseUrl: `${API}/`,
    publicSiteBaseUrl: "https://site.test/",
    fetch: net.fetch,
    mode: options.mode ?? "desktop",
    tokenStore: tokens,
  });
  return { client, net, tokens };
}

async function failure(promise: Promise<unknown>): Promise<unknown> {
  try {
    await promise;
  } catch (error) {
    return error;
  }
  throw new Error("expected the call to fail");
}

interface Case {
  name: string;
  run: (client: ApiClient) => Promise<unknown>;
  reply?: Response;
  method: string;
  url: string;
  body?: unknown;
  result?: unknown;
}

const cases: Case[] = [
  {
    name: "health without prefix, body checked",
    run: (c) => c.health(),
    reply: json(200, { status: "ok", service: "veskar-api", extra: 1 }),
    method: "GET",
    url: `${API}/health`,
    result: { status: "ok", service: "veskar-api" },
  },
  {
    name: "admin organization path with nothing after it",
    run: (c) => c.getOrganizationAdmin(ids.org),
    reply: json(200, { data: { name: "x" } }),
    method: "GET",
    url: ORG,
    result: { name: "x" },
  },
  {
    name: "segments percent-encoded",
    run: (c) => c.getVariantCost("org 1", "v/2"),
    reply: json(200, { data: 5 }),
    method: "GET",
    url: `${API}/v1/organizations/org%201/variants/v%2F2/cost`,
    result: 5,
  },
  {
    name: "non-empty members: limit 0 and empty search omitted",
    run: (c) => c.listProducts(ids.org, { search: "", limit: 0, status: "active" }),
    reply: json(200, { data: [], nextCursor: null }),
    method: "GET",
    url: `${ORG}/products?status=active`,
    result: { data: [], nextCursor: null },
  },
  {
    name: "non-empty members: bare path when none",
    run: (c) => c.listProducts(ids.org),
    reply: json(200, { data: [], nextCursor: null }),
    method: "GET",
    url: `${ORG}/products`,
  },
  {
    name: "defined members: empty lookup still writes ?",
    run: (c) => c.lookupPos(ids.org, {}),
    reply: json(200, { data: [] }),
    method: "GET",
    url: `${ORG}/pos/lookup?`,
    result: { data: [] },
  },
  {
    name: "defined members in member order, form encoded",
    run: (c) => c.lookupPos(ids.org, { query: "coca cola", favorites: false, limit: 24 }),
    reply: json(200, { data: [] }),
    method: "GET",
    url: `${ORG}/pos/lookup?query=coca+cola&favorites=false&limit=24`,
  },
  {
    name: "defined members: null as text, undefined left out",
    run: (c) => c.listSales(ids.org, { status: null as unknown as string, search: undefined, limit: 5 }),
    reply: json(200, { data: [], nextCursor: null }),
    method: "GET",
    url: `${ORG}/sales?status=null&limit=5`,
  },
  {
    name: "defined members: bare sales path when none",
    run: (c) => c.listSales(ids.org, {}),
    reply: json(200, { data: [], nextCursor: null }),
    method: "GET",
    url: `${ORG}/sales`,
  },
  {
    name: "non-empty members with ? always written",
    run: (c) => c.listHardwareDevices(ids.org, { branchId: "b", registerId: "" }),
    reply: json(200, { data: [] }),
    method: "GET",
    url: `${ORG}/hardware?branchId=b`,
    result: [],
  },
  {
    name: "current cash answered null",
    run: (c) => c.getCurrentCash(ids.org, ids.register),
    reply: json(200, null),
    method: "GET",
    url: `${ORG}/cash/current?registerId=${ids.register}`,
    result: null,
  },
  {
    name: "whole-body record",
    run: (c) => c.getSale(ids.org, ids.sale),
    reply: json(200, sale()),
    method: "GET",
    url: `${ORG}/sales/${ids.sale}`,
    result: sale(),
  },
  {
    name: "data record",
    run: (c) => c.getBusinessProfile(ids.org),
    reply: json(200, { data: businessProfile() }),
    method: "GET",
    url: `${ORG}/business-profile`,
    result: businessProfile(),
  },
  {
    name: "data list with unknown members dropped",
    run: (c) => c.listBrands(ids.org),
    reply: json(200, { data: [{ id: ids.org, organizationId: ids.org, name: "Sabritas", status: "active", logo: "x" }] }),
    method: "GET",
    url: `${ORG}/brands`,
    result: [{ id: ids.org, organizationId: ids.org, name: "Sabritas", status: "active" }],
  },
  {
    name: "preview path without prefix",
    run: (c) => c.getPublicSitePreview("mi tienda", "a&b"),
    reply: json(200, { ok: true }),
    method: "GET",
    url: `${API}/public/site/mi%20tienda?preview_token=a%26b`,
    result: { ok: true },
  },
  {
    name: "fiscal artifact inserted as given",
    run: (c) => c.downloadFiscalArtifact(ids.org, "d/1", "cfdi/xml"),
    reply: text(200, "<xml/>", "application/xml"),
    method: "GET",
    url: `${ORG}/fiscal/documents/d%2F1/cfdi/xml`,
  },
  {
    name: "label rows: price list always, ids repeated",
    run: (c) => c.listLabelVariants(ids.org, { priceListId: "p", search: "", variantIds: ["a", "b"] }),
    reply: json(200, { data: [], nextCursor: null }),
    method: "GET",
    url: `${ORG}/labels/products?priceListId=p&variantIds=a&variantIds=b`,
  },
  {
    name: "availability joins services with commas",
    run: (c) => c.getAvailability(ids.org, { branchId: "b", providerId: "p", serviceVariantIds: ["s1", "s2"], date: "2026-02-01" }),
    method: "GET",
    url: `${ORG}/appointments/availability?branchId=b&providerId=p&serviceVariantIds=s1%2Cs2&date=2026-02-01`,
  },
  {
    name: "SAT search with fixed limit",
    run: (c) => c.searchSatCatalog(ids.org, "product", "leche"),
    reply: json(200, { data: [] }),
    method: "GET",
    url: `${ORG}/fiscal/sat-catalog?kind=product&q=leche&limit=15&offset=0`,
  },
  {
    name: "news feed with cursor only when given",
    run: (c) => c.getNewsFeed(ids.org),
    reply: json(200, { data: [], unreadCount: 0, nextCursor: null }),
    method: "GET",
    url: `${ORG}/news?limit=25`,
  },
  {
    name: "news seen posts the literal {}",
    run: (c) => c.markNewsSeen(ids.org, "n1"),
    reply: json(200, { data: { claimed: true } }),
    method: "POST",
    url: `${ORG}/news/n1/seen`,
    body: {},
    result: { claimed: true },
  },
  {
    name: "body sent in its normal form",
    run: (c) =>
      c.openCashSession(ids.org, {
        operationId: ids.operation,
        branchId: ids.branch,
        registerId: ids.register,
        openingAmount: " 0 ",
        note: "   ",
      }),
    reply: json(200, cashSession()),
    method: "POST",
    url: `${ORG}/cash/open`,
    body: { operationId: ids.operation, branchId: ids.branch, registerId: ids.register, openingAmount: "0" },
  },
  {
    name: "pricing preview: data record",
    run: (c) => c.previewPricing(ids.org, { ...saleInput(), extra: "dropped" } as never),
    reply: json(200, {
      data: {
        priceListId: ids.priceList,
        priceListName: "General",
        automaticPriceRule: null,
        subtotal: "1.0000",
        promotionDiscountTotal: "0.0000",
        lineDiscountTotal: "0.0000",
        saleDiscountAmount: "0.0000",
        loyaltyRedemptionTotal: "0.0000",
        discountTotal: "0.0000",
        total: "1.0000",
        loyaltyPointsRedeemed: 0,
        lines: [],
        appliedPromotions: [],
        calculatedAt: at,
      },
    }),
    method: "POST",
    url: `${ORG}/sales/pricing-preview`,
    body: saleInput(),
  },
  {
    name: "body as given",
    run: (c) => c.reserveInternalCode(ids.org),
    reply: json(200, { codes: ["1"] }),
    method: "POST",
    url: `${ORG}/internal-codes`,
    body: { excludedCodes: [], count: 1 },
    result: { codes: ["1"] },
  },
  {
    name: "no body, result none",
    run: (c) => c.deleteWebhookEndpoint(ids.org, "w1"),
    reply: new Response(null, { status: 204 }),
    method: "DELETE",
    url: `${ORG}/integrations/webhooks/w1`,
    result: undefined,
  },
];

describe("operations", () => {
  it.each(cases)("$name", async ({ run, reply, method, url, body, result }) => {
    const { client, net } = setup({ answers: reply ? [reply] : [] });
    const value = await run(client);
    expect(net.last.method).toBe(method);
    expect(net.last.url).toBe(url);
    expect(net.last.body === undefined ? undefined : JSON.parse(net.last.body as string)).toEqual(body);
    if (result !== undefined || reply?.status === 204) expect(value).toEqual(result);
  });

  it("returns files as binary objects", async () => {
    const { client } = setup({ answers: [text(200, "PK", "application/vnd.ms-excel")] });
    const file = await client.exportProducts(ids.org);
    // The reply's own Blob class (the request function's realm), so compare by content.
    expect(file.type).toBe("application/vnd.ms-excel");
    expect(await file.text()).toBe("PK");
  });

  it("exposes the trimmed API origin and the public site as given", () => {
    const { client } = setup();
    expect(client.apiBaseUrl).toBe(API);
    expect(client.publicSiteBaseUrl).toBe("https://site.test/");
  });
});

describe("headers and credentials", () => {
  it.each([
    { mode: "desktop" as const, authorization: `Bearer ${longToken}`, credentials: "omit" },
    { mode: "mobile" as const, authorization: `Bearer ${longToken}`, credentials: "omit" },
    { mode: "web" as const, authorization: undefined, credentials: "include" },
  ])("$mode", async ({ mode, authorization, credentials }) => {
    const { client, net } = setup({ mode, token: longToken });
    await client.cancelHeldSale(ids.org, ids.sale).catch(() => undefined);
    expect(net.last.headers).toEqual({ accept: "application/json", "x-veskar-client": mode, ...(authorization ? { authorization } : {}) });
    expect(net.last.credentials).toBe(credentials);
  });

  it("sends JSON bodies with their content type and no authorization without a token", async () => {
    const { client, net } = setup();
    await client.reserveInternalCode(ids.org, ["A"], 2);
    expect(net.last.headers).toEqual({ accept: "application/json", "x-veskar-client": "desktop", "content-type": "application/json" });
  });

  it("reads the token before every request", async () => {
    const { client, net, tokens } = setup({ token: "first-token" });
    await client.listRolesAdmin(ids.org).catch(() => undefined);
    await tokens.set("second-token");
    await client.listRolesAdmin(ids.org).catch(() => undefined);
    expect(net.requests.map((r) => r.headers.authorization)).toEqual(["Bearer first-token", "Bearer second-token"]);
  });

  it("sends nothing when the token store fails", async () => {
    const { client, net, tokens } = setup();
    tokens.get = async () => {
      throw new Error("vault locked");
    };
    await expect(client.me()).rejects.toThrow("vault locked");
    expect(net.requests).toHaveLength(0);
  });
});

describe("multipart bodies", () => {
  const file = new Blob(["sku,nombre"], { type: "text/csv" });
  const partNames = (body: unknown) => [...(body as FormData).keys()];

  it.each([
    {
      name: "product analysis with mapping",
      run: (c: ApiClient) => c.analyzeProductImport(ids.org, file, { sku: "A" }),
      parts: ["mapping", "file"],
      url: `${ORG}/products/import/analyze`,
    },
    {
      name: "product analysis without mapping",
      run: (c: ApiClient) => c.analyzeProductImport(ids.org, file),
      parts: ["file"],
      url: `${ORG}/products/import/analyze`,
    },
    {
      name: "product confirmation",
      run: (c: ApiClient) => c.confirmProductImport(ids.org, file, "imp", ids.warehouse, [1], { sku: "A" }),
      parts: ["review", "file"],
      url: `${ORG}/products/import/confirm`,
    },
    {
      name: "service confirmation",
      run: (c: ApiClient) => c.confirmServiceImport(ids.org, file, "imp", [1]),
      parts: ["file", "review"],
      url: `${ORG}/services/import/confirm`,
    },
    { name: "organization logo", run: (c: ApiClient) => c.uploadOrganizationLogo(ids.org, file), parts: ["file"], url: `${ORG}/logo` },
  ])("$name", async ({ run, parts, url }) => {
    const { client, net } = setup({ answers: [json(200, { data: {} })] });
    await run(client);
    expect(net.last.url).toBe(url);
    expect(partNames(net.last.body)).toEqual(parts);
    expect(net.last.headers["content-type"]).toBeUndefined();
  });

  it("writes JSON-valued parts as JSON text", async () => {
    const { client, net } = setup({ answers: [json(200, { data: {} })] });
    await client.confirmProductImport(ids.org, file, "imp", ids.warehouse, [{ row: 2 }], { sku: "A" });
    const review = (net.last.body as FormData).get("review");
    expect(JSON.parse(review as string)).toEqual({
      sourceImportId: "imp",
      warehouseId: ids.warehouse,
      rows: [{ row: 2 }],
      mapping: { sku: "A" },
    });
  });
});

describe("refused bodies", () => {
  it("lists every failing member and sends nothing", async () => {
    const { client, net } = setup();
    const error = await failure(
      client.completeSale(ids.org, {
        ...saleInput({ lines: [{ variantId: ids.variant, priceMode: "retail", presentationId: null, quantity: "0.000" }] }),
        operationId: ids.operation,
        payments: [{ method: "cash", amount: "1.23456" }],
        expectedQuoteFingerprint: fingerprint,
      }),
    );
    expect(error).toMatchObject({ name: "RecordValidationError", source: "input" });
    expect((error as RecordValidationError).issues).toEqual([
      { path: "lines.0.quantity", message: "La cantidad debe ser mayor que cero." },
      { path: "payments.0.amount", message: "Usa un importe decimal no negativo con máximo 4 decimales." },
    ]);
    expect(net.requests).toHaveLength(0);
  });

  it("refuses a cash movement of reason other without a note", async () => {
    const { client, net } = setup();
    const error = await failure(
      client.createCashMovement(ids.org, {
        operationId: ids.operation,
        cashSessionId: ids.session,
        type: "manual_out",
        amount: "10",
        reasonCode: "other",
        note: " ",
      }),
    );
    expect((error as RecordValidationError).issues).toEqual([{ path: "note", message: "La razón other requiere una nota." }]);
    expect(net.requests).toHaveLength(0);
  });

  it("refuses a device list for a register without a branch", async () => {
    const { client, net } = setup();
    const error = await failure(client.listHardwareDevices(ids.org, { registerId: ids.register }));
    expect((error as RecordValidationError).issues).toEqual([{ path: "registerId", message: "Una caja requiere sucursal." }]);
    expect(net.requests).toHaveLength(0);
  });
});

describe("error replies", () => {
  it.each([
    {
      name: "HTML gateway page",
      reply: text(502, "<html>Bad gateway</html>"),
      status: 502,
      code: "request_failed",
      message: "La solicitud no pudo completarse.",
    },
    { name: "empty object", reply: json(500, {}), status: 500, code: undefined, message: "" },
    {
      name: "service error",
      reply: json(409, { error: "stale_quote", message: "El precio cambió." }),
      status: 409,
      code: "stale_quote",
      message: "El precio cambió.",
    },
    { name: "JSON that is not an object", reply: json(400, null), status: 400, code: undefined, message: "" },
  ])("$name", async ({ reply, status, code, message }) => {
    const { client } = setup({ answers: [reply] });
    const error = await failure(client.getSale(ids.org, ids.sale));
    expect(error).toBeInstanceOf(ApiClientError);
    expect(error).toMatchObject({ name: "ApiClientError", status, code, message });
  });

  it("clears the token on 401, so the next request goes without authorization", async () => {
    const { client, net, tokens } = setup({
      token: longToken,
      answers: [json(401, { error: "unauthorized", message: "Sesión vencida." })],
    });
    await expect(client.me()).rejects.toMatchObject({ status: 401 });
    expect(tokens.token).toBeNull();
    await client.listRolesAdmin(ids.org).catch(() => undefined);
    expect(net.last.headers.authorization).toBeUndefined();
  });

  // A reply to a request sent before a new sign-in speaks of the session it was sent with.
  it.each([
    { name: "an earlier session's token", sentWith: "o".repeat(40) },
    { name: "no token", sentWith: null },
  ])("a late 401 for a request sent with $name keeps the session signed in meanwhile", async ({ sentWith }) => {
    let answerLate: (reply: Response) => void = () => undefined;
    const late = new Promise<Response>((resolve) => (answerLate = resolve));
    const { client, net, tokens } = setup({
      token: sentWith,
      answers: [() => late, json(200, { ...sessionInfo(), sessionToken: longToken })],
    });
    const stale = client.listRolesAdmin(ids.org);
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(net.requests).toHaveLength(1);
    await client.login({ email: "dueno@demo.veskar.mx", password: "Esperanza2026" });
    answerLate(json(401, { error: "unauthorized", message: "Inicia sesión para continuar." }));
    await expect(stale).rejects.toMatchObject({ status: 401 });
    expect(tokens.token).toBe(longToken);
    await client.listRolesAdmin(ids.org).catch(() => undefined);
    expect(net.last.headers.authorization).toBe(`Bearer ${longToken}`);
  });

  it.each([
    { name: "a missing member", reply: sale({ total: undefined }), path: "total" },
    {
      name: "a malformed identifier deep inside",
      reply: sale({
        payments: [
          { id: "x", method: "cash", amount: "1.0000", tenderedAmount: null, changeAmount: "0.0000", reference: null, createdAt: at },
        ],
      }),
      path: "payments.0.id",
    },
  ])("a reply with $name is a validation error naming the member", async ({ reply, path }) => {
    const { client } = setup({ answers: [json(200, reply)] });
    const error = await failure(client.getSale(ids.org, ids.sale));
    expect(error).toMatchObject({ name: "RecordValidationError", source: "reply" });
    expect((error as RecordValidationError).issues.map((i) => i.path)).toEqual([path]);
  });

  it("an unreadable success reply is not an ApiClientError", async () => {
    const { client } = setup({ answers: [text(200, "<html>")] });
    const error = await failure(client.me());
    expect(error).not.toBeInstanceOf(ApiClientError);
    expect(error).toBeInstanceOf(SyntaxError);
  });

  it("a network failure reaches the caller unchanged", async () => {
    const down = new TypeError("Failed to fetch");
    const { client } = setup({ answers: [down] });
    await expect(client.me()).rejects.toBe(down);
  });
});

describe("session effects", () => {
  const credentials = { email: "  dueno@demo.veskar.mx ", password: "Esperanza2026" };

  it("login sends trimmed credentials with the client type and keeps the token", async () => {
    const { client, net, tokens } = setup({ answers: [json(200, { ...sessionInfo(), sessionToken: longToken })] });
    const result = await client.login(credentials);
    expect(JSON.parse(net.last.body as string)).toEqual({
      email: "dueno@demo.veskar.mx",
      password: "Esperanza2026",
      clientType: "desktop",
    });
    expect(net.last.url).toBe(`${API}/v1/auth/login`);
    expect(tokens.token).toBe(longToken);
    expect(result.user.displayName).toBe("Rosa Martínez");
  });

  it.each([
    {
      name: "without a token on the desktop",
      mode: "desktop" as const,
      reply: sessionInfo(),
      error: { name: "ApiClientError", status: 500, code: "missing_session_token", message: "La API no entregó una sesión nativa." },
    },
    {
      name: "without a token on mobile",
      mode: "mobile" as const,
      reply: sessionInfo(),
      error: { status: 500, code: "missing_session_token" },
    },
    {
      name: "with a token shorter than 32 characters",
      mode: "desktop" as const,
      reply: { ...sessionInfo(), sessionToken: "short" },
      error: { name: "RecordValidationError" },
    },
  ])("login $name fails and stores nothing", async ({ mode, reply, error }) => {
    const { client, tokens } = setup({ mode, answers: [json(200, reply)] });
    await expect(client.login(credentials)).rejects.toMatchObject(error);
    expect(tokens.token).toBeNull();
  });

  it("login in the browser keeps no token and needs none", async () => {
    const { client, tokens } = setup({ mode: "web", answers: [json(200, sessionInfo())] });
    await expect(client.login(credentials)).resolves.toMatchObject({ memberships: [{ id: ids.membership }] });
    expect(tokens.token).toBeNull();
  });

  it.each([
    { email: "no-es-correo", password: "x", path: "email" },
    { email: "a@b.mx", password: "", path: "password" },
    { email: `${"a".repeat(250)}@b.mx`, password: "x", path: "email" },
  ])("login refuses $path before sending", async ({ email, password, path }) => {
    const { client, net } = setup();
    const error = await failure(client.login({ email, password }));
    expect((error as RecordValidationError).issues.map((i) => i.path)).toEqual([path]);
    expect(net.requests).toHaveLength(0);
  });

  it.each([
    { mode: "desktop" as const, url: `${API}/v1/auth/google/desktop`, stored: longToken },
    { mode: "web" as const, url: `${API}/v1/auth/google/web`, stored: null },
  ])("googleLogin in $mode", async ({ mode, url, stored }) => {
    const { client, net, tokens } = setup({ mode, answers: [json(200, { ...sessionInfo(), sessionToken: longToken })] });
    await client.googleLogin({ idToken: "id", nonce: "n" });
    expect(net.last.url).toBe(url);
    expect(JSON.parse(net.last.body as string)).toEqual({ idToken: "id", nonce: "n", clientType: mode });
    expect(tokens.token).toBe(stored);
  });

  it.each([
    { name: "googleLogin", run: (c: ApiClient) => c.googleLogin({ idToken: "x" }), message: "Google login no está disponible en Mobile." },
    { name: "googleLink", run: (c: ApiClient) => c.googleLink({ idToken: "x" }), message: "Google linking no está disponible en Mobile." },
  ])("$name on mobile fails before any request", async ({ run, message }) => {
    const { client, net } = setup({ mode: "mobile" });
    const error = await failure(run(client));
    expect(error).not.toBeInstanceOf(ApiClientError);
    expect((error as Error).message).toBe(message);
    expect(net.requests).toHaveLength(0);
  });

  it("googleLink posts to the link path", async () => {
    const { client, net } = setup();
    await client.googleLink({ idToken: "x" });
    expect(net.last.url).toBe(`${API}/v1/auth/google/desktop/link`);
  });

  it("resendVerification sends the address as given", async () => {
    const { client, net } = setup();
    await client.resendVerification(" Dueno@Demo.mx ");
    expect(JSON.parse(net.last.body as string)).toEqual({ email: " Dueno@Demo.mx ", clientType: "desktop" });
  });

  it.each([
    {
      name: "logout with the network down",
      run: (c: ApiClient) => c.logout(),
      answer: new TypeError("Failed to fetch"),
      url: `${API}/v1/auth/logout`,
      error: TypeError,
    },
    {
      name: "logoutAll refused by the service",
      run: (c: ApiClient) => c.logoutAll(),
      answer: json(500, { error: "x", message: "y" }),
      url: `${API}/v1/auth/logout-all`,
      error: ApiClientError,
    },
  ])("$name clears the token and then raises", async ({ run, answer, url, error }) => {
    const { client, net, tokens } = setup({ token: longToken, answers: [answer] });
    await expect(run(client)).rejects.toBeInstanceOf(error);
    expect(net.last.url).toBe(url);
    expect(tokens.token).toBeNull();
  });

  it("logout that succeeds also clears the token", async () => {
    const { client, tokens } = setup({ token: longToken, answers: [new Response(null, { status: 204 })] });
    await client.logout();
    expect(tokens.token).toBeNull();
  });
});
