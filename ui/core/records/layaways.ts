// Layaways as the screens read them. The service's replies are used as they
// come: only the members the screens show are checked, unknown statuses and
// extra members pass through.
import { z } from "zod";
import { parseRecord } from "./common";

const Text = z.string();
const OptionalText = z.string().nullable().optional();

export const LayawayLine = z.looseObject({
  id: Text,
  productNameSnapshot: Text,
  variantNameSnapshot: OptionalText,
  quantity: Text,
  unitPrice: Text,
  totalAmount: Text,
});
export type LayawayLine = z.infer<typeof LayawayLine>;

export const LayawayPayment = z.looseObject({
  id: Text,
  createdAt: Text,
  method: Text,
  amount: Text,
  reference: OptionalText,
});
export type LayawayPayment = z.infer<typeof LayawayPayment>;

export const Layaway = z.looseObject({
  id: Text,
  layawayNumber: z.union([z.string(), z.number()]),
  customerNameSnapshot: OptionalText,
  status: Text,
  total: Text,
  paidAmount: Text,
  pendingBalance: Text,
  dueDate: OptionalText,
  note: OptionalText,
  lines: z.array(LayawayLine).default([]),
  payments: z.array(LayawayPayment).default([]),
});
export type Layaway = z.infer<typeof Layaway>;

export const LayawayList = z.looseObject({ data: z.array(Layaway) });

export const parseLayaway = (value: unknown): Layaway => parseRecord(Layaway, value);
export const parseLayawayList = (value: unknown): Layaway[] => parseRecord(LayawayList, value).data;
