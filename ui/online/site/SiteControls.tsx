// Small controls the site editor's panels share.
import type { ChangeEvent } from "react";

export function Check({
  label,
  checked,
  onChange,
  disabled,
}: {
  label: string;
  checked: boolean;
  onChange: (checked: boolean) => void;
  disabled?: boolean;
}) {
  return (
    <label className="site-editor__check">
      <input type="checkbox" checked={checked} disabled={disabled} onChange={(event) => onChange(event.target.checked)} />
      <span>{label}</span>
    </label>
  );
}

/** An image chooser: the picked file goes to `onFile`, the input is cleared for the next pick. */
export function ImagePick({ label, onFile, disabled }: { label: string; onFile: (file: File) => void; disabled?: boolean }) {
  const picked = (event: ChangeEvent<HTMLInputElement>) => {
    const file = event.target.files?.[0];
    event.target.value = "";
    if (file) onFile(file);
  };
  return (
    <label className="site-editor__file">
      <span>{label}</span>
      <input type="file" accept="image/png,image/jpeg,image/webp" disabled={disabled} onChange={picked} />
    </label>
  );
}
