// The sale screen's product search: the search field (which a keyboard
// scanner types into and submits with Enter), the camera dialog, the results
// and the favorites.
import { Camera, PackageSearch, Search, X } from "lucide-react";
import {
  forwardRef,
  memo,
  startTransition,
  useCallback,
  useEffect,
  useImperativeHandle,
  useRef,
  useState,
  type KeyboardEvent,
} from "react";
import type { PosLookupItem } from "../../core/records/counter";
import { usePaintedMark } from "../../core/startup/paintedMark";
import { AlertLine, Button, EmptyState, Field, IconButton } from "../../kit";
import type { AddItem, ProductSearchHandle } from "../sale/saleContracts";
import { CameraScanDialog } from "./CameraScanDialog";
import { ResultCard } from "./ResultCard";
import { ScanChain, type ScannerMessages } from "./scanChain";
import { lookupRows, type PosLookupApi, type StartedLists } from "./posLookup";
import { SearchRunner } from "./searchRunner";
import "./search.css";

export type ProductSearchApi = PosLookupApi;

export interface ProductSearchProps {
  apiClient: ProductSearchApi;
  organizationId: string;
  branchId: string;
  warehouseId: string | null;
  priceListId: string | null;
  /** ISO code of the organization's currency for the prices. */
  currency?: string;
  onAdd: AddItem;
  /** The number of scanned codes not yet resolved. */
  onInFlightChange(count: number): void;
  /** The user may create products ("Crear producto" after a failed scan). */
  canCreateProduct: boolean;
  onCreateProduct(): void;
  disabled?: boolean;
  /** A dialog of the sale screen is open: the focus stays where it is. */
  dialogOpen?: boolean;
  /** The sale screen is the module on view; leaving it closes the camera. */
  active?: boolean;
  /** The camera dialog opened or closed (the screen's keys pause while it is open). */
  onDialogChange?(open: boolean): void;
  /** The first lists, asked by the screen before the search was drawn; taken when their scope is the one selected. */
  startedLists?: StartedLists | null;
}

const FOUND_PREFIX = "Producto encontrado ✓";

const ProductSearchView = forwardRef<ProductSearchHandle, ProductSearchProps>(function ProductSearch(props, ref) {
  const { currency, disabled = false, dialogOpen = false, active = true, canCreateProduct, onCreateProduct } = props;
  const [text, setText] = useState("");
  const [results, setResults] = useState<PosLookupItem[]>([]);
  // Null until the first favorites reply has been shown.
  const [favorites, setFavorites] = useState<PosLookupItem[] | null>(null);
  const [messages, setMessages] = useState<ScannerMessages>({ feedback: null, error: null });
  const [cameraOpen, setCameraOpen] = useState(false);
  const inputRef = useRef<HTMLInputElement>(null);

  // The runner and the scan chain live as long as the screen; they read the
  // props of the latest render when they act.
  const latest = useRef(props);
  latest.current = props;
  const blockers = useRef({ dialogOpen, cameraOpen });
  blockers.current = { dialogOpen, cameraOpen };

  const focusField = useCallback(() => {
    if (blockers.current.dialogOpen || blockers.current.cameraOpen) return;
    inputRef.current?.focus();
  }, []);

  const [engine] = useState(() => {
    const lookup = (query: string, favorite: boolean) => lookupRows(latest.current.apiClient, latest.current, query, favorite);
    // The lists render after anything more urgent: a scanned line reaches the cart first.
    const runner = new SearchRunner({
      lookup,
      showResults: (rows) => startTransition(() => setResults(rows)),
      showFavorites: (rows) => startTransition(() => setFavorites(rows)),
    });
    const chain = new ScanChain({
      lookup: (code) => lookup(code, false),
      add: (item, how) => latest.current.onAdd(item, how),
      clearText: () => {
        runner.cancelPending();
        setText("");
      },
      claimResults: () => runner.claimResults(),
      // Unchanged messages keep their state, so a scan renders only when the text changes.
      setMessages: (next) =>
        setMessages((current) => (current.feedback === next.feedback && current.error === next.error ? current : next)),
      inFlightChanged: (count) => latest.current.onInFlightChange(count),
      finished: focusField,
      scope: () => {
        const { organizationId, branchId, warehouseId, priceListId } = latest.current;
        return JSON.stringify([organizationId, branchId, warehouseId, priceListId]);
      },
    });
    return { runner, chain };
  });
  const { runner, chain } = engine;

  const ready = props.warehouseId !== null && props.priceListId !== null;
  const textRef = useRef(text);
  textRef.current = text;
  const readyRef = useRef(ready);
  readyRef.current = ready;

  // The first lists of the screen load at once (there is no typing to wait
  // for), from the requests the screen started when they are for this scope.
  const listed = useRef(false);
  useEffect(() => {
    if (ready && !listed.current && textRef.current === "") {
      listed.current = true;
      const { startedLists, warehouseId, priceListId } = latest.current;
      const started = startedLists?.warehouseId === warehouseId && startedLists.priceListId === priceListId ? startedLists : undefined;
      void runner.refresh(started).catch(() => undefined);
      return;
    }
    runner.schedule(textRef.current, ready);
  }, [runner, ready, props.warehouseId, props.priceListId, props.organizationId, props.branchId]);

  useEffect(() => () => runner.dispose(), [runner]);

  useImperativeHandle(ref, () => ({ focus: () => inputRef.current?.focus(), refresh: () => runner.refresh() }), [runner]);

  // Back to the field when the screen comes into view or its dialogs close.
  useEffect(() => {
    if (active && !dialogOpen && !cameraOpen) inputRef.current?.focus();
  }, [active, dialogOpen, cameraOpen]);

  useEffect(() => {
    if (!active) setCameraOpen(false);
  }, [active]);

  // The counter is ready once the favorites are drawn with the field focused (read by the start-up bench).
  usePaintedMark("sale-ready", active && favorites !== null);

  const onDialogChange = props.onDialogChange;
  useEffect(() => {
    onDialogChange?.(cameraOpen);
  }, [cameraOpen, onDialogChange]);

  const changeText = useCallback(
    (value: string) => {
      setText(value);
      runner.schedule(value, readyRef.current);
    },
    [runner],
  );

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key !== "Enter" || event.nativeEvent.isComposing) return;
    event.preventDefault();
    if (!disabled) void chain.scan(event.currentTarget.value, "field");
  };

  // Stable, so the memoised cards are not redrawn when the search redraws.
  const pick = useCallback(
    (item: PosLookupItem) => {
      latest.current.onAdd(item, "click");
      if (textRef.current !== "") changeText("");
      focusField();
    },
    [changeText, focusField],
  );

  const searchAgain = () => {
    setMessages((current) => ({ ...current, error: null }));
    inputRef.current?.focus();
  };

  const scanFromCamera = useCallback((code: string) => chain.scan(code, "camera"), [chain]);

  return (
    <section className="vk-search" aria-label="Productos">
      <div className="vk-search__bar">
        <Field
          ref={inputRef}
          label="Buscar o escanear producto"
          labelHidden
          size="counter"
          className="vk-search__field"
          placeholder="Nombre o código de barras…"
          autoComplete="off"
          spellCheck={false}
          enterKeyHint="search"
          prefix={<Search />}
          value={text}
          disabled={disabled}
          onChange={(event) => changeText(event.target.value)}
          onKeyDown={onKeyDown}
        />
        {text !== "" ? (
          <IconButton
            label="Limpiar búsqueda"
            icon={<X />}
            className="vk-search__clear"
            onClick={() => {
              changeText("");
              inputRef.current?.focus();
            }}
          />
        ) : null}
        <Button size="counter" icon={<Camera />} disabled={disabled} onClick={() => setCameraOpen(true)}>
          Escanear código
        </Button>
      </div>

      {messages.error ? (
        <AlertLine
          tone="danger"
          action={
            <>
              <Button size="sm" onClick={searchAgain}>
                Buscar producto
              </Button>
              {canCreateProduct ? (
                <Button size="sm" variant="primary" onClick={onCreateProduct}>
                  Crear producto
                </Button>
              ) : null}
            </>
          }
        >
          {messages.error}
        </AlertLine>
      ) : null}
      {messages.feedback ? (
        <AlertLine tone={messages.feedback.startsWith(FOUND_PREFIX) ? "success" : "warning"}>{messages.feedback}</AlertLine>
      ) : null}

      {favorites && favorites.length > 0 ? (
        <div className="vk-search__group">
          <h3 className="vk-search__heading">Favoritos</h3>
          <ul className="vk-search__grid">
            {favorites.map((item) => (
              <ResultCard key={item.variantId} item={item} currency={currency} disabled={disabled} onPick={pick} />
            ))}
          </ul>
        </div>
      ) : null}

      <div className="vk-search__group">
        <h3 className="vk-search__heading">Resultados</h3>
        {results.length > 0 ? (
          <ul className="vk-search__grid">
            {results.map((item) => (
              <ResultCard key={item.variantId} item={item} currency={currency} disabled={disabled} onPick={pick} />
            ))}
          </ul>
        ) : (
          <EmptyState icon={<PackageSearch />} title="Busca un producto" headingLevel={4}>
            Escribe un nombre o escanea un código y presiona Enter.
          </EmptyState>
        )}
      </div>

      <CameraScanDialog open={cameraOpen} onOpenChange={setCameraOpen} scan={scanFromCamera} />
    </section>
  );
});

// Memoised: a change of the cart does not redraw the search, and its cards keep
// their props across a scan (only the results that the scan replaces redraw).
export const ProductSearch = memo(ProductSearchView);
