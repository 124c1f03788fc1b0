import type { ButtonHTMLAttributes, ReactNode, Ref } from "react";
import { Button, type ButtonSize, type ButtonVariant } from "./Button";
import { cx } from "./cx";
import { Tooltip } from "./Tooltip";

export interface IconButtonProps extends Omit<ButtonHTMLAttributes<HTMLButtonElement>, "children" | "aria-label"> {
  /** The accessible name, in Spanish ("Eliminar línea"). Required: the button shows no text. */
  label: string;
  icon: ReactNode;
  variant?: ButtonVariant;
  size?: ButtonSize;
  busy?: boolean;
  /** Shows the label as a tooltip on hover and focus (default true). */
  tooltip?: boolean;
  ref?: Ref<HTMLButtonElement>;
}

export function IconButton({ label, icon, variant = "ghost", tooltip = true, className, ...rest }: IconButtonProps) {
  const button = <Button {...rest} variant={variant} icon={icon} aria-label={label} className={cx("vk-icon-button", className)} />;
  return tooltip ? <Tooltip content={label}>{button}</Tooltip> : button;
}
