import { afterEach, describe, expect, it } from "vitest";
import { base64ToBytes, bytesToBase64 } from "./base64";
import { setHostTransport } from "./host";
import { hostFetch } from "./http";
import { createHostTokenStore } from "./tokenStore";

interface SendReply {
  status: number;
  statusText?: string;
  url?: string;
  headers?: [string, string][];
  bodyText?: string;
  body?: string;
}

const encoder = new TextEncoder();

/** A host that answers the HTTP channel from a script and records every call. */
function fakeHost(options: { reply?: SendReply; pieces?: string[]; send?: () => Promise<void> } = {}) {
  const calls: { cmd: string; args: Record<string, unknown> }[] = [];
  const pieces = [...(options.pieces ?? [])];
  let cancelSend: ((reason: Error) => void) | null = null;
  setHostTransport(async (cmd, args) => {
    calls.push({ cmd, args });
    switch (cmd) {
      case "plugin:http|fetch":
        return 7;
      case "plugin:http|fetch_send": {
        const pending = new Promise<void>((_, reject) => (cancelSend = reject));
        await Promise.race([options.send?.() ?? Promise.resolve(), pending]);
        const reply = options.reply ?? { status: 200 };
        return { statusText: "OK", url: "https://api.test/x", headers: [], ...reply, rid: 8 };
      }
      case "plugin:http|fetch_read_body": {
        const piece = pieces.shift();
        const last = pieces.length === 0;
        const bytes = encoder.encode(piece ?? "");
        const out = new Uint8Array(bytes.length + 1);
        out.set(bytes);
        out[bytes.length] = last ? 1 : 0;
        return bytesToBase64(out);
      }
      case "plugin:http|fetch_cancel":
        cancelSend?.(new Error("cancelado"));
        return null;
      default:
        return null;
    }
  });
  return {
    calls,
    commands: () => calls.map((c) => c.cmd.replace("plugin:http|", "")),
    config: () => calls[0]?.args.clientConfig as { method: string; url: string; headers: [string, string][]; data: string | null },
  };
}

afterEach(() => setHostTransport(null));

describe("host request function", () => {
  it("hands the host the method, URL, merged headers and the body as bytes", async () => {
    const host = fakeHost({ pieces: ["{}"] });
    const input = new Request("https://api.test/v1/x", { headers: { "x-from-request": "1", accept: "text/plain" } });
    await hostFetch(input, { method: "POST", headers: { accept: "application/json" }, body: '{"a":1}' });
    const config = host.config();
    expect(config.method).toBe("POST");
    expect(config.url).toBe("https://api.test/v1/x");
    expect(Object.fromEntries(config.headers)).toEqual({
      accept: "application/json",
      "x-from-request": "1",
      "content-type": "text/plain;charset=UTF-8",
    });
    expect(new TextDecoder().decode(base64ToBytes(config.data ?? ""))).toBe('{"a":1}');
  });

  it("sends no body for a GET", async () => {
    const host = fakeHost({ pieces: [""] });
    await hostFetch("https://api.test/health");
    expect(host.config().data).toBeNull();
  });

  it("reads the reply body piece by piece until the end flag", async () => {
    const host = fakeHost({
      reply: { status: 201, statusText: "Created", url: "https://api.test/final", headers: [["content-type", "application/json"]] },
      pieces: ['{"da', 'ta":', "[1]}"],
    });
    const response = await hostFetch("https://api.test/v1/x");
    expect(response.status).toBe(201);
    expect(response.statusText).toBe("Created");
    expect(response.url).toBe("https://api.test/final");
    expect(response.headers.get("content-type")).toBe("application/json");
    expect(await response.json()).toEqual({ data: [1] });
    expect(host.commands().filter((c) => c === "fetch_read_body")).toHaveLength(3);
  });

  it.each([
    { name: "text", reply: { bodyText: '{"data":[1]}' }, expected: '{"data":[1]}' },
    { name: "bytes", reply: { body: bytesToBase64(new Uint8Array([0xff, 0x00, 0x41])) }, expected: "\ufffd\u0000A" },
  ])("takes a body that came with the reply ($name) without reading pieces", async ({ reply, expected }) => {
    const host = fakeHost({ reply: { status: 200, ...reply } });
    const response = await hostFetch("https://api.test/v1/x");
    expect(await response.text()).toBe(expected);
    expect(host.commands()).toEqual(["fetch", "fetch_send"]);
    expect(host.calls[1]?.args).toEqual({ rid: 7, inlineBody: true });
  });

  it.each([101, 103, 204, 205, 304])("gives a %i reply no body and releases it on the host", async (status) => {
    const host = fakeHost({ reply: { status } });
    const response = await hostFetch("https://api.test/v1/x");
    expect(response.status).toBe(status);
    expect(response.ok).toBe(status >= 200 && status < 300);
    expect(response.body).toBeNull();
    expect(host.commands()).toEqual(["fetch", "fetch_send", "fetch_cancel_body"]);
  });

  it("reports a failed send as a network error with the host's reason", async () => {
    setHostTransport(async (cmd) => {
      if (cmd === "plugin:http|fetch_send") throw "url not allowed on the configured scope: https://evil.test/";
      return 1;
    });
    await expect(hostFetch("https://evil.test/")).rejects.toEqual(
      new TypeError("url not allowed on the configured scope: https://evil.test/"),
    );
  });

  it("sends nothing when already aborted", async () => {
    const host = fakeHost();
    const controller = new AbortController();
    controller.abort();
    await expect(hostFetch("https://api.test/", { signal: controller.signal })).rejects.toMatchObject({ name: "AbortError" });
    expect(host.calls).toHaveLength(0);
  });

  it("cancels the created request, and never sends it, when aborted between create and send", async () => {
    const controller = new AbortController();
    const calls: { cmd: string; args: Record<string, unknown> }[] = [];
    let created!: (rid: number) => void;
    let reached!: () => void;
    const creating = new Promise<void>((resolve) => (reached = resolve));
    setHostTransport((cmd, args) => {
      calls.push({ cmd, args });
      if (cmd !== "plugin:http|fetch") return Promise.resolve(null);
      reached();
      return new Promise<number>((resolve) => (created = resolve));
    });
    const pending = hostFetch("https://api.test/", { method: "POST", body: "{}", signal: controller.signal });
    await creating;
    controller.abort();
    created(41);
    await expect(pending).rejects.toMatchObject({ name: "AbortError" });
    expect(calls.map((c) => [c.cmd.replace("plugin:http|", ""), c.args.rid])).toEqual([
      ["fetch", undefined],
      ["fetch_cancel", 41],
    ]);
  });

  it("cancels the request when aborted while waiting for the reply", async () => {
    const controller = new AbortController();
    let sent!: () => void;
    const reached = new Promise<void>((resolve) => (sent = resolve));
    const host = fakeHost({ send: () => (sent(), new Promise<void>(() => undefined)) });
    const pending = hostFetch("https://api.test/", { signal: controller.signal });
    await reached;
    controller.abort();
    await expect(pending).rejects.toMatchObject({ name: "AbortError" });
    expect(host.commands()).toContain("fetch_cancel");
  });

  it("cancels the body when aborted while reading it", async () => {
    const controller = new AbortController();
    const host = fakeHost({ pieces: ["a", "b", "c"] });
    const response = await hostFetch("https://api.test/", { signal: controller.signal });
    const reader = response.body!.getReader();
    await reader.read();
    controller.abort();
    await expect(reader.read()).rejects.toMatchObject({ name: "AbortError" });
    expect(host.commands()).toContain("fetch_cancel_body");
  });
});

describe("host token store", () => {
  it("keeps the token in the secure session commands", async () => {
    const calls: [string, Record<string, unknown>][] = [];
    setHostTransport(async (cmd, args) => {
      calls.push([cmd, args]);
      return cmd === "secure_session_get" ? "token-del-vault" : null;
    });
    const store = createHostTokenStore();
    expect(await store.get()).toBe("token-del-vault");
    await store.set("nuevo-token");
    await store.clear();
    expect(calls).toEqual([
      ["secure_session_get", {}],
      ["secure_session_set", { token: "nuevo-token" }],
      ["secure_session_delete", {}],
    ]);
  });

  it("passes a vault failure on", async () => {
    setHostTransport(async () => {
      throw "No se pudo leer la bóveda.";
    });
    await expect(createHostTokenStore().get()).rejects.toThrow("No se pudo leer la bóveda.");
  });
});
