// "Condiciones de precio" of the product editor: "Configurar" opens the
// advanced-condition dialog for the saved product.
import { useState } from "react";
import { Button } from "../../kit";
import type { ConditionsPanelProps } from "../product-editor/editorSlots";
import { AdvancedConditionDialog, type ConditionApi } from "./AdvancedConditionDialog";
import type { ConditionPermissions } from "./conditionForm";

export interface ProductConditionsPanelProps extends ConditionsPanelProps {
  api: ConditionApi;
  can: ConditionPermissions;
}

export function ProductConditionsPanel(props: ProductConditionsPanelProps) {
  const [open, setOpen] = useState(false);
  const [notice, setNotice] = useState<string | null>(null);
  const configure = () => {
    if (props.productId === null) {
      setNotice("Guarda el producto para configurar reglas avanzadas.");
      return;
    }
    setNotice(null);
    setOpen(true);
  };
  return (
    <div className="vk-condition__product">
      <div>
        <strong>Condiciones de precio</strong>
        <p className="vk-promo-muted">Listas especiales y condiciones existentes.</p>
      </div>
      <Button type="button" size="sm" variant="secondary" onClick={configure}>
        Configurar
      </Button>
      {notice ? <p role="status">{notice}</p> : null}
      {open && props.productId ? (
        <AdvancedConditionDialog
          api={props.api}
          organizationId={props.organizationId}
          can={props.can}
          edited={null}
          product={{ targetType: "product", targetId: props.productId, label: props.productName }}
          onSaved={() => {
            setOpen(false);
            setNotice("Regla avanzada guardada. Se aplicará cuando cumpla sus condiciones.");
          }}
          onClose={() => setOpen(false)}
          onPriceListCreated={props.onPriceListCreated}
        />
      ) : null}
    </div>
  );
}
