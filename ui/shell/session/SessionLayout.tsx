// The frame shared by the session screens: a centered card on the canvas with
// the product's brand block, and the full-screen progress and error states.
import { CircleAlert } from "lucide-react";
import { useId, type ReactNode } from "react";
import iconUrl from "../../assets/veskar-icon-ui.png";
import { Button } from "../../kit/Button";
import { Spinner } from "../../kit/Spinner";
import { AppearanceSelector } from "../theme/AppearanceSelector";
import "./session.css";

export function BrandBlock() {
  return (
    <div className="vk-brand">
      <img className="vk-brand__icon" src={iconUrl} alt="" width={48} height={48} />
      <div className="vk-brand__words">
        <span className="vk-brand__name">VESKAR</span>
        <span className="vk-brand__tagline">Punto de venta</span>
      </div>
    </div>
  );
}

export interface SessionCardProps {
  eyebrow?: string;
  title: string;
  intro?: ReactNode;
  children?: ReactNode;
  /** The appearance selector at the foot of the card (default true). */
  appearance?: boolean;
}

export function SessionCard({ eyebrow, title, intro, children, appearance = true }: SessionCardProps) {
  const titleId = useId();
  return (
    <main className="vk-session">
      <section className="vk-session__card" aria-labelledby={titleId}>
        <BrandBlock />
        <header className="vk-session__header">
          {eyebrow ? <p className="vk-session__eyebrow">{eyebrow}</p> : null}
          <h1 className="vk-session__title" id={titleId}>
            {title}
          </h1>
          {intro ? <p className="vk-session__intro">{intro}</p> : null}
        </header>
        {children !== undefined && children !== null ? <div className="vk-session__body">{children}</div> : null}
        {appearance ? (
          <footer className="vk-session__footer">
            <AppearanceSelector />
          </footer>
        ) : null}
      </section>
    </main>
  );
}

/** A progress state that fills the window while something the user waits for runs. */
export function ProgressState({ text }: { text: string }) {
  return (
    <main className="vk-session vk-session--progress">
      <div className="vk-session__progress" role="status" aria-live="polite">
        <img className="vk-session__progress-icon" src={iconUrl} alt="" width={72} height={72} />
        <Spinner size="lg" />
        <p className="vk-session__progress-text">{text}</p>
      </div>
    </main>
  );
}

export interface ErrorStateProps {
  title: string;
  text: string;
  actionLabel?: string;
  onAction?: () => void;
}

/** A failure that stops the way forward, with the one action that may help. */
export function ErrorState({ title, text, actionLabel, onAction }: ErrorStateProps) {
  const titleId = useId();
  return (
    <main className="vk-session">
      <section className="vk-session__card vk-session__card--error" aria-labelledby={titleId} role="alert">
        <span className="vk-session__error-icon" aria-hidden="true">
          <CircleAlert focusable="false" />
        </span>
        <h1 className="vk-session__title" id={titleId}>
          {title}
        </h1>
        <p className="vk-session__intro">{text}</p>
        {actionLabel && onAction ? (
          <Button variant="primary" size="lg" onClick={onAction} className="vk-session__error-action">
            {actionLabel}
          </Button>
        ) : null}
      </section>
    </main>
  );
}
