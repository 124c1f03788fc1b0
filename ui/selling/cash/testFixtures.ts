// Cash records for the cash screen's tests.
import type { CashMovement, CashSession, CashSessionDetail } from "../../core/records/cash";
import type { Register } from "../../core/records/masterData";
import { at, ids } from "../../test/recordFixtures";

export const sessionIds = {
  open: "a1b2c3d4-0000-4000-8000-000000000001",
  closed: "b2c3d4e5-0000-4000-8000-000000000002",
  older: "c3d4e5f6-0000-4000-8000-000000000003",
} as const;

export const register: Register = {
  id: ids.register,
  organizationId: ids.org,
  branchId: ids.branch,
  name: "Caja 1",
  code: "C1",
  status: "active",
};

/** A session of Caja 1; `expectedCash` applies to the summary too. */
export function cashSession(overrides: Partial<CashSession> = {}): CashSession {
  const expectedCash = "expectedCash" in overrides ? (overrides.expectedCash ?? null) : "760.0000";
  return {
    id: sessionIds.open,
    organizationId: ids.org,
    branchId: ids.branch,
    registerId: ids.register,
    branchName: "Centro",
    registerName: "Caja 1",
    status: "open",
    openedByUserId: ids.user,
    openedByName: "Rosa Martínez",
    openedAt: at,
    openingAmount: "500.0000",
    closedByUserId: null,
    closedByName: null,
    closedAt: null,
    countedCash: null,
    difference: null,
    closeMode: null,
    openingNote: null,
    closingNote: null,
    createdAt: at,
    updatedAt: at,
    replayed: false,
    summary: {
      openingAmount: "500.0000",
      ticketCount: 3,
      salesTotal: "420.0000",
      payments: {
        cash: "300.0000",
        card: "120.0000",
        bankTransfer: "0.0000",
        other: "0.0000",
        customerCredit: "0.0000",
        total: "420.0000",
      },
      customerPayments: "0.0000",
      supplierPayments: "40.0000",
      manualIn: "0.0000",
      manualOut: "0.0000",
      expectedCash,
    },
    ...overrides,
    expectedCash,
  };
}

export function cashMovement(overrides: Partial<CashMovement> = {}): CashMovement {
  return {
    id: "d4e5f6a7-0000-4000-8000-000000000004",
    organizationId: ids.org,
    branchId: ids.branch,
    registerId: ids.register,
    cashSessionId: sessionIds.closed,
    type: "manual_out",
    direction: "out",
    amount: "40.0000",
    reasonCode: "expense",
    note: "Garrafones",
    referenceType: null,
    referenceId: null,
    referenceFolio: null,
    performedByUserId: ids.user,
    performedByName: "Rosa Martínez",
    operationId: ids.operation,
    createdAt: at,
    replayed: false,
    ...overrides,
  };
}

export function closedDetail(overrides: Partial<CashSession> = {}, movements: CashMovement[] = [cashMovement()]): CashSessionDetail {
  return {
    ...cashSession({
      id: sessionIds.closed,
      status: "closed",
      closedByUserId: ids.user,
      closedByName: "Rosa Martínez",
      closedAt: "2026-01-31T23:00:00.000Z",
      expectedCash: "760.0000",
      countedCash: "760.0000",
      difference: "0.0000",
      closeMode: "transparent",
      ...overrides,
    }),
    movements,
  };
}
