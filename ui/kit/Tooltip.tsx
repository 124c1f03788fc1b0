import * as RadixTooltip from "@radix-ui/react-tooltip";
import type { ReactElement, ReactNode } from "react";

export interface TooltipProps {
  /** The tip's text; also announced as the trigger's description while shown. */
  content: ReactNode;
  /** One focusable element (a button): the tip shows on hover and on keyboard focus. */
  children: ReactElement;
  side?: "top" | "right" | "bottom" | "left";
  align?: "start" | "center" | "end";
  /** Delay before showing on hover, in milliseconds. */
  delay?: number;
  /** Controlled open state (rarely needed). */
  open?: boolean;
  onOpenChange?: (open: boolean) => void;
}

// Each tooltip carries its own provider so a screen can use one anywhere
// without wiring a provider at the root.
export function Tooltip({ content, children, side = "top", align = "center", delay = 400, open, onOpenChange }: TooltipProps) {
  return (
    <RadixTooltip.Provider delayDuration={delay} skipDelayDuration={200}>
      <RadixTooltip.Root open={open} onOpenChange={onOpenChange}>
        <RadixTooltip.Trigger asChild>{children}</RadixTooltip.Trigger>
        <RadixTooltip.Portal>
          <RadixTooltip.Content className="vk-tooltip" side={side} align={align} sideOffset={6} collisionPadding={8}>
            {content}
            <RadixTooltip.Arrow className="vk-tooltip__arrow" width={10} height={5} />
          </RadixTooltip.Content>
        </RadixTooltip.Portal>
      </RadixTooltip.Root>
    </RadixTooltip.Provider>
  );
}
