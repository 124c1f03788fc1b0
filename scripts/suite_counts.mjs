// Turns what each suite of ./test leaves behind (the ctest log, vitest's JSON
// report, node's TAP stream) and the suite's exit status into "passed failed".
// A suite that ended badly counts at least one failure even when its report
// reads clean, and a test that did not run (a GoogleTest skip, a failed
// SetUpTestSuite, a disabled test, a skipped vitest case or e2e suite) counts as
// failed unless it is listed in scripts/allowed_skips.txt: under ./test every
// harness a suite asks for is there, so a skip means something did not start.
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

const SKIPPED = new Set(["skipped", "pending", "todo"]);

export function vitestCounts(report, status, allowed = new Set()) {
  // A file that fails to load counts as a failure even with no failed test.
  const broken = report.numFailedTests === 0 ? report.numFailedTestSuites : 0;
  const unexpected = (report.testResults ?? [])
    .flatMap((file) => file.assertionResults ?? [])
    .filter((test) => SKIPPED.has(test.status) && !allowed.has(test.fullName))
    .map((test) => ({ name: test.fullName, reason: test.status }));
  const counts = { passed: report.numPassedTests, failed: report.numFailedTests + broken + unexpected.length, unexpected };
  return withStatus(counts, status);
}

export function tapCounts(tap, status, allowed = new Set()) {
  const last = (name) => [...tap.matchAll(new RegExp(`^# ${name} (\\d+)`, "gm"))].at(-1)?.[1];
  const passed = last("pass");
  const failed = last("fail");
  if (passed === undefined || failed === undefined) return { passed: Number(passed ?? 0), failed: 1, unexpected: [] };
  // A skipped suite is not among "# skipped"; its own line says so, as a skipped test's does.
  const unexpected = [...tap.matchAll(/^\s*ok \d+ - (.+?) # (SKIP|TODO)\b/gm)]
    .filter((m) => !allowed.has(m[1]))
    .map((m) => ({ name: m[1], reason: m[2] }));
  const counts = { passed: Number(passed), failed: Number(failed) + Number(last("cancelled") ?? 0) + unexpected.length, unexpected };
  return withStatus(counts, status);
}

function main([kind, file, statusText]) {
  const status = Number(statusText ?? 0);
  const text = fs.existsSync(file) ? fs.readFileSync(file, "utf8") : null;
  const list = path.join(path.dirname(fileURLToPath(import.meta.url)), "allowed_skips.txt");
  const allowed = allowedSkips(fs.existsSync(list) ? fs.readFileSync(list, "utf8") : "");
  let counts;
  if (text === null) counts = { passed: 0, failed: 1 };
  else if (kind === "ctest") counts = ctestCounts(text, status, allowed);
  else if (kind === "vitest") {
    try {
      counts = vitestCounts(JSON.parse(text), status, allowed);
    } catch {
      counts = { passed: 0, failed: 1 };
    }
  } else if (kind === "tap") counts = tapCounts(text, status, allowed);
  else throw new Error(`unknown suite kind: ${kind}`);
  for (const test of counts.unexpected ?? []) console.error(`not run, counted as failed: ${test.name} (${test.reason})`);
  console.log(`${counts.passed} ${counts.failed}`);
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) main(process.argv.slice(2));
