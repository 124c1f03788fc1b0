// Asked before the session or the workspace changes while kept sales wait:
// review them first, leave anyway, or stay.
import { useCallback, useRef, useState, type ReactNode } from "react";
import { Button, Dialog } from "../../kit";
import { LEAVE_ANYWAY, type WorkspaceLeave } from "../unsyncedSales";
import { KEPT_TEXT } from "./keptSalesView";

export type LeaveChoice = "review" | "leave" | "cancel";

interface Question {
  warning: string;
  leave: WorkspaceLeave;
  answer: (choice: LeaveChoice) => void;
}

/** `ask` shows the question and answers the person's choice; `dialog` is rendered where the question shows. */
export function useLeaveQuestion(canReview: boolean): {
  ask: (warning: string, leave: WorkspaceLeave) => Promise<LeaveChoice>;
  dialog: ReactNode;
} {
  const [question, setQuestion] = useState<Question | null>(null);
  const pending = useRef<Question | null>(null);
  const ask = useCallback(
    (warning: string, leave: WorkspaceLeave) =>
      new Promise<LeaveChoice>((resolve) => {
        pending.current?.answer("cancel");
        const next: Question = {
          warning,
          leave,
          answer: (choice) => {
            if (pending.current === next) pending.current = null;
            setQuestion((shown) => (shown === next ? null : shown));
            resolve(choice);
          },
        };
        pending.current = next;
        setQuestion(next);
      }),
    [],
  );
  const dialog = question ? (
    <Dialog
      open
      size="sm"
      title="Ventas sin sincronizar"
      description={question.warning}
      onOpenChange={(open) => (open ? undefined : question.answer("cancel"))}
      footer={
        <>
          <Button variant="ghost" onClick={() => question.answer("cancel")}>
            {KEPT_TEXT.cancel}
          </Button>
          <Button variant="secondary" onClick={() => question.answer("leave")}>
            {LEAVE_ANYWAY[question.leave]}
          </Button>
          {canReview ? (
            <Button variant="primary" onClick={() => question.answer("review")}>
              {KEPT_TEXT.review}
            </Button>
          ) : null}
        </>
      }
    />
  ) : null;
  return { ask, dialog };
}
