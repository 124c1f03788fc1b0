// A code counts only when two frames in a row read the same text: a misread
// is rarely repeated in the next frame, and a wrong read would otherwise
// become a wrong product in the cart.

/** One camera session's confirmation: the codes of this frame that the previous frame also read. */
export function createFrameConfirmation(): (codes: readonly string[]) => string[] {
  let previous = new Set<string>();
  return (codes) => {
    const current = codes.map((code) => code.trim());
    const confirmed = [...new Set(current.filter((code) => previous.has(code)))];
    previous = new Set(current);
    return confirmed;
  };
}
