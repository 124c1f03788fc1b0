// The hosts of the panels other modules put in the editor (wholesale price, fiscal data):
// their pending saves, whether they are busy, and what keeps the product from being saved.
import { useState } from "react";
import type { EditorPanel } from "./editorSlots";

type Saver = (productId: string) => Promise<void>;

export function useEditorPanels(organizationId: string, productId: string | null) {
  const [savers, setSavers] = useState<Record<string, Saver | null>>({});
  const [busyPanels, setBusyPanels] = useState<Record<string, boolean>>({});
  const [wholesaleFailed, setWholesaleFailed] = useState(false);
  const [wholesaleProblem, setWholesaleProblem] = useState<string | null>(null);
  /** The panel's content; only the wholesale price reports a failed load or a problem. */
  const panel = (name: "wholesale" | "fiscal", slot: EditorPanel | undefined) =>
    slot
      ? slot({
          organizationId,
          productId,
          onSaverChange: (saver) => setSavers((current) => ({ ...current, [name]: saver })),
          onBusyChange: (busy) => setBusyPanels((current) => ({ ...current, [name]: busy })),
          onLoadFailedChange: name === "wholesale" ? setWholesaleFailed : undefined,
          onProblemChange: name === "wholesale" ? setWholesaleProblem : undefined,
        })
      : null;
  return {
    panel,
    pendingSaves: Object.values(savers).filter((saver): saver is Saver => saver !== null),
    panelsBusy: Object.values(busyPanels).some(Boolean),
    wholesaleFailed,
    wholesaleProblem,
  };
}
