// Charging a web order at a register: registers and the pricing preview loaded together,
// the handoff body built once and kept until the service answers, the same body resent on
// every retry, and the pending, locked work reported while it is kept.
import { useCallback, useEffect, useState } from "react";
import type { ShellApiClient, WorkFlags } from "../../core/modules/contract";
import type { PricingQuote } from "../../core/records/counter";
import type { Register } from "../../core/records/masterData";
import type { ShopOrder, ShopOrderHandoff } from "../../core/records/shopOrders";
import { errorText } from "../../core/actions/errorText";
import type { HandoffPayment } from "./paymentSlot";
import { chargedOrder, isClientError, usableRegisters, WEB_ORDER_TEXT } from "./webOrderRules";
import { useAliveRef } from "../../core/requests/useAliveRef";

export type ChargeApi = Pick<ShellApiClient, "listRegisters" | "previewShopOrder" | "completeShopOrder">;

export interface ChargeState {
  open: boolean;
  registers: Register[];
  registerId: string;
  quote: PricingQuote | null;
  pricingError: string | null;
  /** The body sent and not yet answered for sure. */
  kept: ShopOrderHandoff | null;
  working: boolean;
  error: string | null;
}

const CLOSED: ChargeState = {
  open: false,
  registers: [],
  registerId: "",
  quote: null,
  pricingError: null,
  kept: null,
  working: false,
  error: null,
};

export const PRICING_FAILED = "No pudimos verificar el precio del pedido. Intenta de nuevo.";

/** The handoff body, built once from the chosen register, the preview and the payments. */
export const buildHandoff = (registerId: string, quote: PricingQuote, payments: HandoffPayment[]): ShopOrderHandoff => ({
  registerId,
  expectedQuoteFingerprint: quote.quoteFingerprint ?? "",
  payments: payments.map((payment) => ({ ...payment })),
});

interface Options {
  api: ChargeApi;
  organizationId: string;
  order: ShopOrder | null;
  reportWork: (flags: WorkFlags) => void;
  /** The order charged: its sale and the message to show. */
  onCharged: (order: ShopOrder, message: string) => void;
  /** "Cobrar pedido" could not even open the dialog. */
  onRefused: (message: string) => void;
}

export function useOrderCharge({ api, organizationId, order, reportWork, onCharged, onRefused }: Options) {
  const [state, setState] = useState<ChargeState>(CLOSED);
  const alive = useAliveRef();

  const kept = state.kept !== null;
  useEffect(() => {
    reportWork({ pending: kept, locked: kept });
  }, [kept, reportWork]);
  // Leaving the page while a handoff is unconfirmed asks first.
  useEffect(() => {
    if (!kept) return;
    const warn = (event: BeforeUnloadEvent) => event.preventDefault();
    window.addEventListener("beforeunload", warn);
    return () => window.removeEventListener("beforeunload", warn);
  }, [kept]);

  const preview = useCallback(async () => {
    if (!order) return;
    setState((s) => ({ ...s, quote: null, pricingError: null }));
    try {
      const quote = await api.previewShopOrder(organizationId, order.id);
      if (alive.current) setState((s) => ({ ...s, quote }));
    } catch (error) {
      if (alive.current) setState((s) => ({ ...s, pricingError: isClientError(error) ? error.message : PRICING_FAILED }));
    }
  }, [alive, api, organizationId, order]);

  const start = useCallback(async () => {
    if (!order) return;
    const [registers, quote] = await Promise.allSettled([
      api.listRegisters(organizationId),
      api.previewShopOrder(organizationId, order.id),
    ]);
    if (!alive.current) return;
    if (registers.status === "rejected") {
      onRefused(errorText(registers.reason, WEB_ORDER_TEXT.actionFailed));
      return;
    }
    const usable = usableRegisters(registers.value, organizationId, order.branchId);
    const first = usable[0];
    if (first === undefined) {
      onRefused(WEB_ORDER_TEXT.noRegister);
      return;
    }
    setState({
      ...CLOSED,
      open: true,
      registers: usable,
      registerId: first.id,
      quote: quote.status === "fulfilled" ? quote.value : null,
      pricingError: quote.status === "rejected" ? (isClientError(quote.reason) ? quote.reason.message : PRICING_FAILED) : null,
    });
  }, [alive, api, organizationId, order, onRefused]);

  const confirm = useCallback(
    async (payments: HandoffPayment[]) => {
      if (!order || state.working) return;
      // A kept body is resent exactly as it was; otherwise it is built now, once.
      const body = state.kept ?? (state.quote ? buildHandoff(state.registerId, state.quote, payments) : null);
      if (body === null) return;
      setState((s) => ({ ...s, kept: body, working: true, error: null }));
      try {
        const { sale } = await api.completeShopOrder(organizationId, order.id, body);
        if (!alive.current) return;
        setState(CLOSED);
        onCharged(chargedOrder(order, sale.id), `Venta ${sale.folio} completada. El pedido quedó registrado.`);
      } catch (error) {
        if (!alive.current) return;
        if (isClientError(error)) {
          // The service refused for sure: the body and the price go, and the price is checked again.
          setState((s) => ({ ...s, kept: null, quote: null, working: false, error: null, pricingError: error.message }));
        } else {
          setState((s) => ({ ...s, working: false, error: WEB_ORDER_TEXT.unconfirmed }));
        }
      }
    },
    [alive, api, organizationId, order, state.kept, state.quote, state.registerId, state.working, onCharged],
  );

  const cancel = useCallback(() => {
    setState((s) => (s.kept !== null || s.working ? s : CLOSED));
  }, []);

  const chooseRegister = useCallback((registerId: string) => {
    setState((s) => (s.kept !== null ? s : { ...s, registerId }));
  }, []);

  return { state, start, confirm, cancel, chooseRegister, retryPricing: preview };
}

export type OrderCharge = ReturnType<typeof useOrderCharge>;
