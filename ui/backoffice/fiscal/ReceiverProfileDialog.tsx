// "Datos fiscales" of a customer: the receiver's RFC, razón social, régimen,
// código postal and uso CFDI that an invoice to them carries.
import { useEffect, useState } from "react";
import { useActionGuard } from "../../core/actions/useActionGuard";
import { serviceErrorText } from "../../core/actions/errorText";
import type { ShellApiClient } from "../../core/modules/contract";
import { parseCustomerFiscalProfile } from "../../core/records/fiscal";
import { AlertLine, Button, Dialog, Field, FormDialog } from "../../kit";
import { receiverComplete, receiverForm, receiverInput, type ReceiverForm } from "./fiscalForms";

export interface ReceiverProfileDialogProps {
  apiClient: Pick<ShellApiClient, "getCustomerFiscalProfile" | "saveCustomerFiscalProfile">;
  organizationId: string;
  customer: { id: string; name: string; customerCode: string };
  onClose: () => void;
}

type Load = { state: "loading" } | { state: "failed" } | { state: "ready"; form: ReceiverForm };

export function ReceiverProfileDialog({ apiClient, organizationId, customer, onClose }: ReceiverProfileDialogProps) {
  const [load, setLoad] = useState<Load>({ state: "loading" });
  const [error, setError] = useState<string | null>(null);
  const guard = useActionGuard();

  useEffect(() => {
    let live = true;
    apiClient
      .getCustomerFiscalProfile(organizationId, customer.id)
      .then((reply) => {
        if (live) setLoad({ state: "ready", form: receiverForm(parseCustomerFiscalProfile(reply), customer.name) });
      })
      .catch(() => {
        if (live) setLoad({ state: "failed" });
      });
    return () => {
      live = false;
    };
  }, [apiClient, organizationId, customer.id, customer.name]);

  const description = `${customer.name} · ${customer.customerCode}`;
  if (load.state !== "ready") {
    return (
      <Dialog
        open
        size="sm"
        title="Datos fiscales"
        description={description}
        onOpenChange={(open) => (open ? undefined : onClose())}
        footer={<Button onClick={onClose}>Cerrar</Button>}
      >
        {load.state === "loading" ? (
          <p className="vk-hint-text">Cargando datos fiscales…</p>
        ) : (
          <AlertLine tone="danger">No fue posible abrir los datos fiscales.</AlertLine>
        )}
      </Dialog>
    );
  }

  const form = load.form;
  const set = (patch: Partial<ReceiverForm>) => setLoad({ state: "ready", form: { ...form, ...patch } });
  const save = () =>
    guard.run(async () => {
      setError(null);
      try {
        const input = receiverInput(form);
        await apiClient.saveCustomerFiscalProfile(organizationId, customer.id, {
          ...input,
          foreignTaxId: input.foreignTaxId ?? null,
          foreignResidenceCode: input.foreignResidenceCode ?? null,
        });
        onClose();
      } catch (reason) {
        setError(serviceErrorText(reason, "No fue posible guardar los datos fiscales."));
      }
    });

  return (
    <FormDialog
      title="Datos fiscales"
      description={description}
      submitLabel="Guardar datos fiscales"
      submitDisabled={!receiverComplete(form)}
      onSubmit={() => void save()}
      onCancel={onClose}
      busy={guard.busy}
      error={error}
      formClassName="vk-fiscal-form"
    >
      <Field label="RFC" required maxLength={13} value={form.rfc} onChange={(e) => set({ rfc: e.target.value.toUpperCase() })} />
      <Field
        label="Razón social"
        required
        maxLength={254}
        value={form.legalName}
        onChange={(e) => set({ legalName: e.target.value.toUpperCase() })}
      />
      <Field
        label="Régimen fiscal"
        required
        maxLength={3}
        inputMode="numeric"
        value={form.taxRegimeCode}
        onChange={(e) => set({ taxRegimeCode: e.target.value })}
      />
      <Field
        label="Código postal fiscal"
        required
        maxLength={5}
        inputMode="numeric"
        value={form.fiscalPostalCode}
        onChange={(e) => set({ fiscalPostalCode: e.target.value })}
      />
      <Field
        label="Uso CFDI"
        required
        maxLength={4}
        value={form.cfdiUseCode}
        onChange={(e) => set({ cfdiUseCode: e.target.value.toUpperCase() })}
      />
    </FormDialog>
  );
}
