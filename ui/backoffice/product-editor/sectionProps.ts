// What every section of the editor receives: the form, how to change it, and whether it is locked.
import type { EditorForm } from "./editorForm";

export interface FormSectionProps {
  form: EditorForm;
  update: (change: Partial<EditorForm>) => void;
  /** Locked once the product exists mid-save, or while a save runs. */
  disabled: boolean;
}
