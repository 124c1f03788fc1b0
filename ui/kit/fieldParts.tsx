import { CircleAlert } from "lucide-react";
import { useId, type ReactNode } from "react";
import { cx } from "./cx";

export interface FieldFrameProps {
  /** Visible label; it is also the control's accessible name. */
  label: ReactNode;
  /** Keeps the label for assistive technology but hides it on screen (search boxes). */
  labelHidden?: boolean;
  /** Help text under the control, linked with aria-describedby. */
  hint?: ReactNode;
  /** Error text; when present the control is aria-invalid and describes itself with it. */
  error?: ReactNode;
  /** Marks the field as required (a visual asterisk; the control gets `required`). */
  required?: boolean;
  className?: string;
}

export interface FieldWiring {
  controlId: string;
  describedBy: string | undefined;
  invalid: boolean;
}

function hasContent(node: ReactNode): boolean {
  return node !== undefined && node !== null && node !== false && node !== "";
}

/** Ids and aria wiring shared by every labelled control of the kit. */
export function useFieldWiring(
  id: string | undefined,
  hint: ReactNode,
  error: ReactNode,
  extraDescribedBy?: string,
): FieldWiring & { hintId: string; errorId: string } {
  const generated = useId();
  const controlId = id ?? `vk-field-${generated}`;
  const hintId = `${controlId}-hint`;
  const errorId = `${controlId}-error`;
  const invalid = hasContent(error);
  const ids = [hasContent(hint) ? hintId : null, invalid ? errorId : null, extraDescribedBy ?? null].filter(Boolean);
  return { controlId, hintId, errorId, invalid, describedBy: ids.length ? ids.join(" ") : undefined };
}

interface FrameInternals extends FieldFrameProps {
  controlId: string;
  hintId: string;
  errorId: string;
  children: ReactNode;
}

/** Label, control slot, hint and error of a field. */
export function FieldFrame({ label, labelHidden, hint, error, required, className, controlId, hintId, errorId, children }: FrameInternals) {
  return (
    <div className={cx("vk-field", hasContent(error) && "vk-field--invalid", className)}>
      <label className={cx("vk-field__label", labelHidden && "vk-visually-hidden")} htmlFor={controlId}>
        {label}
        {required ? (
          <span className="vk-field__required" aria-hidden="true">
            *
          </span>
        ) : null}
      </label>
      {children}
      {hasContent(hint) ? (
        <p className="vk-field__hint" id={hintId}>
          {hint}
        </p>
      ) : null}
      {hasContent(error) ? (
        <p className="vk-field__error" id={errorId}>
          <CircleAlert aria-hidden="true" focusable="false" />
          <span>{error}</span>
        </p>
      ) : null}
    </div>
  );
}
