// The count line of ./test must never read "0 failed" for tests that did not run or a suite that broke.
import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { allowedSkips, ctestCounts, tapCounts, vitestCounts } from "./suite_counts.mjs";

// What ctest prints when one fixture's SetUp calls GTEST_SKIP and another suite's SetUpTestSuite fails.
const SKIPPED_LOG = `1/4 Test #1: SkipFix.A ........................***Skipped   0.00 sec
2/4 Test #2: SuiteFail.B ......................***Skipped   0.00 sec
3/4 Test #3: Plain.C ..........................   Passed    0.00 sec
4/4 Test #4: Plain.D ..........................   Passed    0.00 sec

100% tests passed, 0 tests failed out of 4

Total Test time (real) =   0.01 sec

The following tests did not run:
\t  1 - SkipFix.A (Skipped)
\t  2 - SuiteFail.B (Skipped)
`;
const CLEAN_LOG = "100% tests passed, 0 tests failed out of 3\n\nTotal Test time (real) =   0.01 sec\n";

describe("ctest counts", () => {
  for (const [name, log, status, allowed, expected] of [
    ["every test ran", CLEAN_LOG, 0, "", { passed: 3, failed: 0 }],
    ["skipped tests count as failed", SKIPPED_LOG, 0, "", { passed: 2, failed: 2 }],
    ["an allowed skip is neither", SKIPPED_LOG, 0, "SkipFix.A # needs a printer\n", { passed: 2, failed: 1 }],
    ["a clean log with a bad exit status fails", CLEAN_LOG, 8, "", { passed: 3, failed: 1 }],
    ["no summary (ctest did not finish) fails", "Test project /build\n    Start 1: A\n", 0, "", { passed: 0, failed: 1 }],
  ]) {
    it(name, () => {
      const counts = ctestCounts(log, status, allowedSkips(allowed));
      assert.deepEqual({ passed: counts.passed, failed: counts.failed }, expected);
    });
  }
});

describe("vitest and TAP counts", () => {
  const report = { numPassedTests: 10, numFailedTests: 0, numFailedTestSuites: 0, testResults: [] };
  const skipping = {
    ...report,
    testResults: [{ assertionResults: [{ fullName: "against the sandbox service answers the health probe", status: "skipped" }] }],
  };
  // What node's TAP reporter writes for a suite skipped whole and a test skipped alone.
  const skippedTap = "ok 1 - labels # SKIP VESKAR_PRINT_DIR is not set\n    ok 2 - prints # SKIP\n# pass 4\n# fail 0\n# cancelled 0\n";
  for (const [name, counts, expected] of [
    ["vitest clean", vitestCounts(report, 0), { passed: 10, failed: 0 }],
    ["vitest with unhandled errors exits 1 with no failed test", vitestCounts(report, 1), { passed: 10, failed: 1 }],
    ["vitest file that did not load", vitestCounts({ ...report, numFailedTestSuites: 1 }, 1), { passed: 10, failed: 1 }],
    ["vitest skipped case", vitestCounts(skipping, 0), { passed: 10, failed: 1 }],
    [
      "vitest allowed skip",
      vitestCounts(skipping, 0, allowedSkips("against the sandbox service answers the health probe")),
      { passed: 10, failed: 0 },
    ],
    ["tap clean", tapCounts("# pass 4\n# fail 0\n# cancelled 0\n", 0), { passed: 4, failed: 0 }],
    ["tap cancelled tests fail", tapCounts("# pass 4\n# fail 0\n# cancelled 2\n", 1), { passed: 4, failed: 2 }],
    ["tap failing outside any test", tapCounts("# pass 4\n# fail 0\n", 1), { passed: 4, failed: 1 }],
    ["tap skipped suite and test", tapCounts(skippedTap, 0), { passed: 4, failed: 2 }],
    ["tap cut short", tapCounts("ok 1 - a\n", 0), { passed: 0, failed: 1 }],
  ]) {
    it(name, () => assert.deepEqual({ passed: counts.passed, failed: counts.failed }, expected));
  }
});
