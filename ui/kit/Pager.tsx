import { ChevronLeft, ChevronRight } from "lucide-react";
import { Button } from "./Button";

export interface PagerProps {
  /** One-based number of the page on view. */
  page: number;
  canGoBack: boolean;
  canGoForward: boolean;
  onPrevious: () => void;
  onNext: () => void;
  /** A page is loading: both buttons wait. */
  busy?: boolean;
  label?: string;
  /** Text between the buttons when it says more than "Página {page}". */
  pageLabel?: string;
}

/** "Anterior" / "Siguiente" under a list paged by cursors. */
export function Pager({ page, canGoBack, canGoForward, onPrevious, onNext, busy = false, label = "Paginación", pageLabel }: PagerProps) {
  return (
    <nav className="vk-pager" aria-label={label}>
      <Button variant="secondary" size="sm" icon={<ChevronLeft />} disabled={!canGoBack} busy={busy} onClick={onPrevious}>
        Anterior
      </Button>
      <span className="vk-pager__page">{pageLabel ?? `Página ${page}`}</span>
      <Button variant="secondary" size="sm" iconEnd={<ChevronRight />} disabled={!canGoForward} busy={busy} onClick={onNext}>
        Siguiente
      </Button>
    </nav>
  );
}

export interface LoadMoreProps {
  hasMore: boolean;
  loading: boolean;
  onLoadMore: () => void;
}

/** "Cargar más" at the end of a list that grows by pages. */
export function LoadMore({ hasMore, loading, onLoadMore }: LoadMoreProps) {
  if (!hasMore) return null;
  return (
    <div className="vk-pager vk-pager--more">
      <Button variant="secondary" size="sm" busy={loading} onClick={onLoadMore}>
        {loading ? "Cargando…" : "Cargar más"}
      </Button>
    </div>
  );
}
