// Creating or changing one promotional banner.
import { useState } from "react";
import { errorText } from "../../core/actions/errorText";
import { Field, FormDialog } from "../../kit";
import { bannerBody, bannerFields, type BannerFields } from "./bannerForm";
import type { SiteBanner } from "./model/draft";
import { Check, ImagePick } from "./SiteControls";

export interface BannerDialogProps {
  banner: SiteBanner | null;
  count: number;
  busy: boolean;
  onUpload: (file: File) => Promise<{ key: string | null; url: string }>;
  onSubmit: (body: ReturnType<typeof bannerBody>) => Promise<void>;
  onCancel: () => void;
}

export function BannerDialog({ banner, count, busy, onUpload, onSubmit, onCancel }: BannerDialogProps) {
  const [fields, setFields] = useState<BannerFields>(() => bannerFields(banner));
  const [error, setError] = useState<string | null>(null);
  const set = (changes: Partial<BannerFields>) => setFields((current) => ({ ...current, ...changes }));
  const submit = () => {
    let body: ReturnType<typeof bannerBody>;
    try {
      body = bannerBody(fields, banner, count);
    } catch (reason) {
      setError(errorText(reason, "Revisa los datos del anuncio."));
      return;
    }
    setError(null);
    onSubmit(body).catch((reason: unknown) => setError(errorText(reason, "No se pudo guardar el anuncio.")));
  };
  const upload = (file: File) => {
    onUpload(file)
      .then(({ key, url }) => set({ imageKey: key, imageUrl: url }))
      .catch((reason: unknown) => window.alert(`Error subiendo imagen: ${errorText(reason, "intenta de nuevo.")}`));
  };
  return (
    <FormDialog
      title={banner ? "Editar anuncio" : "Nuevo anuncio"}
      submitLabel={banner ? "Guardar anuncio" : "Crear anuncio"}
      onSubmit={submit}
      onCancel={onCancel}
      busy={busy}
      error={error}
      formClassName="site-editor__form"
    >
      <Field label="Título del anuncio *" value={fields.title} maxLength={200} onChange={(e) => set({ title: e.target.value })} />
      <Field
        variant="textarea"
        label="Texto breve explicativo"
        value={fields.shortDescription}
        maxLength={600}
        onChange={(e) => set({ shortDescription: e.target.value })}
      />
      <ImagePick label="Imagen ilustrativa (Opcional)" onFile={upload} disabled={busy} />
      {fields.imageUrl && <p className="site-editor__hint">Imagen lista.</p>}
      <Field label="Texto del botón" value={fields.ctaLabel} maxLength={80} onChange={(e) => set({ ctaLabel: e.target.value })} />
      <Field
        label="Enlace de destino (URL o ruta)"
        hint="Una ruta de tu sitio como /ofertas, o una dirección que empiece con https://."
        value={fields.ctaDestination}
        maxLength={2048}
        onChange={(e) => set({ ctaDestination: e.target.value })}
      />
      <Check
        label={fields.isActive ? "Anuncio activo (visible)" : "Anuncio pausado"}
        checked={fields.isActive}
        onChange={(isActive) => set({ isActive })}
      />
      <Field label="Fecha de inicio" type="datetime-local" value={fields.startsAt} onChange={(e) => set({ startsAt: e.target.value })} />
      <Field label="Fecha de finalización" type="datetime-local" value={fields.endsAt} onChange={(e) => set({ endsAt: e.target.value })} />
    </FormDialog>
  );
}
