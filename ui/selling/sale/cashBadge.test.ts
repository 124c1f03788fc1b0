import { describe, expect, it } from "vitest";
import { parseCurrentCash } from "../../core/records/cash";
import { cashSession } from "../../test/recordFixtures";
import { cashView, type CashRead, type CashView } from "./cashBadge";

const open = parseCurrentCash(cashSession());
const closed = parseCurrentCash(cashSession({ status: "closed" }));

describe("cash badge", () => {
  it.each<[string, boolean, string | null, CashRead | null, CashView]>([
    ["selection not settled", false, "r-1", { registerId: "r-1", session: open }, "checking"],
    ["nothing read yet", true, "r-1", null, "checking"],
    ["read for the register chosen before", true, "r-2", { registerId: "r-1", session: open }, "checking"],
    ["open session", true, "r-1", { registerId: "r-1", session: open }, "open"],
    ["closed session", true, "r-1", { registerId: "r-1", session: closed }, "closed"],
    ["no session", true, "r-1", { registerId: "r-1", session: null }, "closed"],
    ["Sin caja", true, null, { registerId: null, session: null }, "closed"],
  ])("%s", (_, ready, registerId, read, view) => {
    expect(cashView(ready, registerId, read)).toBe(view);
  });
});
