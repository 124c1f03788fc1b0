// Whether the screen is still mounted, for replies that arrive after it closed: they are
// applied only while it is open.
import { useEffect, useRef, type RefObject } from "react";

export function useAliveRef(): RefObject<boolean> {
  const alive = useRef(true);
  useEffect(() => {
    alive.current = true;
    return () => {
      alive.current = false;
    };
  }, []);
  return alive;
}
