// The camera code reader the composition root lends this screen (one implementation, shared
// with the sale screen); without it the screen offers the search field and a scanner only.
import type { ComponentType } from "react";

export interface CameraScannerProps {
  open: boolean;
  onOpenChange(open: boolean): void;
  /** The screen's answer to a read, shown in the dialog. */
  scan(code: string): Promise<{ message: string }>;
}

export type CameraScanner = ComponentType<CameraScannerProps>;
