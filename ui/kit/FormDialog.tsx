import { useId, type FormEvent, type ReactNode, type RefObject } from "react";
import { AlertLine } from "./AlertLine";
import { Button } from "./Button";
import { Dialog, type DialogSize } from "./Dialog";

export interface FormDialogProps {
  title: string;
  description?: string;
  submitLabel: string;
  /** "danger" for a submit that undoes or cancels something. */
  submitVariant?: "primary" | "danger";
  /** The form cannot be sent yet (a rule of the screen): the button is off and Enter does nothing. */
  submitDisabled?: boolean;
  cancelLabel?: string;
  onSubmit: () => void;
  onCancel: () => void;
  /** The write runs: the dialog cannot be dismissed and the submit button waits. */
  busy: boolean;
  /** The failure of the last submission, shown under the fields. */
  error: string | null;
  /** Class of the form inside the dialog (the screen's field layout). */
  formClassName?: string;
  /** The field that takes the focus when the dialog opens; by default the first one. */
  initialFocus?: RefObject<HTMLElement | null>;
  size?: DialogSize;
  children: ReactNode;
}

/** A write dialog: its fields in one form, "Cancelar" and the submit button, Enter submits. */
export function FormDialog({
  title,
  description,
  submitLabel,
  submitVariant = "primary",
  submitDisabled = false,
  cancelLabel = "Cancelar",
  onSubmit,
  onCancel,
  busy,
  error,
  formClassName,
  initialFocus,
  size,
  children,
}: FormDialogProps) {
  const formId = useId();
  const submit = (event: FormEvent) => {
    event.preventDefault();
    // The dialog lives in a portal, yet React bubbles its submit through the
    // component tree: a dialog opened from inside another form must not submit it.
    event.stopPropagation();
    if (!busy && !submitDisabled) onSubmit();
  };
  return (
    <Dialog
      open
      onOpenChange={(open) => (open ? undefined : onCancel())}
      dismissible={!busy}
      initialFocus={initialFocus}
      size={size}
      title={title}
      description={description}
      footer={
        <>
          <Button variant="ghost" disabled={busy} onClick={onCancel}>
            {cancelLabel}
          </Button>
          <Button variant={submitVariant} type="submit" form={formId} busy={busy} disabled={submitDisabled}>
            {submitLabel}
          </Button>
        </>
      }
    >
      <form id={formId} className={formClassName} onSubmit={submit} noValidate>
        {children}
        {error ? <AlertLine tone="danger">{error}</AlertLine> : null}
      </form>
    </Dialog>
  );
}
