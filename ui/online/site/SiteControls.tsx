// Small controls the site editor's panels share.
import type { ChangeEvent } from "react";
import { cx } from "../../kit";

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
    <div className="site-editor__file">
      <span className="site-editor__label">{label}</span>
      {/* The platform's own file button speaks the system's language; this one speaks Spanish. */}
      <label className={cx("vk-button", "vk-button--secondary", "vk-button--sm", disabled && "site-editor__file--off")}>
        Elegir imagen
        <input
          type="file"
          className="site-editor__file-input"
          aria-label={label}
          accept="image/png,image/jpeg,image/webp"
          disabled={disabled}
          onChange={picked}
        />
      </label>
    </div>
  );
}
