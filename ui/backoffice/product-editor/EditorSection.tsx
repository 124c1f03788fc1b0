// One folding section of the product editor.
import type { ReactNode } from "react";

export function EditorSection({ title, children, open = true }: { title: string; children: ReactNode; open?: boolean }) {
  return (
    <details className="vk-disclosure vk-disclosure--card vk-editor__section" open={open}>
      <summary>{title}</summary>
      <div className="vk-editor__body">{children}</div>
    </details>
  );
}
