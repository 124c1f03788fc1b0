// A search in one of the SAT catalogs the service imported (product keys or
// units), 220 ms after the last keystroke, in pages of 15.
import { useEffect, useRef, useState } from "react";
import type { ShellApiClient } from "../../core/modules/contract";
import { parseSatCatalogPage, type SatCatalogPage } from "../../core/records/fiscal";
import { useDebouncedValue } from "../../core/requests/useDebouncedValue";
import { useLatestRequest } from "../../core/requests/latestOnly";
import { Button, Field } from "../../kit";
import { catalogFooter, emptyResultText, fieldAfterOutsideChange, PAGE_SIZE, SEARCH_DELAY_MS, searchable } from "./productFiscal";

export interface SatPickerProps {
  apiClient: Pick<ShellApiClient, "searchSatCatalog">;
  organizationId: string;
  kind: "product" | "unit";
  label: string;
  placeholder: string;
  /** The selected code ("" for none). */
  value: string;
  onSelect: (code: string) => void;
  /** The section is open: searches run only then. */
  active: boolean;
}

type Results = { state: "idle" } | { state: "loading" } | { state: "failed" } | { state: "ready"; page: SatCatalogPage };

export function SatPicker({ apiClient, organizationId, kind, label, placeholder, value, onSelect, active }: SatPickerProps) {
  const [text, setText] = useState(value);
  const [offset, setOffset] = useState(0);
  const [open, setOpen] = useState(false);
  const [description, setDescription] = useState<string | null>(null);
  const [results, setResults] = useState<Results>({ state: "idle" });
  const previous = useRef(value);
  const selected = useRef(value);
  selected.current = value;
  const request = useLatestRequest<SatCatalogPage>();
  const query = useDebouncedValue(text.trim(), SEARCH_DELAY_MS);

  useEffect(() => {
    setText((shown) => fieldAfterOutsideChange(shown, previous.current, value));
    previous.current = value;
  }, [value]);

  useEffect(() => {
    if (!active || !searchable(query)) return;
    setResults({ state: "loading" });
    void request(
      async () => parseSatCatalogPage(await apiClient.searchSatCatalog(organizationId, kind, query, offset)),
      (page) => {
        setResults({ state: "ready", page });
        const hit = page.items.find((item) => item.code === selected.current);
        if (hit) setDescription(hit.description);
      },
      () => setResults({ state: "failed" }),
    );
  }, [active, apiClient, organizationId, kind, query, offset, request]);

  const type = (next: string) => {
    setText(next);
    setOffset(0);
    setOpen(true);
    setDescription(null);
    if (value) onSelect("");
  };
  const choose = (code: string, chosen: string) => {
    setText(code);
    setDescription(chosen);
    setOpen(false);
    onSelect(code);
  };

  const page = results.state === "ready" ? results.page : null;
  const footer = page ? catalogFooter(page) : null;
  return (
    <div className="vk-sat-picker">
      <Field label={label} placeholder={placeholder} value={text} onChange={(e) => type(e.target.value)} />
      {value && description ? <p className="vk-hint-text">{`Seleccionado: ${value} — ${description}`}</p> : null}
      {open && searchable(text) ? (
        <div className="vk-sat-picker__results" aria-label={`Resultados de ${label}`} role="group">
          {results.state === "loading" ? <p className="vk-hint-text">Buscando…</p> : null}
          {results.state === "failed" ? <p className="vk-hint-text">No pudimos buscar. Consulta el catálogo oficial.</p> : null}
          {page && page.items.length === 0 ? <p className="vk-hint-text">{emptyResultText(page)}</p> : null}
          {page && page.items.length > 0 ? (
            <ul className="vk-sat-picker__list">
              {page.items.map((item) => (
                <li key={item.code}>
                  <Button size="sm" variant="ghost" onClick={() => choose(item.code, item.description)}>
                    {`${item.code} — ${item.description}`}
                  </Button>
                </li>
              ))}
            </ul>
          ) : null}
          <div className="vk-sat-picker__pages">
            {offset > 0 ? (
              <Button size="sm" variant="ghost" onClick={() => setOffset(Math.max(0, offset - PAGE_SIZE))}>
                Anterior
              </Button>
            ) : null}
            {page?.hasMore ? (
              <Button size="sm" variant="ghost" onClick={() => setOffset(offset + PAGE_SIZE)}>
                Más resultados
              </Button>
            ) : null}
          </div>
          {footer ? <p className="vk-hint-text">{footer}</p> : null}
        </div>
      ) : null}
    </div>
  );
}
