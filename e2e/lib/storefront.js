// A web customer's checkout in the demo shop, through the stand-in's test-only storefront
// (served only with --faults). The window never sees these calls.
import assert from "node:assert/strict";

/** Places an order of `lines` ([variantId, quantity]) in the shop at `slug`; answers the order. */
export async function placeWebOrder(slug, { customerName, customerPhone, lines, fulfillmentMethod = "pickup" }) {
  const url = process.env.VESKAR_SANDBOX_URL;
  assert.ok(url, "the sandbox is not running under the e2e harness");
  const reply = await fetch(`${url}/__sandbox/shops/${slug}/orders`, {
    method: "POST",
    headers: { "content-type": "application/json", accept: "application/json" },
    body: JSON.stringify({
      idempotencyKey: crypto.randomUUID(),
      fulfillmentMethod,
      customerName,
      customerPhone,
      lines: lines.map(([variantId, quantity]) => ({ variantId, quantity })),
    }),
  });
  const text = await reply.text();
  assert.ok(reply.ok, `the storefront refused the order: ${reply.status} ${text}`);
  return JSON.parse(text).data;
}
