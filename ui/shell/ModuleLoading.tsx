// What a screen shows while its code is fetched, and when it could not be.
// The loading state fades in late, so a quick fetch shows no flash at all.
import { CloudOff } from "lucide-react";
import type { LoadingViews } from "../core/modules/lazyModule";
// Straight from each block's file: the kit's index would bring every block into the page's entry script.
import { Button } from "../kit/Button";
import { EmptyState } from "../kit/EmptyState";
import { Spinner } from "../kit/Spinner";
import { GATE_TEXTS } from "./session/gate";
import { ErrorState, ProgressState } from "./session/SessionLayout";

export const MODULE_LOADING_TEXTS = {
  loading: "Cargando…",
  failedTitle: "No se pudo abrir esta pantalla",
  failedText: "Vuelve a intentarlo. Si el problema sigue, reinicia VESKAR.",
  retry: "Reintentar",
};

export const moduleLoadingViews: LoadingViews = {
  loading: (
    <div className="vk-module-loading" role="status" aria-live="polite">
      <Spinner size="md" />
      <span>{MODULE_LOADING_TEXTS.loading}</span>
    </div>
  ),
  failed: (retry) => (
    <div className="vk-coming-soon">
      <EmptyState
        icon={<CloudOff />}
        title={MODULE_LOADING_TEXTS.failedTitle}
        action={<Button onClick={retry}>{MODULE_LOADING_TEXTS.retry}</Button>}
      >
        {MODULE_LOADING_TEXTS.failedText}
      </EmptyState>
    </div>
  ),
};

/** The shell itself: the window keeps the gate's last progress state until the shell is drawn. */
export const shellLoadingViews: LoadingViews = {
  loading: <ProgressState text={GATE_TEXTS.adapting} />,
  failed: (retry) => (
    <ErrorState
      title={GATE_TEXTS.startFailedTitle}
      text={MODULE_LOADING_TEXTS.failedText}
      actionLabel={MODULE_LOADING_TEXTS.retry}
      onAction={retry}
    />
  ),
};
