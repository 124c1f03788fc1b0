/** Wait before retrying an operation the service failed: 1, 2, 4, 8, 16, then 30 seconds. */
export function retryDelay(earlierAttempts: number): number {
  return Math.min(30_000, 1000 * 2 ** Math.min(earlierAttempts, 5));
}
