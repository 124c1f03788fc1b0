// "Pedidos web": the branch's list, refreshed on its rhythm, and one order's detail with its
// status steps and its charge at a register.
import { useCallback, useEffect, useRef, useState } from "react";
import { useActionGuard } from "../../core/actions/useActionGuard";
import type { ShellApiClient, WorkFlags } from "../../core/modules/contract";
import type { ShopOrder } from "../../core/records/shopOrders";
import { startOrderPolling } from "./orderPolling";
import type { OrderPaymentDialog } from "./paymentSlot";
import { useOrderCharge } from "./useOrderCharge";
import { WebOrderDetail } from "./WebOrderDetail";
import { WebOrderList } from "./WebOrderList";
import { branchOrders, isClientError, WEB_ORDER_TEXT } from "./webOrderRules";
import "./webOrders.css";
import { useAliveRef } from "../../core/requests/useAliveRef";

export type WebOrdersApi = Pick<
  ShellApiClient,
  "listShopOrders" | "getShopOrder" | "transitionShopOrder" | "listRegisters" | "previewShopOrder" | "completeShopOrder"
>;

export interface WebOrdersScreenProps {
  apiClient: WebOrdersApi;
  organizationId: string;
  branchId: string;
  businessName: string;
  canCollect: boolean;
  reportWork: (flags: WorkFlags) => void;
  PaymentDialog: OrderPaymentDialog | null;
}

interface ListState {
  orders: ShopOrder[] | null;
  fresh: number;
  failed: boolean;
}

export function WebOrdersScreen({
  apiClient: api,
  organizationId,
  branchId,
  businessName,
  canCollect,
  reportWork,
  PaymentDialog,
}: WebOrdersScreenProps) {
  const [list, setList] = useState<ListState>({ orders: null, fresh: 0, failed: false });
  const [filter, setFilter] = useState("");
  const [openId, setOpenId] = useState<string | null>(null);
  const [detail, setDetail] = useState<{ order: ShopOrder | null; failed: boolean }>({ order: null, failed: false });
  const [message, setMessage] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);
  const guard = useActionGuard();
  const alive = useAliveRef();
  const refreshing = useRef(false);

  const refresh = useCallback(async () => {
    if (refreshing.current) return;
    refreshing.current = true;
    try {
      const all = await api.listShopOrders(organizationId, branchId);
      if (alive.current) setList({ ...branchOrders(all, branchId), failed: false });
    } catch {
      // A failure keeps the list on screen.
      if (alive.current) setList((current) => ({ ...current, failed: true }));
    } finally {
      refreshing.current = false;
    }
  }, [alive, api, organizationId, branchId]);

  useEffect(() => {
    void refresh();
    return startOrderPolling(refresh);
  }, [refresh]);

  const loadDetail = useCallback(
    async (orderId: string) => {
      setDetail({ order: null, failed: false });
      try {
        const order = await api.getShopOrder(organizationId, orderId);
        if (!alive.current) return;
        setDetail(order.branchId === branchId ? { order, failed: false } : { order: null, failed: true });
      } catch {
        if (alive.current) setDetail({ order: null, failed: true });
      }
    },
    [alive, api, organizationId, branchId],
  );

  const showOrder = useCallback((order: ShopOrder) => {
    setDetail({ order, failed: false });
    setList((current) => ({ ...current, orders: current.orders?.map((o) => (o.id === order.id ? order : o)) ?? null }));
  }, []);

  const charge = useOrderCharge({
    api,
    organizationId,
    order: detail.order,
    reportWork,
    onCharged: useCallback(
      (order: ShopOrder, text: string) => {
        showOrder(order);
        setError(null);
        setMessage(text);
        void refresh();
      },
      [showOrder, refresh],
    ),
    onRefused: useCallback((text: string) => {
      setMessage(null);
      setError(text);
    }, []),
  });

  const open = (order: ShopOrder) => {
    setOpenId(order.id);
    setMessage(null);
    setError(null);
    void loadDetail(order.id);
  };

  const step = (status: string, done: string) =>
    guard.run(async () => {
      if (!detail.order) return;
      setMessage(null);
      setError(null);
      try {
        const order = await api.transitionShopOrder(organizationId, detail.order.id, status);
        if (!alive.current) return;
        showOrder(order);
        setMessage(done);
        void refresh();
      } catch (reason) {
        if (alive.current) setError(isClientError(reason) ? reason.message : WEB_ORDER_TEXT.actionFailed);
      }
    });

  if (openId !== null) {
    return (
      <WebOrderDetail
        order={detail.order}
        failed={detail.failed}
        businessName={businessName}
        canCollect={canCollect}
        busy={guard.busy}
        message={message}
        error={error}
        charge={charge}
        PaymentDialog={PaymentDialog}
        onBack={() => {
          if (charge.state.kept !== null) return;
          setOpenId(null);
          setDetail({ order: null, failed: false });
        }}
        onRetry={() => void loadDetail(openId)}
        onStep={(status, done) => void step(status, done)}
        onCharge={() => void guard.run(() => charge.start())}
      />
    );
  }
  return (
    <WebOrderList
      orders={list.orders}
      fresh={list.fresh}
      failed={list.failed}
      filter={filter}
      onFilter={setFilter}
      onRefresh={() => void refresh()}
      onOpen={open}
    />
  );
}
