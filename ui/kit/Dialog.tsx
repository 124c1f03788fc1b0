import * as RadixDialog from "@radix-ui/react-dialog";
import { X } from "lucide-react";
import { useRef, type ReactElement, type ReactNode, type RefObject } from "react";
import { cx } from "./cx";
import { IconButton } from "./IconButton";

export interface DialogFrameProps {
  open?: boolean;
  onOpenChange?: (open: boolean) => void;
  /** An element that opens the dialog when clicked (a Button); optional when `open` is controlled. */
  trigger?: ReactElement;
  title: ReactNode;
  /** Short text under the title; becomes the dialog's accessible description. */
  description?: ReactNode;
  children?: ReactNode;
  /** Actions at the bottom, in reading order; put the primary action last. */
  footer?: ReactNode;
  /**
   * False while an operation must not be interrupted: Escape, a click
   * outside and the close button do nothing. Defaults to true.
   */
  dismissible?: boolean;
  /** Element to focus when opening; by default the first focusable element. */
  initialFocus?: RefObject<HTMLElement | null>;
  /** Accessible name of the close button. */
  closeLabel?: string;
  className?: string;
}

export type DialogSize = "sm" | "md" | "lg" | "xl";

export interface DialogProps extends DialogFrameProps {
  size?: DialogSize;
}

const FOCUSABLE =
  'input:not([disabled]):not([type="hidden"]), select:not([disabled]), textarea:not([disabled]), button:not([disabled]), a[href], [tabindex]:not([tabindex="-1"])';

// Opening focus goes to the first control of the body, else to the first
// footer action (in a confirmation that is the safe "Cancelar"), and only
// then to the close button.
function firstFocusable(content: HTMLElement): HTMLElement | null {
  for (const part of [".vk-dialog__body", ".vk-dialog__footer"]) {
    const found = content.querySelector(part)?.querySelector<HTMLElement>(FOCUSABLE);
    if (found) return found;
  }
  return null;
}

interface SurfaceProps extends DialogFrameProps {
  surfaceClassName: string;
}

/** The parts shared by Dialog and Drawer: overlay, focus trap, header, body, footer. */
export function DialogSurface({
  open,
  onOpenChange,
  trigger,
  title,
  description,
  children,
  footer,
  dismissible = true,
  initialFocus,
  closeLabel = "Cerrar",
  className,
  surfaceClassName,
}: SurfaceProps) {
  const handleOpenChange = (next: boolean) => {
    if (!next && !dismissible) return;
    onOpenChange?.(next);
  };
  const contentRef = useRef<HTMLDivElement>(null);
  const descriptionProps = description ? {} : { "aria-describedby": undefined };
  return (
    <RadixDialog.Root open={open} onOpenChange={handleOpenChange}>
      {trigger ? <RadixDialog.Trigger asChild>{trigger}</RadixDialog.Trigger> : null}
      <RadixDialog.Portal>
        <RadixDialog.Overlay className="vk-overlay" />
        <RadixDialog.Content
          ref={contentRef}
          className={cx(surfaceClassName, className)}
          {...descriptionProps}
          onOpenAutoFocus={(event) => {
            const content = contentRef.current;
            const target = initialFocus?.current ?? (content ? firstFocusable(content) : null);
            if (target) {
              event.preventDefault();
              target.focus();
            }
          }}
          onEscapeKeyDown={(event) => {
            if (!dismissible) event.preventDefault();
          }}
          onPointerDownOutside={(event) => {
            if (!dismissible) event.preventDefault();
          }}
          onInteractOutside={(event) => {
            if (!dismissible) event.preventDefault();
          }}
        >
          <div className="vk-dialog__header">
            <div className="vk-dialog__heading">
              <RadixDialog.Title className="vk-dialog__title">{title}</RadixDialog.Title>
              {description ? <RadixDialog.Description className="vk-dialog__description">{description}</RadixDialog.Description> : null}
            </div>
            <RadixDialog.Close asChild>
              <IconButton label={closeLabel} icon={<X />} disabled={!dismissible} tooltip={false} />
            </RadixDialog.Close>
          </div>
          {children !== undefined && children !== null ? <div className="vk-dialog__body">{children}</div> : null}
          {footer ? <div className="vk-dialog__footer">{footer}</div> : null}
        </RadixDialog.Content>
      </RadixDialog.Portal>
    </RadixDialog.Root>
  );
}

/** A modal dialog: focus stays inside, Escape and the close button dismiss it, focus returns to the opener. */
export function Dialog({ size = "md", ...props }: DialogProps) {
  return <DialogSurface {...props} surfaceClassName={cx("vk-dialog", `vk-dialog--${size}`)} />;
}

/** Closes the surrounding Dialog or Drawer when its child is clicked ("Cancelar"). */
export function DialogClose({ children }: { children: ReactElement }) {
  return <RadixDialog.Close asChild>{children}</RadixDialog.Close>;
}
