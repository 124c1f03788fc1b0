// The device registry of a branch or register.
import type { z } from "zod";
import { validateInput } from "../records/common";
import { HardwareDeviceInput, HardwareDeviceQuery, type HardwareDevice } from "../records/devices";
import { nonEmptyMembers, org, path, reply, validated, verbs, type Transport } from "./transport";

export function hardwareOperations(t: Transport) {
  const { get, post, put } = verbs(t);
  return {
    /** Device records are used as the service sends them. */
    listHardwareDevices: async (organizationId: string, filter: HardwareDeviceQuery = {}): Promise<HardwareDevice[]> => {
      validateInput(HardwareDeviceQuery, filter);
      return get(
        path`${org(organizationId)}/hardware` + nonEmptyMembers(filter, ["branchId", "registerId"]),
        reply.dataArrayUnchecked<HardwareDevice>(),
      );
    },
    createHardwareDevice: (organizationId: string, input: z.input<typeof HardwareDeviceInput>): Promise<unknown> =>
      post(path`${org(organizationId)}/hardware`, reply.dataUnchecked(), validated(HardwareDeviceInput, input)),
    updateHardwareDevice: (organizationId: string, deviceId: string, input: z.input<typeof HardwareDeviceInput>): Promise<unknown> =>
      put(path`${org(organizationId)}/hardware/${deviceId}`, reply.dataUnchecked(), validated(HardwareDeviceInput, input)),
    /** The caller reads `authorized`. */
    authorizeHardwareTest: (organizationId: string, deviceId: string): Promise<unknown> =>
      post(path`${org(organizationId)}/hardware/${deviceId}/test-authorize`, reply.bodyUnchecked()),
  };
}
