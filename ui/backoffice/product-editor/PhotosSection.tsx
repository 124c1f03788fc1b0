// "Fotos del producto": the picked and stored photos, the first one the main.
import { useRef } from "react";
import { Photo } from "../../core/files/Photo";
import { Button } from "../../kit";
import type { PhotoItem } from "./editorForm";
import { EditorSection } from "./EditorSection";
import { makeMain, PHOTO_HINT, PHOTO_TYPES } from "./photos";

export interface PhotosSectionProps {
  photos: PhotoItem[];
  busy: boolean;
  onChange: (photos: PhotoItem[]) => void;
  onPick: (files: FileList | null) => void;
}

export function PhotosSection({ photos, busy, onChange, onPick }: PhotosSectionProps) {
  const photoInput = useRef<HTMLInputElement>(null);
  return (
    <EditorSection title="Fotos del producto">
      <p className="vk-editor__muted">{PHOTO_HINT}</p>
      <ul className="vk-editor__photos">
        {photos.map((photo, index) => (
          <li key={photo.localId}>
            <Photo className="vk-editor__photo" src={photo.previewUrl} alt={index === 0 ? "Foto principal" : `Foto ${index + 1}`} />
            <span className="vk-editor__muted">{index === 0 ? "Principal" : `Foto ${index + 1}`}</span>
            {index > 0 ? (
              <Button type="button" size="sm" disabled={busy} onClick={() => onChange(makeMain(photos, photo.localId))}>
                Hacer principal
              </Button>
            ) : null}
            <Button type="button" size="sm" variant="ghost" disabled={busy} onClick={() => onChange(photos.filter((p) => p !== photo))}>
              Eliminar
            </Button>
          </li>
        ))}
      </ul>
      {/* The platform's own picker button speaks the system's language; a button of ours opens it. */}
      <input
        ref={photoInput}
        className="vk-visually-hidden"
        type="file"
        aria-label="Fotos para agregar"
        tabIndex={-1}
        accept={PHOTO_TYPES.join(",")}
        multiple
        disabled={busy}
        onChange={(event) => {
          onPick(event.target.files);
          event.target.value = "";
        }}
      />
      <div>
        <Button type="button" size="sm" disabled={busy} onClick={() => photoInput.current?.click()}>
          Agregar fotos
        </Button>
      </div>
    </EditorSection>
  );
}
