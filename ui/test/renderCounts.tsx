// Counts the renders of a component in a test: the same view behind the same
// memo comparison (if it has one), with one tally per key (a cart line, a card).
import { memo, type ComponentType } from "react";

interface MemoParts<P> {
  type?: ComponentType<P>;
  compare?: ((before: P, after: P) => boolean) | null;
}

export function countedRenders<P extends object>(
  component: ComponentType<P>,
  keyOf: (props: P) => string,
  tally: Map<string, number>,
): ComponentType<P> {
  const { type, compare } = component as unknown as MemoParts<P>;
  const View = type ?? component;
  function Counted(props: P) {
    const key = keyOf(props);
    tally.set(key, (tally.get(key) ?? 0) + 1);
    return <View {...props} />;
  }
  return type ? memo(Counted, compare ?? undefined) : Counted;
}
