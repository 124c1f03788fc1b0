// Customers for the directory's tests.
import type { CustomerDetail } from "../../core/records/customers";
import type { Register } from "../../core/records/masterData";
import { at, ids } from "../../test/recordFixtures";
import { customer } from "../sale/saleFixtures";

export function customerDetail(overrides: Partial<CustomerDetail> = {}): CustomerDetail {
  return {
    ...customer({ currentBalance: "300.0000", availableCredit: "700.0000" }),
    birthday: null,
    notes: null,
    creditTermDays: 30,
    totalPurchased: "1500.0000",
    lastPurchaseAt: at,
    ticketCount: 4,
    recentSales: [],
    creditMovements: [],
    pointsMovements: [],
    ...overrides,
  };
}

export const register: Register = {
  id: ids.register,
  organizationId: ids.org,
  branchId: ids.branch,
  name: "Caja 1",
  code: "C1",
  status: "active",
};
