import { afterEach, describe, expect, it } from "vitest";
import { BRIDGE_LIMITS, bridgeMessageProblem, bridgeTooDeepText, bridgeTooLargeText, invoke, setHostTransport } from "./host";

/** A host that records what reaches it and answers null. */
function recordingHost() {
  const posted: { cmd: string; args: Record<string, unknown> }[] = [];
  setHostTransport(async (cmd, args) => {
    posted.push({ cmd, args });
    return null;
  });
  return posted;
}

/** UTF-8 bytes of the message's JSON text, as the host receives it. */
function messageBytes(cmd: string, args: unknown): number {
  return new TextEncoder().encode(JSON.stringify({ cmd, args })).length;
}

/** Arrays `levels` deep around a number. */
function nested(levels: number): unknown {
  let value: unknown = 1;
  for (let i = 0; i < levels; i++) value = [value];
  return value;
}

afterEach(() => setHostTransport(null));

describe("arguments that are not plain JSON", () => {
  const cycle: Record<string, unknown> = { name: "a" };
  cycle.self = cycle;
  const hidden = {};
  Object.defineProperty(hidden, "secret", { value: 1, enumerable: false });
  class Money {
    amount = "1.0000";
  }

  it.each<[string, Record<string, unknown>, string]>([
    ["a function", { input: { onDone: () => undefined } }, "args.input.onDone no es un valor JSON (una función)"],
    ["a Symbol", { id: Symbol("x") }, "args.id no es un valor JSON (un Symbol)"],
    [
      "a Symbol key",
      { input: { [Symbol("k")]: 1 } },
      "args.input no es un valor JSON (un objeto con propiedades ocultas o de tipo Symbol)",
    ],
    ["a hidden property", { input: hidden }, "args.input no es un valor JSON (un objeto con propiedades ocultas o de tipo Symbol)"],
    ["a Promise", { token: Promise.resolve("t") }, "args.token no es un valor JSON (un objeto Promise)"],
    ["a DOM node", { input: { node: document.createElement("div") } }, "args.input.node no es un valor JSON (un objeto HTMLDivElement)"],
    ["a cycle", { input: cycle }, "args.input.self no es un valor JSON (una referencia circular)"],
    ["a BigInt", { copies: 1n }, "args.copies no es un valor JSON (un BigInt)"],
    ["undefined in an array", { dependsOn: ["a", undefined] }, "args.dependsOn[1] no es un valor JSON (undefined)"],
    // eslint-disable-next-line no-sparse-arrays -- the hole is the point
    ["a hole in a sparse array", { lines: [1, , 3] }, "args.lines[1] no es un valor JSON (un hueco de un arreglo disperso)"],
    ["ten million empty slots", { lines: new Array(10_000_000) }, "args.lines[0] no es un valor JSON (un hueco de un arreglo disperso)"],
    ["NaN", { widthMm: Number.NaN }, "args.widthMm no es un valor JSON (el número NaN)"],
    ["Infinity", { input: { total: [Infinity] } }, "args.input.total[0] no es un valor JSON (el número Infinity)"],
    ["a Date", { updatedAt: new Date(0) }, "args.updatedAt no es un valor JSON (un objeto Date)"],
    ["a Map", { input: new Map([["a", 1]]) }, "args.input no es un valor JSON (un objeto Map)"],
    ["a class instance", { amount: new Money() }, "args.amount no es un valor JSON (un objeto Money)"],
    ["a typed array", { data: new Uint8Array([1, 2]) }, "args.data no es un valor JSON (un objeto Uint8Array)"],
    ["a boxed string", { token: new String("t") }, "args.token no es un valor JSON (un objeto String)"],
    ["an odd key", { "clave rara": { "a-b": [() => 1] } }, 'args["clave rara"]["a-b"][0] no es un valor JSON (una función)'],
  ])("refuses %s before posting, naming where it is", async (_, args, where) => {
    const posted = recordingHost();
    await expect(invoke("offline_enqueue", args)).rejects.toThrow(`argumentos no válidos para el comando \`offline_enqueue\`: ${where}`);
    expect(posted).toEqual([]);
  });

  it("refuses a getter that throws instead of throwing past the promise", async () => {
    const posted = recordingHost();
    const args = {
      get token(): string {
        throw new Error("sin acceso");
      },
    };
    await expect(invoke("secure_session_set", args)).rejects.toThrow("no es un valor JSON (un valor que no se puede leer: sin acceso)");
    expect(posted).toEqual([]);
  });

  it("posts plain JSON as given; undefined members are dropped as JSON.stringify drops them", async () => {
    const posted = recordingHost();
    const bare = Object.create(null) as Record<string, unknown>;
    bare.n = -0;
    const args = {
      input: { id: "op-1", payload: { lines: [{ qty: "1.0000", note: null, ok: true }], bare, skip: undefined }, dependsOn: [] },
    };
    await invoke("offline_enqueue", args);
    await invoke("offline_initialize");
    expect(posted).toEqual([
      { cmd: "offline_enqueue", args },
      { cmd: "offline_initialize", args: {} },
    ]);
  });
});

describe("size and nesting of one message", () => {
  it.each<[string, unknown]>([
    ["ASCII", "abc"],
    ["quotes and backslashes", 'di "hola" \\ adiós'],
    ["control characters", "a\nb\tc\u0001\u001f\u007f"],
    ["two- and three-byte characters", "ñandú €"],
    ["a surrogate pair", "😀 ok"],
    ["lone surrogates", "\ud800 y \udc00"],
    ["numbers", [0, -0, 1.5, -12, 1e21, 5e-7, Number.MAX_SAFE_INTEGER]],
    ["keys that need escaping", { 'k"ñ': 1, "\n": [true, false, null], empty: {}, none: [] }],
    ["undefined members", { a: undefined, b: 1, c: undefined }],
  ])("counts %s exactly as the JSON text the host receives", (_, value) => {
    const args = { value };
    const bytes = messageBytes("offline_cache_put", args);
    expect(bridgeMessageProblem("offline_cache_put", args, { maxBytes: bytes, maxDepth: 160 })).toBeNull();
    expect(bridgeMessageProblem("offline_cache_put", args, { maxBytes: bytes - 1, maxDepth: 160 })).toBe(
      bridgeTooLargeText({ maxBytes: bytes - 1, maxDepth: 160 }),
    );
  });

  it("posts a message of exactly the size limit and refuses one byte more", async () => {
    const posted = recordingHost();
    const cmd = "plugin:http|fetch";
    const room = BRIDGE_LIMITS.maxBytes - messageBytes(cmd, { data: "" });
    await invoke(cmd, { data: "x".repeat(room) });
    expect(posted).toHaveLength(1);
    await expect(invoke(cmd, { data: "x".repeat(room + 1) })).rejects.toThrow(bridgeTooLargeText());
    await expect(invoke(cmd, { data: new Array(BRIDGE_LIMITS.maxBytes) })).rejects.toThrow(bridgeTooLargeText());
    expect(posted).toHaveLength(1);
  });

  it("posts a message nested exactly to the depth limit and refuses one level more", async () => {
    const posted = recordingHost();
    // The message and its args are the first two levels.
    const arrays = BRIDGE_LIMITS.maxDepth - 2;
    await invoke("offline_transition", { conflict: nested(arrays) });
    expect(posted).toHaveLength(1);
    for (const levels of [arrays + 1, 100_000]) {
      await expect(invoke("offline_transition", { conflict: nested(levels) })).rejects.toThrow(bridgeTooDeepText());
    }
    expect(posted).toHaveLength(1);
  });
});
