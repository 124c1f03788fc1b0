// The live preview: the form drawn with the site's design tokens, for one device size.
import type { CSSProperties } from "react";
import { formatMoneyText } from "../../kit";
import { designTokens } from "./model/design";
import { SECTION_TEXTS } from "./model/catalog";
import type { SiteBanner } from "./model/draft";
import { DESTINATION_LABELS, isSafeDestination, SOCIAL_LABELS, SOCIAL_NETWORKS } from "./model/links";
import type { PreviewDevice } from "./editor/editorState";
import type { SiteForm } from "./editor/siteForm";
import type { PreviewCatalog } from "./siteApi";

export interface SitePreviewProps {
  form: SiteForm;
  banners: SiteBanner[];
  catalog: PreviewCatalog | null;
  device: PreviewDevice;
  highlighted: string | null;
}

// The page's own policy admits only https and data images; others show as a labelled frame.
const shownImage = (url: string): string | null => (/^(https:|data:image\/)/.test(url) ? url : null);

function PreviewImage({ url, label }: { url: string; label: string }) {
  if (!url) return null;
  const src = shownImage(url);
  return src ? (
    <img className="site-preview__image" src={src} alt={label} />
  ) : (
    <div className="site-preview__image site-preview__image--frame">{label}</div>
  );
}

function CallToAction({ text, destination, secondary }: { text: string; destination: string; secondary?: boolean }) {
  if (!text || !isSafeDestination(destination)) return null;
  const title = DESTINATION_LABELS[destination as keyof typeof DESTINATION_LABELS] ?? destination;
  return (
    <span className={secondary ? "site-preview__button site-preview__button--secondary" : "site-preview__button"} title={title}>
      {text}
    </span>
  );
}

export function SitePreview({ form, banners, catalog, device, highlighted }: SitePreviewProps) {
  const style = designTokens(form) as CSSProperties;
  const sections = [...form.sections].filter((s) => s.enabled).sort((a, b) => a.order - b.order);
  const money = (price: string) => formatMoneyText(price, catalog?.currency ?? "MXN");
  return (
    <div className={`site-preview site-preview--${device}`} style={style} aria-label="Vista previa del sitio" role="region">
      <header className="site-preview__header">
        <PreviewImage url={form.logoUrl} label="Logo" />
        <strong>{form.businessPublicName || "Tu negocio"}</strong>
      </header>
      {sections.map((section) => {
        const title = section.title || SECTION_TEXTS[section.key].name;
        const className = section.key === highlighted ? "site-preview__section site-preview__section--selected" : "site-preview__section";
        switch (section.key) {
          case "hero":
            return (
              <section key={section.key} className={className}>
                <h1>{form.heroTitle || form.businessPublicName}</h1>
                {form.heroSubtitle && <p className="site-preview__muted">{form.heroSubtitle}</p>}
                <PreviewImage url={form.heroImageUrl} label="Imagen de portada" />
                <div className="site-preview__actions">
                  <CallToAction text={form.primaryCtaText} destination={form.primaryCtaDestination} />
                  <CallToAction text={form.secondaryCtaText} destination={form.secondaryCtaDestination} secondary />
                </div>
              </section>
            );
          case "banners": {
            const active = banners.filter((b) => b.isActive);
            if (active.length === 0) return null;
            return (
              <section key={section.key} className={className}>
                {active.map((b) => (
                  <article key={b.id} className="site-preview__card">
                    <h3>{b.title}</h3>
                    {b.shortDescription && <p>{b.shortDescription}</p>}
                    {b.ctaLabel && <span className="site-preview__button">{b.ctaLabel}</span>}
                  </article>
                ))}
              </section>
            );
          }
          case "featured_products":
            if (!catalog || catalog.products.length === 0) return null;
            return (
              <section key={section.key} className={className}>
                <h2>{section.title || "Productos destacados"}</h2>
                <ul className="site-preview__grid">
                  {catalog.products.map((p) => (
                    <li key={p.name} className="site-preview__card">
                      <h3>{p.name}</h3>
                      <p className="site-preview__price">{money(p.price)}</p>
                    </li>
                  ))}
                </ul>
              </section>
            );
          case "categories":
            if (!catalog || catalog.collections.length === 0) return null;
            return (
              <section key={section.key} className={className}>
                <h2>{title}</h2>
                <ul className="site-preview__chips">
                  {catalog.collections.map((name) => (
                    <li key={name}>{name}</li>
                  ))}
                </ul>
              </section>
            );
          case "services":
          case "booking":
            if (!catalog || catalog.services.length === 0) return null;
            return (
              <section key={section.key} className={className}>
                <h2>{title}</h2>
                {section.key === "services" ? (
                  <ul className="site-preview__grid">
                    {catalog.services.map((s) => (
                      <li key={s.name} className="site-preview__card">
                        <h3>{s.name}</h3>
                        <p className="site-preview__price">
                          {money(s.price)} · {s.durationMinutes} min
                        </p>
                      </li>
                    ))}
                  </ul>
                ) : (
                  <span className="site-preview__button">Agendar cita</span>
                )}
              </section>
            );
          case "about":
            if (!form.aboutText) return null;
            return (
              <section key={section.key} className={className}>
                <h2>{section.title || form.aboutTitle}</h2>
                <p>{form.aboutText}</p>
              </section>
            );
          case "location":
          case "hours":
            if (!form.contactAddress || section.key === "hours") return null;
            return (
              <section key={section.key} className={className}>
                <h2>{title}</h2>
                <p>{form.contactAddress}</p>
              </section>
            );
          case "contact":
            if (!form.contactEmail && !form.contactPhone) return null;
            return (
              <section key={section.key} className={className}>
                <h2>{title}</h2>
                {form.contactEmail && <p>{form.contactEmail}</p>}
                {form.contactPhone && <p>{form.contactPhone}</p>}
              </section>
            );
          case "social": {
            const links = SOCIAL_NETWORKS.filter((n) => form.socialLinks[n]);
            if (links.length === 0) return null;
            return (
              <section key={section.key} className={className}>
                <ul className="site-preview__chips">
                  {links.map((n) => (
                    <li key={n}>{SOCIAL_LABELS[n]}</li>
                  ))}
                </ul>
              </section>
            );
          }
        }
      })}
      {form.footerText && <footer className="site-preview__footer">{form.footerText}</footer>}
    </div>
  );
}
