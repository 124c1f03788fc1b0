import { AlertLine } from "./AlertLine";

export interface ErrorLineProps {
  /** The text to show; nothing is drawn while it is null or empty. */
  message: string | null | undefined;
  onDismiss?: () => void;
  className?: string;
}

/** The failure of the action just tried, announced at once where the action started. */
export function ErrorLine({ message, onDismiss, className }: ErrorLineProps) {
  if (!message) return null;
  return (
    <AlertLine tone="danger" onDismiss={onDismiss} className={className}>
      {message}
    </AlertLine>
  );
}
