import { CircleAlert, CircleCheck, Info, TriangleAlert, X } from "lucide-react";
import type { ReactNode } from "react";
import { cx } from "./cx";
import { IconButton } from "./IconButton";

export type AlertTone = "info" | "success" | "warning" | "danger";

export interface AlertLineProps {
  tone?: AlertTone;
  /** Bold lead-in before the message. */
  title?: ReactNode;
  children: ReactNode;
  /** Buttons at the end of the line ("Reintentar precio"). */
  action?: ReactNode;
  /** Shows a close button that calls this. */
  onDismiss?: () => void;
  dismissLabel?: string;
  className?: string;
}

const ICONS = { info: Info, success: CircleCheck, warning: TriangleAlert, danger: CircleAlert } as const;

/**
 * An inline message where an action started. Errors are announced at once
 * (role alert); the other tones politely (role status).
 */
export function AlertLine({ tone = "info", title, children, action, onDismiss, dismissLabel = "Cerrar", className }: AlertLineProps) {
  const Icon = ICONS[tone];
  return (
    <div className={cx("vk-alert", `vk-alert--${tone}`, className)} role={tone === "danger" ? "alert" : "status"}>
      <span className="vk-alert__icon" aria-hidden="true">
        <Icon focusable="false" />
      </span>
      <div className="vk-alert__body">
        {title ? <strong className="vk-alert__title">{title}</strong> : null}
        <span className="vk-alert__message">{children}</span>
      </div>
      {action || onDismiss ? (
        <div className="vk-alert__actions">
          {action}
          {onDismiss ? <IconButton label={dismissLabel} icon={<X />} size="sm" onClick={onDismiss} tooltip={false} /> : null}
        </div>
      ) : null}
    </div>
  );
}
