// "Nueva categoría" / "Nueva marca" / "Nueva unidad": creates the option from the editor and
// chooses it in the form.
import { useState } from "react";
import { useActionGuard } from "../../core/actions/useActionGuard";
import type { ShellApiClient } from "../../core/modules/contract";
import { Field, FormDialog } from "../../kit";
import type { EditorForm } from "./editorForm";

export type QuickKind = "category" | "brand" | "unit";
export type Quick = { kind: QuickKind; name: string; code: string; symbol: string } | null;

/** The dialog's state lives with the editor: an error stays until the next attempt. */
export function useQuickCreate(
  api: ShellApiClient,
  organizationId: string,
  update: (change: Partial<EditorForm>) => void,
  onReferenceChange: () => void,
) {
  const [quick, setQuick] = useState<Quick>(null);
  const [error, setError] = useState<string | null>(null);
  const guard = useActionGuard();
  const open = (kind: QuickKind) => setQuick({ kind, name: "", code: "", symbol: "" });
  const create = () =>
    guard.run(async () => {
      if (!quick) return;
      setError(null);
      try {
        if (quick.kind === "category") {
          const created = await api.createCategory(organizationId, { name: quick.name.trim() });
          update({ categoryId: created.id });
        } else if (quick.kind === "brand") {
          const created = await api.createBrand(organizationId, { name: quick.name.trim() });
          update({ brandId: created.id });
        } else {
          const created = await api.createUnit(organizationId, {
            code: quick.code.trim(),
            name: quick.name.trim(),
            symbol: quick.symbol.trim(),
          });
          update({ unitId: created.id });
        }
        onReferenceChange();
        setQuick(null);
      } catch {
        setError("No pudimos crear esta opción. Revisa los datos e inténtalo de nuevo.");
      }
    });
  return { quick, setQuick, open, create, error, busy: guard.busy };
}

export interface QuickCreateDialogProps {
  quick: NonNullable<Quick>;
  busy: boolean;
  error: string | null;
  onChange: (quick: Quick) => void;
  onSubmit: () => void;
}

export function QuickCreateDialog({ quick, busy, error, onChange, onSubmit }: QuickCreateDialogProps) {
  return (
    <FormDialog
      title={quick.kind === "category" ? "Nueva categoría" : quick.kind === "brand" ? "Nueva marca" : "Nueva unidad"}
      submitLabel={busy ? "Creando…" : "Crear y seleccionar"}
      submitDisabled={!quick.name.trim() || (quick.kind === "unit" && (!quick.code.trim() || !quick.symbol.trim()))}
      busy={busy}
      error={error}
      onSubmit={onSubmit}
      onCancel={() => onChange(null)}
    >
      <Field label="Nombre" maxLength={160} value={quick.name} onChange={(event) => onChange({ ...quick, name: event.target.value })} />
      {quick.kind === "unit" ? (
        <>
          <Field
            label="Código"
            maxLength={40}
            value={quick.code}
            onChange={(event) => onChange({ ...quick, code: event.target.value.toUpperCase() })}
          />
          <Field
            label="Abreviatura"
            maxLength={24}
            value={quick.symbol}
            onChange={(event) => onChange({ ...quick, symbol: event.target.value })}
          />
        </>
      ) : null}
    </FormDialog>
  );
}
