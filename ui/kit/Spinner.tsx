import { LoaderCircle } from "lucide-react";
import { cx } from "./cx";

export type SpinnerSize = "sm" | "md" | "lg";

export interface SpinnerProps {
  size?: SpinnerSize;
  /** Spoken progress text. Without it the spinner is decoration next to a visible text. */
  label?: string;
  className?: string;
}

export function Spinner({ size = "md", label, className }: SpinnerProps) {
  if (label) {
    return (
      <span className={cx("vk-spinner", `vk-spinner--${size}`, className)} role="status">
        <LoaderCircle aria-hidden="true" focusable="false" />
        <span className="vk-visually-hidden">{label}</span>
      </span>
    );
  }
  return (
    <span className={cx("vk-spinner", `vk-spinner--${size}`, className)} aria-hidden="true">
      <LoaderCircle focusable="false" />
    </span>
  );
}
