// The editor's title bar: back to the list, the title, "Cancelar" and the save button.
import { Button } from "../../kit";

export interface EditorHeaderProps {
  title: string;
  noun: string;
  services: boolean;
  saving: boolean;
  /** Without a price list or an active unit nothing can be saved. */
  canSave: boolean;
  onCancel: () => void;
}

export function EditorHeader({ title, noun, services, saving, canSave, onCancel }: EditorHeaderProps) {
  return (
    <header className="vk-heading-block vk-heading-block--bar">
      <div>
        <Button type="button" variant="ghost" size="sm" onClick={onCancel}>
          {services ? "Servicios" : "Productos"}
        </Button>
        <h1 className="vk-heading-block__title">{title}</h1>
        <p className="vk-editor__muted">Completa lo esencial y abre las opciones adicionales cuando las necesites.</p>
      </div>
      <div className="vk-editor__actions">
        <Button type="button" onClick={onCancel}>
          Cancelar
        </Button>
        <Button type="submit" variant="primary" busy={saving} disabled={!canSave}>
          {`Guardar ${noun}`}
        </Button>
      </div>
    </header>
  );
}
