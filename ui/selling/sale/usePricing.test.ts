import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { PricingQuote, SaleInput } from "../../core/records/counter";
import { saleInput } from "../../test/recordFixtures";
import { quote } from "./saleFixtures";
import { PRICING_FAILED, usePricing, type PricingInputs } from "./usePricing";

interface Deferred {
  resolve(value: PricingQuote): void;
  reject(reason: unknown): void;
}

function serviceStub() {
  const calls: { input: SaleInput; reply: Deferred }[] = [];
  const preview = vi.fn(
    (input: SaleInput) =>
      new Promise<PricingQuote>((resolve, reject) => {
        calls.push({ input, reply: { resolve, reject } });
      }),
  );
  return { preview, calls };
}

const sale = (note: string) => ({ ...saleInput(), note }) as SaleInput;

function setup(initial: Partial<PricingInputs> = {}) {
  const service = serviceStub();
  const props: PricingInputs = { preview: service.preview, eligible: true, active: true, saleKey: "A", input: sale("A"), ...initial };
  const hook = renderHook((current: PricingInputs) => usePricing(current), { initialProps: props });
  const change = (next: Partial<PricingInputs>) => hook.rerender({ ...props, ...next });
  return { service, hook, change };
}

async function settle(ms: number) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

describe("price verification", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("waits 220 ms after the last change and prices only the latest sale", async () => {
    const { service, change } = setup();
    await settle(150);
    change({ saleKey: "B", input: sale("B") });
    await settle(150);
    expect(service.preview).not.toHaveBeenCalled();
    await settle(200);
    expect(service.preview).toHaveBeenCalledTimes(1);
    expect(service.calls[0]?.input.note).toBe("B");
  });

  it("drops the reply of an older request and keeps a quote only for its own sale key", async () => {
    const { service, hook, change } = setup();
    await settle(500);
    change({ saleKey: "B", input: sale("B") });
    await settle(500);
    expect(service.calls).toHaveLength(2);
    await act(async () => service.calls[0]?.reply.resolve(quote({ total: "1.0000" })));
    expect(hook.result.current.quote).toBeNull();
    await act(async () => service.calls[1]?.reply.resolve(quote({ total: "2.0000" })));
    expect(hook.result.current.quote?.total).toBe("2.0000");

    change({ saleKey: "C", input: sale("C") });
    expect(hook.result.current.quote).toBeNull();
  });

  it("a failure or a reply without fingerprint leaves the pricing error; Reintentar precio asks again", async () => {
    const { service, hook } = setup();
    await settle(500);
    await act(async () => service.calls[0]?.reply.reject(new Error("sin red")));
    expect(hook.result.current).toMatchObject({ quote: null, error: PRICING_FAILED });

    act(() => hook.result.current.retry());
    await settle(500);
    expect(service.calls).toHaveLength(2);
    expect(hook.result.current.error).toBeNull();
    await act(async () => service.calls[1]?.reply.resolve(quote({ quoteFingerprint: undefined })));
    expect(hook.result.current).toMatchObject({ quote: null, error: PRICING_FAILED });

    act(() => hook.result.current.retry());
    await settle(500);
    await act(async () => service.calls[2]?.reply.resolve(quote()));
    expect(hook.result.current).toMatchObject({ error: null, quote: { total: "36.0000" } });
  });

  it("leaving the screen forgets the quoted key, so the price is verified again on return", async () => {
    const { service, hook, change } = setup();
    await settle(500);
    await act(async () => service.calls[0]?.reply.resolve(quote()));
    expect(hook.result.current.quote).not.toBeNull();

    change({ active: false, eligible: false });
    expect(hook.result.current.quote).toBeNull();
    change({ active: true, eligible: true });
    expect(hook.result.current.quote).toBeNull();
    await settle(500);
    expect(service.calls).toHaveLength(2);
    await act(async () => service.calls[1]?.reply.resolve(quote()));
    expect(hook.result.current.quote).not.toBeNull();
  });

  it("a cart that breaks the request contract is never sent and ends in the pricing error", async () => {
    const tooLong = { ...sale("A"), discountReason: "r".repeat(241), saleDiscountAmount: "5" };
    const { service, hook } = setup({ input: tooLong });
    await settle(500);
    expect(service.preview).not.toHaveBeenCalled();
    expect(hook.result.current.error).toBe(PRICING_FAILED);
  });

  it("does not price while the cart is not eligible, and a quote stored by checkout counts for its key", async () => {
    const { service, hook } = setup({ eligible: false });
    await settle(1000);
    expect(service.preview).not.toHaveBeenCalled();
    act(() => hook.result.current.store(quote({ total: "9.0000" }), "A"));
    expect(hook.result.current.quote?.total).toBe("9.0000");
    act(() => hook.result.current.reset());
    expect(hook.result.current.quote).toBeNull();
  });
});
