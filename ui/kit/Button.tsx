import type { ButtonHTMLAttributes, MouseEvent, ReactNode, Ref } from "react";
import { cx } from "./cx";
import { Spinner } from "./Spinner";

export type ButtonVariant = "primary" | "secondary" | "ghost" | "danger";
/** `counter` is the large target of the sale screen. */
export type ButtonSize = "sm" | "md" | "lg" | "counter";

export interface ButtonProps extends ButtonHTMLAttributes<HTMLButtonElement> {
  variant?: ButtonVariant;
  size?: ButtonSize;
  /**
   * The action runs: shows a spinner in place of the icon, sets aria-busy and
   * ignores clicks, but keeps the button focusable so the keyboard user does
   * not lose their place.
   */
  busy?: boolean;
  /** Leading icon (a lucide icon element). */
  icon?: ReactNode;
  /** Trailing icon. */
  iconEnd?: ReactNode;
  /** Full width of its container. */
  block?: boolean;
  ref?: Ref<HTMLButtonElement>;
}

export function Button({
  variant = "secondary",
  size = "md",
  busy = false,
  icon,
  iconEnd,
  block = false,
  type = "button",
  className,
  children,
  onClick,
  disabled,
  ref,
  ...rest
}: ButtonProps) {
  const handleClick = (event: MouseEvent<HTMLButtonElement>) => {
    if (busy) {
      event.preventDefault();
      return;
    }
    onClick?.(event);
  };
  const leading = busy ? <Spinner size={size === "sm" ? "sm" : "md"} /> : icon;
  return (
    <button
      ref={ref}
      type={type}
      className={cx("vk-button", `vk-button--${variant}`, `vk-button--${size}`, block && "vk-button--block", className)}
      disabled={disabled}
      aria-busy={busy || undefined}
      aria-disabled={busy && !disabled ? true : undefined}
      onClick={handleClick}
      {...rest}
    >
      {leading ? <span className="vk-button__icon">{leading}</span> : null}
      {children !== undefined && children !== null && children !== false ? <span className="vk-button__label">{children}</span> : null}
      {iconEnd && !busy ? <span className="vk-button__icon">{iconEnd}</span> : null}
    </button>
  );
}
