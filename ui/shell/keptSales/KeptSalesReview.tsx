// The review of kept sales inside the shell: opened from the sync badge, from
// the notice of refused sales and from the sign-out question. "Cobrar de
// nuevo" leaves a request for the sale screen and opens it; once that new
// sale is completed the kept sale is settled with the new folio.
import { useCallback, useEffect, useMemo, useState, useSyncExternalStore } from "react";
import type { ShellApiClient } from "../../core/modules/contract";
import type { KeptSale } from "../../core/offline/keptSales";
import { rechargeRequests } from "../../core/offline/recharge";
import type { Organization } from "../../core/records/session";
import { AlertLine, Button } from "../../kit";
import type { SyncStatusSource } from "../shellState";
import { conflictCountText } from "../SyncBadge";
import { KEPT_TEXT, rechargeRequest } from "./keptSalesView";
import { KeptSalesPanel, type KeptSalesSource } from "./KeptSalesPanel";

export interface KeptSalesReviewState {
  /** The source can list and settle kept sales (the desktop). */
  available: boolean;
  source: KeptSalesSource | null;
  status: SyncStatusSource | null;
  isOpen: boolean;
  open: () => void;
  setOpen: (open: boolean) => void;
}

export function useKeptSalesReview(status: SyncStatusSource | null): KeptSalesReviewState {
  const [isOpen, setOpen] = useState(false);
  const source = useMemo<KeptSalesSource | null>(() => {
    if (!status?.keptSales || !status.settleConflict) return null;
    return {
      keptSales: status.keptSales.bind(status),
      settleConflict: status.settleConflict.bind(status),
    };
  }, [status]);
  const open = useCallback(() => setOpen(true), []);
  return { available: source !== null, source, status, isOpen, open, setOpen };
}

const noSubscription = () => () => undefined;

export interface KeptSalesReviewProps {
  review: KeptSalesReviewState;
  organization: Organization;
  branchId: string;
  apiClient: Pick<ShellApiClient, "listRegisters">;
  /** Opens the sale screen once a re-charge request is in place. */
  onRecharge: () => void;
}

/** While refused sales wait, a notice at the top of the module area leads to them. */
export function KeptSalesNotice({ review }: { review: KeptSalesReviewState }) {
  const { status, source, isOpen, open } = review;
  const subscribe = useCallback((listener: () => void) => (status ? status.subscribe(listener) : noSubscription()), [status]);
  const conflicts = useSyncExternalStore(subscribe, () => status?.conflictCount ?? 0);
  if (!source || conflicts === 0 || isOpen) return null;
  return (
    <AlertLine
      tone="warning"
      className="vk-kept-notice"
      action={
        <Button size="sm" onClick={open}>
          {KEPT_TEXT.review}
        </Button>
      }
    >
      {`${KEPT_TEXT.title}: ${conflictCountText(conflicts)}.`}
    </AlertLine>
  );
}

/** The panel, with register names and the hand-off to the sale screen. */
export function KeptSalesReview({ review, organization, branchId, apiClient, onRecharge }: KeptSalesReviewProps) {
  const { source, isOpen, setOpen } = review;
  const [registerNames, setRegisterNames] = useState<ReadonlyMap<string, string>>(new Map());

  useEffect(() => {
    if (!isOpen) return undefined;
    let current = true;
    // Names only make the list easier to read; without them it shows register ids.
    Promise.resolve()
      .then(() => apiClient.listRegisters(organization.id))
      .then(
        (registers) => {
          if (current) setRegisterNames(new Map(registers.map((register) => [register.id, register.name])));
        },
        () => undefined,
      );
    return () => {
      current = false;
    };
  }, [isOpen, apiClient, organization.id]);

  const recharge = useCallback(
    (kept: KeptSale) => {
      if (!source) return;
      const request = rechargeRequest(kept, (folio) => source.settleConflict(kept.id, "recharged", folio));
      if (!request) return;
      rechargeRequests.request(request);
      setOpen(false);
      onRecharge();
    },
    [source, setOpen, onRecharge],
  );

  if (!source) return null;
  return (
    <KeptSalesPanel
      open={isOpen}
      onOpenChange={setOpen}
      source={source}
      organizationId={organization.id}
      branchId={branchId}
      currency={organization.currency}
      registerNames={registerNames}
      onRecharge={recharge}
    />
  );
}
