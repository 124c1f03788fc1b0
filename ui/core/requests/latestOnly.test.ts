import { deferred } from "../../test/deferred";
import { describe, expect, it } from "vitest";
import { LatestOnly } from "./latestOnly";

describe("stale-reply guard", () => {
  // Each row: the order the replies of requests "a" then "b" arrive in; only b's reply applies.
  it.each([
    ["in order", ["a", "b"]],
    ["out of order", ["b", "a"]],
  ] as const)("applies only the latest reply when replies arrive %s", async (_name, order) => {
    const guard = new LatestOnly();
    const replies = { a: deferred<string>(), b: deferred<string>() };
    const a = guard.run(() => replies.a.promise);
    const b = guard.run(() => replies.b.promise);
    for (const name of order) replies[name].resolve(name);
    expect(await a).toEqual({ stale: true });
    expect(await b).toEqual({ stale: false, value: "b" });
  });

  it("drops a reply that arrives after a reset", async () => {
    const guard = new LatestOnly();
    const reply = deferred<string>();
    const pending = guard.run(() => reply.promise);
    guard.invalidate();
    reply.resolve("tarde");
    expect(await pending).toEqual({ stale: true });
  });
});
