// The summary the real-window benches print: count, median, 95th percentile
// and slowest of a list of milliseconds.
export function stats(samples) {
  const sorted = [...samples].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return {
    n: sorted.length,
    median: at(0.5).toFixed(1),
    p95: at(0.95).toFixed(1),
    max: sorted.at(-1).toFixed(1),
  };
}
