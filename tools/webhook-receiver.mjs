#!/usr/bin/env node
// Reference receiver for VESKAR webhooks: checks each notice's signature and prints the events.
//
//   node tools/webhook-receiver.mjs --secret whsec_… [--port 4100] [--host 127.0.0.1] [--tolerance 300]
//
// The secret may also come from VESKAR_WEBHOOK_SECRET. Every notice is a POST with a JSON body and
//   X-Veskar-Timestamp: seconds since 1970 when the attempt was signed
//   X-Veskar-Signature: v1=<hex HMAC-SHA256 keyed with the secret over "<timestamp>.<raw body>">
//   X-Veskar-Event, X-Veskar-Delivery: the event type and the delivery id (the same on every retry)
// A notice verifies when the signature matches the raw bytes received and the timestamp is recent.
// It answers 204 to a verified notice (VESKAR records the delivery) and 401 otherwise (VESKAR retries).
// One line of JSON per notice goes to standard output.
import { createHmac, timingSafeEqual } from "node:crypto";
import { createServer } from "node:http";
import { pathToFileURL } from "node:url";

/** Why a notice does not verify, or null when it does. */
export function signatureProblem(
  secret,
  timestamp,
  rawBody,
  signatureHeader,
  nowSeconds,
  toleranceSeconds,
) {
  if (!/^\d+$/.test(timestamp ?? "")) return "missing timestamp";
  if (Math.abs(nowSeconds - Number(timestamp)) > toleranceSeconds)
    return "timestamp outside the tolerance";
  const expected =
    "v1=" +
    createHmac("sha256", secret)
      .update(`${timestamp}.`)
      .update(rawBody)
      .digest("hex");
  const given = Buffer.from(signatureHeader ?? "");
  const wanted = Buffer.from(expected);
  if (given.length !== wanted.length || !timingSafeEqual(given, wanted))
    return "signature mismatch";
  return null;
}

function options(argv) {
  const out = {
    port: 4100,
    host: "127.0.0.1",
    tolerance: 300,
    secret: process.env.VESKAR_WEBHOOK_SECRET ?? "",
  };
  for (let i = 0; i < argv.length; i += 2) {
    const [name, value] = [argv[i], argv[i + 1]];
    if (name === "--port") out.port = Number(value);
    else if (name === "--host") out.host = value;
    else if (name === "--tolerance") out.tolerance = Number(value);
    else if (name === "--secret") out.secret = value;
    else throw new Error(`unknown option ${name}`);
  }
  if (!out.secret)
    throw new Error(
      "the endpoint's secret is required (--secret or VESKAR_WEBHOOK_SECRET)",
    );
  return out;
}

export function startReceiver(
  { port, host, tolerance, secret },
  print = (line) => console.log(line),
) {
  const server = createServer((req, res) => {
    const chunks = [];
    req.on("data", (chunk) => chunks.push(chunk));
    req.on("end", () => {
      const raw = Buffer.concat(chunks);
      const problem = signatureProblem(
        secret,
        req.headers["x-veskar-timestamp"],
        raw,
        req.headers["x-veskar-signature"],
        Math.floor(Date.now() / 1000),
        tolerance,
      );
      let event = null;
      try {
        event = JSON.parse(raw.toString("utf8"));
      } catch {
        event = null;
      }
      print(
        JSON.stringify({
          verified: problem === null,
          problem,
          delivery: req.headers["x-veskar-delivery"] ?? null,
          type: event?.type ?? req.headers["x-veskar-event"] ?? null,
          reason: event?.reason ?? null,
          test: event?.test ?? false,
          data: event?.data ?? null,
        }),
      );
      res.writeHead(problem === null ? 204 : 401).end();
    });
  });
  return new Promise((resolve) =>
    server.listen(port, host, () => resolve(server)),
  );
}

if (import.meta.url === pathToFileURL(process.argv[1] ?? "").href) {
  try {
    const opts = options(process.argv.slice(2));
    await startReceiver(opts);
    console.error(
      `webhook receiver listening on http://${opts.host}:${opts.port}/`,
    );
  } catch (error) {
    console.error(error instanceof Error ? error.message : String(error));
    process.exit(2);
  }
}
