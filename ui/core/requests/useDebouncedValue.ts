// Debounced search: the value settles after the user stops typing for
// `delayMs`; pair it with the stale-reply guard so only the last query's
// reply is shown.
import { useEffect, useRef, useState } from "react";

export function useDebouncedValue<T>(value: T, delayMs: number): T {
  const [settled, setSettled] = useState(value);
  // Compared by content: a filter object written afresh on every render would
  // otherwise settle anew each time and reload its screen every `delayMs`.
  const key = JSON.stringify(value);
  const latest = useRef(value);
  latest.current = value;
  useEffect(() => {
    const timer = setTimeout(() => setSettled((previous) => (JSON.stringify(previous) === key ? previous : latest.current)), delayMs);
    return () => clearTimeout(timer);
  }, [key, delayMs]);
  return settled;
}
