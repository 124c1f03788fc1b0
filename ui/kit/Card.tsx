import { useId, type ReactNode } from "react";
import { cx } from "./cx";

export interface CardProps {
  title?: ReactNode;
  description?: ReactNode;
  /** Buttons at the right of the header. */
  actions?: ReactNode;
  children?: ReactNode;
  footer?: ReactNode;
  /** Heading level of the title (default 2). */
  headingLevel?: 2 | 3 | 4;
  /** The body has no padding (a table or list that reaches the edges). */
  flush?: boolean;
  className?: string;
}

/** A surface with an optional header; with a title it is a labelled region. */
export function Card({ title, description, actions, children, footer, headingLevel = 2, flush = false, className }: CardProps) {
  const titleId = useId();
  const Heading = `h${headingLevel}` as const;
  const hasHeader = Boolean(title || description || actions);
  return (
    <section className={cx("vk-card", flush && "vk-card--flush", className)} aria-labelledby={title ? titleId : undefined}>
      {hasHeader ? (
        <header className="vk-card__header">
          <div className="vk-card__heading">
            {title ? (
              <Heading className="vk-card__title" id={titleId}>
                {title}
              </Heading>
            ) : null}
            {description ? <p className="vk-card__description">{description}</p> : null}
          </div>
          {actions ? <div className="vk-card__actions">{actions}</div> : null}
        </header>
      ) : null}
      {children !== undefined && children !== null ? <div className="vk-card__body">{children}</div> : null}
      {footer ? <footer className="vk-card__footer">{footer}</footer> : null}
    </section>
  );
}
