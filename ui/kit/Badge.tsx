import type { ReactNode } from "react";
import { cx } from "./cx";

export type Tone = "neutral" | "accent" | "success" | "warning" | "danger" | "info";

export interface BadgeProps {
  tone?: Tone;
  children: ReactNode;
  /** A leading status dot (sync state, record status). */
  dot?: boolean;
  /** The dot pulses: something is in progress ("Sincronizando"). */
  pulse?: boolean;
  title?: string;
  className?: string;
}

/** A short status word. Colour is never the only signal: the text carries the meaning. */
export function Badge({ tone = "neutral", children, dot = false, pulse = false, title, className }: BadgeProps) {
  return (
    <span className={cx("vk-badge", `vk-badge--${tone}`, pulse && "vk-badge--pulse", className)} title={title}>
      {dot || pulse ? <span className="vk-badge__dot" aria-hidden="true" /> : null}
      {children}
    </span>
  );
}
