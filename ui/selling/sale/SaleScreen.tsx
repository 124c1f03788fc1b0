// The counter: sale options, product search, the cart with its verified
// total, the customer and the way to checkout. The screen stays mounted while
// other modules are shown, so the cart survives module changes.
import { History, PauseCircle, ShoppingCart, Trash2, Wallet } from "lucide-react";
import { useCallback, useEffect, useMemo, useRef, useState, useSyncExternalStore, type ReactNode } from "react";
import { rechargeRequests, type RechargeRequest } from "../../core/offline/recharge";
import type { Sale } from "../../core/records/sales";
import { CASH_BADGE, cashView, type CashRead } from "./cashBadge";
import type { HardwareDevice } from "../../core/records/devices";
import type { Branch, Organization, SessionUser } from "../../core/records/session";
import type { SaleCapabilities } from "./capabilities";
import { formatMoneyText } from "../../kit/moneyFormat";
import { AlertLine, Badge, Button, EmptyState, IconButton, Spinner } from "../../kit";
import type { ShellApiClient, WorkFlags } from "../../core/modules/contract";
import { CheckoutViews } from "../checkout/CheckoutViews";
import { useCheckout } from "../checkout/useCheckout";
import { HeldSalesDialog } from "../held/HeldSalesDialog";
import { useHeldSales } from "../held/useHeldSales";
import { ProductSearch } from "../search/ProductSearch";
import { chooseDevice, counterDevices, deviceReference, type HardwareBridge } from "../../core/hardware/hardware";
import { CartLineRow } from "./CartLineRow";
import { CustomerSection } from "./CustomerSection";
import { discountsValid, INVALID_DISCOUNTS } from "./discounts";
import { takeCounterStart, type RegisterRead } from "./counterStart";
import { NEEDS_WAREHOUSE_AND_PRICES, POS_UNAVAILABLE, PREPARE_FAILED, PREPARING, type Preparation } from "./preparation";
import type { StartedLists } from "../search/posLookup";
import type { CashSession } from "../../core/records/cash";
import { itemTitle, quantityProblem } from "./quantity";
import { REVERIFY_FAILED, reverifyEachLine, reverifyLines, type LookupPos, type ReverifyScope } from "./reverify";
import type { AddItem, CartLine, ProductSearchHandle, ResumedSale, SaleCustomer, SaleForCheckout } from "./saleContracts";
import { buildSaleInput, saleKeyOf } from "./saleInput";
import { SaleNoteDiscount } from "./SaleNoteDiscount";
import { SaleOptions } from "./SaleOptions";
import { scaleLine, type LineChange } from "./saleState";
import { productCount, quoteLinesByVariant, totalsView } from "./totals";
import { RECHARGE_TEXT, rechargeLines } from "./recharge";
import { TotalsBlock } from "./TotalsBlock";
import { errorText } from "../../core/actions/errorText";
import { useActionGuard } from "../../core/actions/useActionGuard";
import { usePricing } from "./usePricing";
import { dialogOpen, KEYBOARD_HINT, useSaleKeyboard } from "./useSaleKeyboard";
import { useSaleStore } from "./useSaleStore";
import { useWorkReport } from "./useWorkReport";
import "./sale.css";

export const CASH_FAILED = "No fue posible consultar el estado de caja.";
export const NO_SCALE = "No hay una báscula habilitada para esta caja.";
export const NO_FRACTIONAL_LINE = "Agrega primero un producto que permita cantidad fraccional.";
export const SCALE_FAILED = "No fue posible leer la báscula.";
export const CLEAR_CART_QUESTION = "¿Descartar esta venta y vaciar el carrito?";

export interface SaleScreenProps {
  apiClient: ShellApiClient;
  organization: Organization;
  branch: Branch;
  user: SessionUser;
  permissions: readonly string[];
  capabilities: SaleCapabilities;
  hardwareBridge: HardwareBridge | null;
  /** The screen is on view. */
  active: boolean;
  onNavigate: (target: string) => void;
  reportWork: (flags: WorkFlags) => void;
  /** What the shown ticket offers below "Imprimir ticket" (the invoicing module's actions). */
  ticketActions?: (sale: Sale) => ReactNode;
}

interface Selection {
  warehouseId: string | null;
  registerId: string | null;
  priceListId: string | null;
}

export function SaleScreen(props: SaleScreenProps) {
  const { apiClient: api, organization, branch, user, permissions, capabilities: caps, hardwareBridge, active } = props;
  const organizationId = organization.id;
  const branchId = branch.id;
  const currency = organization.currency;

  const [preparation, setPreparation] = useState<Preparation | null>(null);
  const [preparing, setPreparing] = useState(true);
  const [selection, setSelection] = useState<Selection>({ warehouseId: null, registerId: null, priceListId: null });
  const [alert, setAlert] = useState<string | null>(null);
  const [status, setStatus] = useState<string | null>(null);
  const [cashRead, setCashRead] = useState<CashRead | null>(null);
  const [devices, setDevices] = useState<HardwareDevice[]>([]);
  const [inFlight, setInFlight] = useState(0);
  const [customerDialog, setCustomerDialog] = useState(false);
  const guard = useActionGuard();
  // The store's dispatch and latest-state handle keep their identity, so the
  // callbacks built on them do too and the memoised parts skip a cart change.
  const { state: sale, latest: latestSale, dispatch } = useSaleStore();
  const searchRef = useRef<ProductSearchHandle>(null);
  const selectionRef = useRef(selection);
  selectionRef.current = selection;

  const lookup: LookupPos = useCallback((org, query) => api.lookupPos(org, query), [api]);
  const scopeFor = useCallback(
    (warehouseId: string, priceListId: string): ReverifyScope => ({ organizationId, branchId, warehouseId, priceListId }),
    [organizationId, branchId],
  );

  // ---- preparation -----------------------------------------------------------
  // The reads that follow from the lists start as soon as their own list has
  // answered; the screen takes each once, for the register or scope it was made for.
  const [startedLists, setStartedLists] = useState<StartedLists | null>(null);
  const earlyCash = useRef<RegisterRead<CashSession | null> | null>(null);
  const earlyDevices = useRef<RegisterRead<HardwareDevice[]> | null>(null);
  useEffect(() => {
    let current = true;
    const start = takeCounterStart(api, organizationId, branchId);
    // The follow-up reads have settled into their handles by the time all three lists have.
    Promise.all([start.preparation, start.lists, start.cash, start.devices]).then(
      ([prepared, lists, cash, listed]) => {
        if (!current) return;
        earlyCash.current = cash;
        earlyDevices.current = listed;
        setStartedLists(lists);
        setPreparation(prepared);
        setSelection({ warehouseId: prepared.warehouseId, registerId: prepared.registerId, priceListId: prepared.priceListId });
        setPreparing(false);
      },
      (reason: unknown) => {
        if (!current) return;
        setAlert(errorText(reason, PREPARE_FAILED));
        setPreparing(false);
      },
    );
    return () => {
      current = false;
    };
  }, [api, organizationId, branchId]);

  const ready = !preparing && selection.warehouseId !== null && selection.priceListId !== null;
  const cashState = cashView(ready, selection.registerId, cashRead);

  // ---- cash session and devices -----------------------------------------------
  const cashTicket = useRef(0);
  const loadCash = useCallback(async (): Promise<void> => {
    const mine = ++cashTicket.current;
    const registerId = selectionRef.current.registerId;
    if (!registerId) {
      setCashRead({ registerId: null, session: null });
      return;
    }
    const early = earlyCash.current;
    earlyCash.current = null;
    try {
      const session = await (early?.registerId === registerId ? early.value : api.getCurrentCash(organizationId, registerId));
      if (mine === cashTicket.current) setCashRead({ registerId, session });
    } catch (reason) {
      if (mine === cashTicket.current) {
        // The read failed: the alert says so and the register counts as closed, so nothing is charged to it.
        setCashRead({ registerId, session: null });
        setAlert(errorText(reason, CASH_FAILED));
      }
      throw reason;
    }
  }, [api, organizationId]);

  useEffect(() => {
    if (active && ready) loadCash().catch(() => undefined);
    // A start-up read is not taken after a visit elsewhere: the register may have been opened meanwhile.
    if (!active) earlyCash.current = null;
  }, [active, ready, selection.registerId, loadCash]);

  useEffect(() => {
    if (!ready) return undefined;
    let current = true;
    const early = earlyDevices.current;
    earlyDevices.current = null;
    const read =
      early?.registerId === selection.registerId
        ? early.value
        : counterDevices((org, filter) => api.listHardwareDevices(org, filter), organizationId, branchId, selection.registerId);
    read.then((listed) => {
      if (current) setDevices(listed);
    });
    return () => {
      current = false;
    };
  }, [api, organizationId, branchId, ready, selection.warehouseId, selection.registerId]);

  // ---- checkout --------------------------------------------------------------
  const [unconfirmedSeen, setUnconfirmedSeen] = useState(false);
  const lines = sale.lines;
  const problems = useMemo(() => lines.map((line) => quantityProblem(line.quantity, line.item)), [lines]);
  const quantitiesValid = problems.every((problem) => problem === null);
  const discountsOk = discountsValid(sale.saleDiscount, sale.saleDiscountReason, lines);

  const input = useMemo(
    () =>
      buildSaleInput({
        branchId,
        warehouseId: selection.warehouseId ?? "",
        registerId: selection.registerId,
        priceListId: selection.priceListId ?? "",
        customer: sale.customer,
        redeemPoints: caps.redeemPoints,
        points: sale.points,
        lines,
        saleDiscount: sale.saleDiscount,
        saleDiscountReason: sale.saleDiscountReason,
        note: sale.note,
      }),
    [branchId, selection, sale.customer, caps.redeemPoints, sale.points, lines, sale.saleDiscount, sale.saleDiscountReason, sale.note],
  );
  const saleKey = useMemo(() => saleKeyOf(input), [input]);
  const inputRef = useRef(input);
  inputRef.current = input;

  const pricing = usePricing({
    preview: (sent) => api.previewPricing(organizationId, sent),
    eligible: active && ready && lines.length > 0 && quantitiesValid && discountsOk && !unconfirmedSeen,
    active,
    saleKey,
    input,
  });
  const quote = pricing.quote;
  const resetPricing = pricing.reset;
  // The totals block redraws only when its figures can change.
  const totals = useMemo(() => totalsView(lines, sale.saleDiscount, quote), [lines, sale.saleDiscount, quote]);

  const chargeAllowed =
    active &&
    ready &&
    lines.length > 0 &&
    !guard.busy &&
    !unconfirmedSeen &&
    inFlight === 0 &&
    cashState === "open" &&
    quantitiesValid &&
    discountsOk &&
    quote !== null;

  // Checkout and held sales keep the operation ids; a new sale draws new ones.
  const idKeepers = useRef<{
    checkout: { resetIds: () => void } | null;
    held: { resetIds: () => void; reload: () => Promise<void> } | null;
  }>({
    checkout: null,
    held: null,
  });
  // The kept sale being charged again by the sale on screen, if any.
  const recharging = useRef<RechargeRequest | null>(null);
  const resetSale = useCallback(() => {
    recharging.current = null;
    dispatch({ type: "reset" });
    resetPricing();
    idKeepers.current.checkout?.resetIds();
    idKeepers.current.held?.resetIds();
  }, [dispatch, resetPricing]);

  const refreshAfterConflict = useCallback(async () => {
    const { warehouseId, priceListId } = selectionRef.current;
    const current = latestSale.current.lines;
    if (!warehouseId || !priceListId || current.length === 0) return;
    const fresh = await reverifyEachLine(lookup, scopeFor(warehouseId, priceListId), current);
    dispatch({ type: "verified", lines: fresh });
  }, [lookup, scopeFor, latestSale, dispatch]);

  const saleForCheckout: SaleForCheckout = {
    saleKey,
    buildSaleInput: () => inputRef.current,
    quote,
    chargeAllowed,
    pricingError: pricing.error,
    retryPricing: pricing.retry,
    storeQuote: pricing.store,
    refreshAfterConflict,
    resetSale,
    heldSaleId: sale.heldSaleId,
    lines,
    customer: sale.customer,
  };

  const onCompleted = useCallback((completed: Sale) => {
    const kept = recharging.current;
    recharging.current = null;
    if (!kept) return;
    const folio = completed.folio ?? completed.id;
    kept.settle(folio).then(
      () => setStatus(RECHARGE_TEXT.settled(folio)),
      () => setAlert(RECHARGE_TEXT.settleFailed),
    );
  }, []);

  const checkout = useCheckout({
    client: api,
    organizationId,
    sale: saleForCheckout,
    guard,
    permissions,
    devices,
    hardwareBridge,
    onStatus: setStatus,
    refreshers: [
      () => idKeepers.current.held?.reload() ?? Promise.resolve(),
      loadCash,
      () => searchRef.current?.refresh() ?? Promise.resolve(),
    ],
    currency,
    organizationName: organization.displayName,
    userName: user.displayName,
    tendered: () => recharging.current?.tendered ?? null,
    onCompleted,
  });
  idKeepers.current.checkout = checkout;
  const unconfirmed = checkout.unconfirmed;
  useEffect(() => setUnconfirmedSeen(unconfirmed), [unconfirmed]);

  // ---- held sales --------------------------------------------------------------
  // Resuming a held sale: the lines come already re-verified against the sale's warehouse.
  const applyResumed = useCallback(
    (resumed: ResumedSale) => {
      setSelection({ warehouseId: resumed.warehouseId, registerId: resumed.registerId, priceListId: resumed.priceListId });
      dispatch({ type: "resume", sale: resumed });
    },
    [dispatch],
  );
  const reverifyForResume = useCallback(
    (toVerify: readonly CartLine[], warehouseId: string, priceListId: string) =>
      reverifyLines(lookup, scopeFor(warehouseId, priceListId), toVerify),
    [lookup, scopeFor],
  );
  const heldSales = useHeldSales({
    client: api,
    organizationId,
    branchId,
    permissions,
    sale: saleForCheckout,
    guard,
    unconfirmed,
    reverifyLines: reverifyForResume,
    applyResumed,
    onShowSale: checkout.showTicket,
    onStatus: setStatus,
    onError: setAlert,
  });
  idKeepers.current.held = heldSales;

  // ---- a kept sale charged again ----------------------------------------------
  // The shell leaves the request and opens this screen; it is taken once the
  // screen is on view, prepared and free, and becomes a new sale priced now.
  const rechargeWaiting = useSyncExternalStore(rechargeRequests.subscribe, rechargeRequests.current);
  const linesCount = lines.length;
  useEffect(() => {
    if (!rechargeWaiting || !active || !ready || guard.busy || unconfirmed) return;
    const request = rechargeRequests.take(organizationId, branchId);
    if (!request) return;
    if (linesCount > 0 && !window.confirm(RECHARGE_TEXT.replaceCart)) return;
    void guard.run(async () => {
      try {
        const verified = await reverifyLines(lookup, scopeFor(request.warehouseId, request.priceListId), rechargeLines(request));
        resetSale();
        setSelection({ warehouseId: request.warehouseId, registerId: request.registerId, priceListId: request.priceListId });
        dispatch({ type: "recharge", lines: verified });
        recharging.current = request;
        setStatus(RECHARGE_TEXT.loaded);
      } catch (reason) {
        setAlert(errorText(reason, RECHARGE_TEXT.failed));
      }
    });
  }, [rechargeWaiting, active, ready, guard, unconfirmed, organizationId, branchId, linesCount, lookup, scopeFor, resetSale, dispatch]);

  // ---- focus and keyboard ----------------------------------------------------
  const focusSearch = useCallback(() => {
    if (!dialogOpen()) searchRef.current?.focus();
  }, []);
  useEffect(() => {
    if (active) focusSearch();
  }, [active, focusSearch]);
  // Once checkout, its ticket or the local receipt has closed, the next scan
  // goes to the search (after the dialog has handed its focus back).
  const checkoutShown = checkout.dialog.open || checkout.ticket !== null || checkout.receipt !== null;
  const checkoutWasShown = useRef(false);
  useEffect(() => {
    const closed = checkoutWasShown.current && !checkoutShown;
    checkoutWasShown.current = checkoutShown;
    if (!closed || !active) return;
    const timer = setTimeout(focusSearch, 0);
    return () => clearTimeout(timer);
  }, [checkoutShown, active, focusSearch]);
  const openCheckout = checkout.openCheckout;
  useSaleKeyboard({
    enabled: active && !guard.busy && !unconfirmed,
    focusSearch,
    charge: () => {
      if (chargeAllowed) openCheckout();
    },
  });

  useWorkReport({ hasLines: lines.length > 0, unconfirmed, inFlight: inFlight > 0, busy: guard.busy }, props.reportWork);

  // ---- cart operations ---------------------------------------------------------
  const addItem: AddItem = useCallback(
    (item, how) => {
      setStatus(null);
      const problem = dispatch({ type: "add", item }).lastAddProblem;
      if (how === "click") {
        if (problem) setStatus(`${itemTitle(item)}: ${problem}`);
        focusSearch();
      }
      return problem;
    },
    [dispatch, focusSearch],
  );

  const changeLine = useCallback((variantId: string, change: LineChange) => dispatch({ type: "line", variantId, change }), [dispatch]);
  const removeLine = useCallback((variantId: string) => dispatch({ type: "remove", variantId }), [dispatch]);
  const onNote = useCallback((value: string) => dispatch({ type: "note", value }), [dispatch]);
  const onSaleDiscount = useCallback((value: string) => dispatch({ type: "saleDiscount", value }), [dispatch]);
  const onSaleReason = useCallback((value: string) => dispatch({ type: "saleReason", value }), [dispatch]);
  const onCustomer = useCallback((customer: SaleCustomer | null) => dispatch({ type: "customer", customer }), [dispatch]);
  const onPoints = useCallback((value: string) => dispatch({ type: "points", value }), [dispatch]);

  const locked = guard.busy || unconfirmed;
  const onNavigate = props.onNavigate;
  const onCreateProduct = useCallback(() => onNavigate("products:new"), [onNavigate]);

  const changeWarehouse = (warehouseId: string) => {
    if (locked || warehouseId === selection.warehouseId) return;
    setSelection((current) => ({ ...current, warehouseId }));
    const marked = dispatch({ type: "stockUnknown" }).lines;
    const priceListId = selection.priceListId;
    if (marked.length === 0 || !priceListId) return;
    void guard.run(async () => {
      try {
        const verified = await reverifyLines(lookup, scopeFor(warehouseId, priceListId), marked);
        dispatch({ type: "verified", lines: verified });
      } catch (reason) {
        setAlert(errorText(reason, REVERIFY_FAILED));
      }
    });
  };

  const readScale = () => {
    const scale = chooseDevice(devices, "scale");
    if (!scale || !hardwareBridge) {
      setAlert(NO_SCALE);
      return;
    }
    const line = scaleLine(latestSale.current.lines);
    if (!line) {
      setAlert(NO_FRACTIONAL_LINE);
      return;
    }
    void guard.run(async () => {
      try {
        const weight = await hardwareBridge.readWeight(deviceReference(scale));
        dispatch({ type: "line", variantId: line.item.variantId, change: { kind: "quantity", value: weight } });
      } catch (reason) {
        setAlert(errorText(reason, SCALE_FAILED));
      }
    });
  };

  // The sale options keep their handlers across cart changes; each call acts on the latest render's state.
  const optionActions = useRef({ changeWarehouse, readScale });
  optionActions.current = { changeWarehouse, readScale };
  const onWarehouse = useCallback((warehouseId: string) => optionActions.current.changeWarehouse(warehouseId), []);
  const onReadScale = useCallback(() => optionActions.current.readScale(), []);
  const onRegister = useCallback((registerId: string | null) => setSelection((current) => ({ ...current, registerId })), []);
  const onPriceList = useCallback((priceListId: string) => setSelection((current) => ({ ...current, priceListId })), []);

  const clearCart = () => {
    if (lines.length === 0 || locked) return;
    if (window.confirm(CLEAR_CART_QUESTION)) resetSale();
  };

  // ---- view ------------------------------------------------------------------
  if (preparing) {
    return (
      <div className="vk-sale vk-sale--preparing" role="status">
        <Spinner /> {PREPARING}
      </div>
    );
  }
  if (!ready || !preparation) {
    return (
      <div className="vk-sale vk-sale--unavailable">
        <EmptyState icon={<ShoppingCart />} title={POS_UNAVAILABLE}>
          {alert ?? NEEDS_WAREHOUSE_AND_PRICES}
        </EmptyState>
      </div>
    );
  }

  const quoteLines = quoteLinesByVariant(quote);
  const showScale = chooseDevice(devices, "scale") !== null;

  let pricingLine: ReactNode = null;
  if (lines.length > 0 && !quote) {
    if (!discountsOk) pricingLine = <AlertLine tone="warning">{INVALID_DISCOUNTS}</AlertLine>;
    else if (pricing.error)
      pricingLine = (
        <AlertLine
          tone="danger"
          action={
            <Button size="sm" onClick={pricing.retry}>
              Reintentar precio
            </Button>
          }
        >
          {pricing.error}
        </AlertLine>
      );
    else
      pricingLine = (
        <p className="vk-sale-cart__updating" role="status">
          <Spinner size="sm" /> Actualizando el precio…
        </p>
      );
  }

  return (
    <div className="vk-sale">
      <header className="vk-sale__header">
        <div className="vk-sale__heading">
          <h1 className="vk-sale__title">Venta</h1>
          <span className="vk-sale__hint">{KEYBOARD_HINT}</span>
        </div>
        <div className="vk-sale__cash">
          <Badge tone={cashState === "open" ? "success" : cashState === "closed" ? "warning" : "neutral"} dot>
            {CASH_BADGE[cashState]}
          </Badge>
          {cashState === "closed" && caps.openCashSession ? (
            <Button size="sm" icon={<Wallet />} disabled={locked} onClick={() => props.onNavigate("cash")}>
              Abrir caja
            </Button>
          ) : null}
          {heldSales.canView ? (
            <Button size="sm" icon={<History />} disabled={locked} onClick={heldSales.openList}>
              En espera / historial
            </Button>
          ) : null}
        </div>
      </header>

      {alert ? (
        <AlertLine tone="danger" onDismiss={() => setAlert(null)} dismissLabel="Cerrar">
          {alert}
        </AlertLine>
      ) : null}
      {status ? (
        <AlertLine tone="info" onDismiss={() => setStatus(null)} dismissLabel="Cerrar">
          {status}
        </AlertLine>
      ) : null}

      <div className="vk-sale__body">
        <div className="vk-sale__finder">
          <SaleOptions
            warehouses={preparation.warehouses}
            registers={preparation.registers}
            priceLists={preparation.priceLists}
            warehouseId={selection.warehouseId ?? ""}
            registerId={selection.registerId}
            priceListId={selection.priceListId ?? ""}
            locked={locked}
            showScale={showScale}
            onWarehouse={onWarehouse}
            onRegister={onRegister}
            onPriceList={onPriceList}
            onReadScale={onReadScale}
          />
          <div className="vk-sale__search">
            <ProductSearch
              ref={searchRef}
              apiClient={api}
              organizationId={organizationId}
              branchId={branchId}
              warehouseId={selection.warehouseId}
              priceListId={selection.priceListId}
              currency={currency}
              onAdd={addItem}
              onInFlightChange={setInFlight}
              canCreateProduct={caps.createProduct}
              onCreateProduct={onCreateProduct}
              disabled={locked}
              dialogOpen={
                customerDialog || heldSales.dialog.open || checkout.dialog.open || checkout.ticket !== null || checkout.receipt !== null
              }
              active={active}
              startedLists={startedLists}
            />
          </div>
        </div>

        <section className="vk-sale-cart" aria-label="Carrito">
          <header className="vk-sale-cart__header">
            <div>
              <h2 className="vk-sale-cart__title">{sale.heldSaleId ? "En espera" : "Carrito actual"}</h2>
              <span className="vk-sale-cart__count">{productCount(lines.length)}</span>
            </div>
            <Button size="sm" variant="ghost" icon={<Trash2 />} disabled={lines.length === 0 || locked} onClick={clearCart}>
              Vaciar carrito
            </Button>
          </header>

          <div className="vk-sale-cart__scroll">
            {caps.viewCustomers ? (
              <CustomerSection
                key={sale.generation}
                api={api}
                organizationId={organizationId}
                currency={currency}
                customer={sale.customer}
                points={sale.points}
                canCreate={caps.createCustomers}
                canRedeem={caps.redeemPoints}
                disabled={locked}
                guard={guard}
                onSelect={onCustomer}
                onPoints={onPoints}
                onDialogChange={setCustomerDialog}
              />
            ) : null}

            {lines.length === 0 ? (
              <EmptyState icon={<ShoppingCart />} title="Venta vacía" headingLevel={3}>
                Agrega un producto desde la búsqueda o favoritos.
              </EmptyState>
            ) : (
              <ul className="vk-sale-cart__lines">
                {lines.map((line, index) => (
                  <CartLineRow
                    key={line.item.variantId}
                    line={line}
                    quoteLine={quoteLines.get(line.item.variantId)}
                    problem={problems[index] ?? null}
                    currency={currency}
                    canDiscount={caps.discounts}
                    disabled={locked}
                    onChange={changeLine}
                    onRemove={removeLine}
                  />
                ))}
              </ul>
            )}

            <SaleNoteDiscount
              note={sale.note}
              discount={sale.saleDiscount}
              reason={sale.saleDiscountReason}
              canDiscount={caps.discounts}
              disabled={locked}
              onNote={onNote}
              onDiscount={onSaleDiscount}
              onReason={onSaleReason}
            />
          </div>

          <TotalsBlock totals={totals} quote={quote} currency={currency} />
          {pricingLine}

          <div className="vk-sale-cart__actions">
            {heldSales.canView ? (
              // Beside the charge button, so the cart keeps its height for lines.
              <IconButton
                variant="secondary"
                icon={<PauseCircle />}
                className="vk-sale-cart__hold"
                label={sale.heldSaleId ? "Actualizar espera" : "Poner en espera"}
                disabled={lines.length === 0 || locked || !quantitiesValid}
                onClick={heldSales.hold}
              />
            ) : null}
            <Button
              variant="primary"
              size="counter"
              block
              className="vk-sale-cart__charge"
              disabled={!chargeAllowed}
              onClick={openCheckout}
            >
              {quote ? `Cobrar · ${formatMoneyText(quote.total, currency)}` : "Actualizar precio para cobrar"}
            </Button>
          </div>
        </section>
      </div>

      <CheckoutViews checkout={checkout} ticketActions={checkout.ticket ? props.ticketActions?.(checkout.ticket.sale) : undefined} />
      <HeldSalesDialog {...heldSales.dialog} currency={currency} />
    </div>
  );
}
