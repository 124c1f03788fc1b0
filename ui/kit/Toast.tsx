import { CircleAlert, CircleCheck, Info, TriangleAlert, X } from "lucide-react";
import { createContext, useCallback, useContext, useEffect, useMemo, useReducer, useRef, type KeyboardEvent, type ReactNode } from "react";
import { Button } from "./Button";
import { cx } from "./cx";
import { IconButton } from "./IconButton";

export type ToastTone = "info" | "success" | "warning" | "danger";

export interface ToastOptions {
  tone?: ToastTone;
  title: string;
  description?: string;
  /** One action button ("Deshacer", "Ver"); choosing it also dismisses the toast. */
  action?: { label: string; onAction: () => void };
  /** Milliseconds before it leaves by itself; null keeps it until dismissed. Defaults to the provider's. */
  duration?: number | null;
}

interface ToastEntry extends ToastOptions {
  id: number;
}

export interface ToastApi {
  /** Shows a toast and returns its id. */
  show: (options: ToastOptions) => number;
  dismiss: (id: number) => void;
}

type Action = { type: "add"; toast: ToastEntry } | { type: "remove"; id: number };

function reducer(state: ToastEntry[], action: Action): ToastEntry[] {
  switch (action.type) {
    case "add":
      return [...state, action.toast].slice(-MAX_VISIBLE);
    case "remove":
      return state.filter((toast) => toast.id !== action.id);
  }
}

const MAX_VISIBLE = 4;
const ToastContext = createContext<ToastApi | null>(null);

export interface ToastProviderProps {
  children: ReactNode;
  /** Default time on screen in milliseconds (null: until dismissed). */
  duration?: number | null;
  /** Accessible name of the toast region. */
  label?: string;
  /** Accessible name of each toast's close button. */
  dismissLabel?: string;
}

/**
 * Holds the toasts of the application. The region is always in the page so
 * screen readers hear new toasts; errors are announced assertively.
 */
export function ToastProvider({
  children,
  duration = 6000,
  label = "Notificaciones",
  dismissLabel = "Cerrar notificación",
}: ToastProviderProps) {
  const [toasts, dispatch] = useReducer(reducer, []);
  const nextId = useRef(1);
  const defaultDuration = useRef(duration);
  defaultDuration.current = duration;

  const dismiss = useCallback((id: number) => dispatch({ type: "remove", id }), []);
  const show = useCallback((options: ToastOptions) => {
    const id = nextId.current++;
    const toastDuration = options.duration === undefined ? defaultDuration.current : options.duration;
    dispatch({ type: "add", toast: { ...options, duration: toastDuration, id } });
    return id;
  }, []);
  const api = useMemo<ToastApi>(() => ({ show, dismiss }), [show, dismiss]);

  return (
    <ToastContext.Provider value={api}>
      {children}
      <section className="vk-toast-region" aria-label={label} aria-live="polite" aria-relevant="additions">
        {toasts.map((toast) => (
          <ToastItem key={toast.id} toast={toast} onDismiss={dismiss} dismissLabel={dismissLabel} />
        ))}
      </section>
    </ToastContext.Provider>
  );
}

/** The toast functions of the nearest ToastProvider. */
export function useToast(): ToastApi {
  const api = useContext(ToastContext);
  if (!api) throw new Error("useToast necesita un ToastProvider.");
  return api;
}

const ICONS = { info: Info, success: CircleCheck, warning: TriangleAlert, danger: CircleAlert } as const;

interface ToastItemProps {
  toast: ToastEntry;
  onDismiss: (id: number) => void;
  dismissLabel: string;
}

function ToastItem({ toast, onDismiss, dismissLabel }: ToastItemProps) {
  const tone = toast.tone ?? "info";
  const Icon = ICONS[tone];
  const paused = useRef(false);
  const remaining = useRef(toast.duration ?? null);
  const started = useRef(0);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);

  // The countdown stops while the pointer or the keyboard focus is on the
  // toast, so nobody loses a message while reading or reaching its action.
  const stop = useCallback(() => {
    if (timer.current === null) return;
    clearTimeout(timer.current);
    timer.current = null;
    if (remaining.current !== null) remaining.current = Math.max(0, remaining.current - (Date.now() - started.current));
  }, []);
  const start = useCallback(() => {
    if (remaining.current === null || timer.current !== null || paused.current) return;
    started.current = Date.now();
    timer.current = setTimeout(() => onDismiss(toast.id), remaining.current);
  }, [onDismiss, toast.id]);

  useEffect(() => {
    start();
    return stop;
  }, [start, stop]);

  const pause = () => {
    paused.current = true;
    stop();
  };
  const resume = () => {
    paused.current = false;
    start();
  };
  // Leaving by keyboard puts the focus back where it was before the toast.
  const returnFocus = useRef<HTMLElement | null>(null);
  const close = (element: HTMLElement) => {
    const back = returnFocus.current;
    if (element.contains(document.activeElement) && back?.isConnected) back.focus();
    onDismiss(toast.id);
  };
  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.key === "Escape") {
      event.stopPropagation();
      close(event.currentTarget);
    }
  };

  return (
    <div
      className={cx("vk-toast", `vk-toast--${tone}`)}
      role={tone === "danger" ? "alert" : undefined}
      aria-atomic="true"
      onKeyDown={onKeyDown}
      onPointerEnter={pause}
      onPointerLeave={resume}
      onFocus={(event) => {
        const from = event.relatedTarget;
        if (from instanceof HTMLElement && !event.currentTarget.contains(from)) returnFocus.current = from;
        pause();
      }}
      onBlur={(event) => {
        if (!event.currentTarget.contains(event.relatedTarget as Node | null)) resume();
      }}
    >
      <span className="vk-toast__icon" aria-hidden="true">
        <Icon focusable="false" />
      </span>
      <div className="vk-toast__body">
        <strong className="vk-toast__title">{toast.title}</strong>
        {toast.description ? <span className="vk-toast__description">{toast.description}</span> : null}
      </div>
      <div className="vk-toast__actions">
        {toast.action ? (
          <Button
            size="sm"
            variant="ghost"
            onClick={(event) => {
              close(event.currentTarget.closest<HTMLElement>(".vk-toast") ?? event.currentTarget);
              toast.action?.onAction();
            }}
          >
            {toast.action.label}
          </Button>
        ) : null}
        <IconButton
          label={dismissLabel}
          icon={<X />}
          size="sm"
          tooltip={false}
          onClick={(event) => close(event.currentTarget.closest<HTMLElement>(".vk-toast") ?? event.currentTarget)}
        />
      </div>
    </div>
  );
}
