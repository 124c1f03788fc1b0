import type { ReactNode } from "react";
import { cx } from "./cx";

export interface EmptyStateProps {
  /** A lucide icon element. */
  icon?: ReactNode;
  title: ReactNode;
  children?: ReactNode;
  /** A Button that moves the user forward ("Agregar producto"). */
  action?: ReactNode;
  /** Heading level of the title inside the page's outline (default 2). */
  headingLevel?: 2 | 3 | 4;
  className?: string;
}

export function EmptyState({ icon, title, children, action, headingLevel = 2, className }: EmptyStateProps) {
  const Heading = `h${headingLevel}` as const;
  return (
    <div className={cx("vk-empty", className)}>
      {icon ? (
        <span className="vk-empty__icon" aria-hidden="true">
          {icon}
        </span>
      ) : null}
      <Heading className="vk-empty__title">{title}</Heading>
      {children ? <p className="vk-empty__text">{children}</p> : null}
      {action ? <div className="vk-empty__action">{action}</div> : null}
    </div>
  );
}
