// Cash sessions of a register and their movements.
import type { z } from "zod";
import {
  CashMovement,
  CashMovementInput,
  CashMovementPage,
  CashSession,
  CashSessionDetail,
  CashSessionPage,
  CloseCashSessionInput,
  CurrentCash,
  OpenCashSessionInput,
  type CashMovementQuery,
  type CashSessionQuery,
} from "../records/cash";
import { call, definedMembers, org, path, query, reply, validated, type Transport } from "./transport";

export function cashOperations(t: Transport) {
  return {
    /** The open session of the register, or null when none is open. */
    getCurrentCash: (organizationId: string, registerId: string): Promise<CashSession | null> =>
      call(
        t,
        { method: "GET", path: path`${org(organizationId)}/cash/current` + query([["registerId", registerId]]) },
        reply.body(CurrentCash),
      ),

    listCashSessions: (organizationId: string, filter: CashSessionQuery = {}): Promise<CashSessionPage> =>
      call(t, { method: "GET", path: path`${org(organizationId)}/cash/sessions` + definedMembers(filter) }, reply.body(CashSessionPage)),

    getCashSession: (organizationId: string, sessionId: string): Promise<CashSessionDetail> =>
      call(t, { method: "GET", path: path`${org(organizationId)}/cash/sessions/${sessionId}` }, reply.body(CashSessionDetail)),

    listCashMovements: (organizationId: string, sessionId: string, filter: CashMovementQuery = {}): Promise<CashMovementPage> =>
      call(
        t,
        { method: "GET", path: path`${org(organizationId)}/cash/sessions/${sessionId}/movements` + definedMembers(filter) },
        reply.body(CashMovementPage),
      ),

    openCashSession: (organizationId: string, input: z.input<typeof OpenCashSessionInput>): Promise<CashSession> =>
      call(
        t,
        { method: "POST", path: path`${org(organizationId)}/cash/open`, body: validated(OpenCashSessionInput, input) },
        reply.body(CashSession),
      ),

    createCashMovement: (organizationId: string, input: z.input<typeof CashMovementInput>): Promise<CashMovement> =>
      call(
        t,
        { method: "POST", path: path`${org(organizationId)}/cash/movements`, body: validated(CashMovementInput, input) },
        reply.body(CashMovement),
      ),

    closeCashSession: (
      organizationId: string,
      sessionId: string,
      input: z.input<typeof CloseCashSessionInput>,
    ): Promise<CashSessionDetail> =>
      call(
        t,
        {
          method: "POST",
          path: path`${org(organizationId)}/cash/sessions/${sessionId}/close`,
          body: validated(CloseCashSessionInput, input),
        },
        reply.body(CashSessionDetail),
      ),
  };
}
