// The assistant opens a guide on the help screen without knowing that screen: it leaves the
// guide's id here and navigates to `help`; the help screen takes it when it opens, or at once
// when it is already on view.
type Listener = (guideId: string) => void;

let pending: string | null = null;
const listeners = new Set<Listener>();

export function requestGuide(guideId: string): void {
  pending = guideId;
  for (const listener of listeners) listener(guideId);
}

/** The guide asked for and not yet shown. */
export const requestedGuide = (): string | null => pending;

/** The help screen showed the requested guide. */
export function clearRequestedGuide(): void {
  pending = null;
}

export function onGuideRequested(listener: Listener): () => void {
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
  };
}
