// Turns what each suite of ./test leaves behind (the ctest log, vitest's JSON
// report, node's TAP stream) and the suite's exit status into "passed failed".
// A suite that ended badly counts at least one failure even when its report
// reads clean, and a test that did not run (a GoogleTest skip, a failed
// SetUpTestSuite, a disabled test) counts as failed unless it is listed in
// scripts/allowed_skips.txt.
//
//   node scripts/suite_counts.mjs ctest <ctest.log> <exit status>
//   node scripts/suite_counts.mjs vitest <vitest.json> <exit status>
//   node scripts/suite_counts.mjs tap <results.tap> <exit status>
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

/** Names of the tests allowed not to run: one per line, "#" starts a comment. */
export function allowedSkips(text) {
  return new Set(
    text
      .split("\n")
      .map((line) => line.replace(/#.*/, "").trim())
      .filter(Boolean),
  );
}

/** A suite that exited badly has failed, whatever its report says. */
const withStatus = (counts, status) => (status !== 0 && counts.failed === 0 ? { ...counts, failed: 1 } : counts);

/** Tests ctest lists under "The following tests did not run:", with their reason (Skipped, Disabled, …). */
export function notRun(log) {
  const block = /The following tests did not run:\n((?:[ \t]+\d+ - .*\n?)*)/.exec(log);
  if (!block) return [];
  return [...block[1].matchAll(/^[ \t]+\d+ - (.+?) \(([^()]+)\)[ \t]*$/gm)].map((m) => ({ name: m[1], reason: m[2] }));
}

export function ctestCounts(log, status, allowed = new Set()) {
  const summary = [...log.matchAll(/tests passed, (\d+) tests failed out of (\d+)/g)].at(-1);
  if (!summary) return { passed: 0, failed: 1, unexpected: [] };
  const failed = Number(summary[1]);
  const total = Number(summary[2]);
  const skipped = notRun(log);
  const unexpected = skipped.filter((test) => !allowed.has(test.name));
  // ctest counts a test that did not run among the passed ones.
  const counts = { passed: total - failed - skipped.length, failed: failed + unexpected.length, unexpected };
  return withStatus(counts, status);
}

export function vitestCounts(report, status) {
  // A file that fails to load counts as a failure even with no failed test.
  const broken = report.numFailedTests === 0 ? report.numFailedTestSuites : 0;
  return withStatus({ passed: report.numPassedTests, failed: report.numFailedTests + broken }, status);
}

export function tapCounts(tap, status) {
  const last = (name) => [...tap.matchAll(new RegExp(`^# ${name} (\\d+)`, "gm"))].at(-1)?.[1];
  const passed = last("pass");
  const failed = last("fail");
  if (passed === undefined || failed === undefined) return { passed: Number(passed ?? 0), failed: 1 };
  return withStatus({ passed: Number(passed), failed: Number(failed) + Number(last("cancelled") ?? 0) }, status);
}

function main([kind, file, statusText]) {
  const status = Number(statusText ?? 0);
  const read = () => (fs.existsSync(file) ? fs.readFileSync(file, "utf8") : null);
  const text = read();
  let counts;
  if (text === null) counts = { passed: 0, failed: 1 };
  else if (kind === "ctest") {
    const here = path.dirname(fileURLToPath(import.meta.url));
    const list = path.join(here, "allowed_skips.txt");
    counts = ctestCounts(text, status, allowedSkips(fs.existsSync(list) ? fs.readFileSync(list, "utf8") : ""));
    for (const test of counts.unexpected) console.error(`not run, counted as failed: ${test.name} (${test.reason})`);
  } else if (kind === "vitest") {
    try {
      counts = vitestCounts(JSON.parse(text), status);
    } catch {
      counts = { passed: 0, failed: 1 };
    }
  } else if (kind === "tap") counts = tapCounts(text, status);
  else throw new Error(`unknown suite kind: ${kind}`);
  console.log(`${counts.passed} ${counts.failed}`);
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) main(process.argv.slice(2));
