// "Opciones de venta": warehouse, register and price list of the sale, and
// the scale reading when the register has one.
import { Scale } from "lucide-react";
import { memo } from "react";
import type { PriceList, Register, Warehouse } from "../../core/records/masterData";
import { Button, Select } from "../../kit";

export interface SaleOptionsProps {
  warehouses: readonly Warehouse[];
  registers: readonly Register[];
  priceLists: readonly PriceList[];
  warehouseId: string;
  registerId: string | null;
  priceListId: string;
  /** Busy or a result is unconfirmed. */
  locked: boolean;
  showScale: boolean;
  onWarehouse: (id: string) => void;
  onRegister: (id: string | null) => void;
  onPriceList: (id: string) => void;
  onReadScale: () => void;
}

function SaleOptionsView(props: SaleOptionsProps) {
  const { warehouses, registers, priceLists, warehouseId, registerId, priceListId, locked } = props;
  return (
    <section className="vk-sale-options" aria-label="Opciones de venta">
      <Select
        label="Almacén"
        value={warehouseId}
        disabled={locked}
        options={warehouses.map((row) => ({ value: row.id, label: row.name }))}
        onChange={(event) => props.onWarehouse(event.target.value)}
      />
      <Select
        label="Caja"
        value={registerId ?? ""}
        disabled={locked}
        placeholder="Sin caja"
        options={registers.map((row) => ({ value: row.id, label: row.name }))}
        onChange={(event) => props.onRegister(event.target.value || null)}
      />
      <Select
        label="Precios"
        value={priceListId}
        disabled={locked}
        options={priceLists.map((row) => ({ value: row.id, label: row.name }))}
        onChange={(event) => props.onPriceList(event.target.value)}
      />
      {props.showScale ? (
        <Button icon={<Scale />} disabled={locked} onClick={props.onReadScale} className="vk-sale-options__scale">
          Leer báscula
        </Button>
      ) : null}
    </section>
  );
}

export const SaleOptions = memo(SaleOptionsView);
