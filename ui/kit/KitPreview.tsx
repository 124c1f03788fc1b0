import {
  Banknote,
  Bell,
  CircleHelp,
  Inbox,
  LogOut,
  Menu as MenuIcon,
  Moon,
  PackagePlus,
  Plus,
  Printer,
  RefreshCw,
  ScanBarcode,
  Search,
  Sun,
  SunMoon,
  Trash2,
} from "lucide-react";
import { useState } from "react";
import { AlertLine } from "./AlertLine";
import { Badge } from "./Badge";
import { Button } from "./Button";
import { Card } from "./Card";
import { Dialog, DialogClose } from "./Dialog";
import { Drawer } from "./Drawer";
import { EmptyState } from "./EmptyState";
import { Field } from "./Field";
import { IconButton } from "./IconButton";
import { Menu } from "./Menu";
import { Money } from "./Money";
import { Select } from "./Select";
import { Spinner } from "./Spinner";
import { Table, type TableColumn } from "./Table";
import { Tabs } from "./Tabs";
import { ToastProvider, useToast } from "./Toast";
import { Tooltip } from "./Tooltip";

// Every kit component in its main states, once per theme, for visual review
// and screenshots. Not part of the application's start-up.

interface SaleRow {
  folio: string;
  customer: string;
  items: string;
  status: "Pagada" | "Apartada" | "Cancelada";
  total: string;
}

const SALES: SaleRow[] = [
  { folio: "V-000184", customer: "Público general", items: "3", status: "Pagada", total: "1234.5000" },
  { folio: "V-000185", customer: "María Fernanda Ríos", items: "12", status: "Apartada", total: "18950.0000" },
  { folio: "V-000186", customer: "Abarrotes Don Toño", items: "1", status: "Cancelada", total: "-89.9950" },
];

const STATUS_TONE = { Pagada: "success", Apartada: "info", Cancelada: "danger" } as const;

const SALE_COLUMNS: TableColumn<SaleRow>[] = [
  { key: "folio", header: "Folio", cell: (row) => row.folio },
  { key: "customer", header: "Cliente", cell: (row) => row.customer },
  { key: "items", header: "Artículos", numeric: true, cell: (row) => row.items },
  { key: "status", header: "Estado", cell: (row) => <Badge tone={STATUS_TONE[row.status]}>{row.status}</Badge> },
  { key: "total", header: "Total", numeric: true, cell: (row) => <Money amount={row.total} /> },
];

function ThemeSheet({ theme }: { theme: "light" | "dark" }) {
  const toast = useToast();
  const [dialogOpen, setDialogOpen] = useState(false);
  const [drawerOpen, setDrawerOpen] = useState(false);
  const [quantity, setQuantity] = useState("2.5");
  const [selected, setSelected] = useState<string | null>("V-000185");
  const suffix = theme === "light" ? "claro" : "oscuro";

  return (
    <section className="vk-preview__theme" data-theme={theme} aria-label={`Tema ${suffix}`}>
      <h1 className="vk-preview__heading">Kit VESKAR · tema {suffix}</h1>

      <Card title="Botones" description="Variantes, tamaños y estados.">
        <div className="vk-preview__stack">
          <div className="vk-preview__row">
            <Button variant="primary" icon={<Plus />}>
              Nuevo producto
            </Button>
            <Button>Cancelar</Button>
            <Button variant="ghost">Ver detalle</Button>
            <Button variant="danger" icon={<Trash2 />}>
              Vaciar carrito
            </Button>
          </div>
          <div className="vk-preview__row">
            <Button size="sm">Pequeño</Button>
            <Button size="md">Mediano</Button>
            <Button size="lg" variant="primary">
              Grande
            </Button>
            <Button variant="primary" busy>
              Guardando…
            </Button>
            <Button disabled>Deshabilitado</Button>
            <Button variant="primary" disabled>
              Sin permiso
            </Button>
          </div>
          <div className="vk-preview__row">
            <IconButton label="Abrir navegación" icon={<MenuIcon />} />
            <IconButton label="Notificaciones" icon={<Bell />} variant="secondary" />
            <IconButton label="Eliminar línea" icon={<Trash2 />} variant="danger" size="sm" />
            <IconButton label="Imprimir ticket" icon={<Printer />} variant="primary" busy />
            <Tooltip content="F2 / Ctrl+K buscar · F4 cobrar · escáner + Enter">
              <Button variant="ghost" icon={<CircleHelp />}>
                Atajos
              </Button>
            </Tooltip>
          </div>
        </div>
      </Card>

      <Card title="Mostrador" description="Objetivos grandes para la venta.">
        <div className="vk-preview__stack">
          <div className="vk-preview__row">
            <span className="vk-preview__total">
              <Money amount="1234.5000" />
            </span>
            <Badge tone="success" dot>
              Caja abierta
            </Badge>
          </div>
          <div className="vk-preview__row">
            <Button variant="primary" size="counter" icon={<Banknote />}>
              Cobrar · <Money amount="1234.5000" />
            </Button>
            <Button size="counter" icon={<ScanBarcode />}>
              Leer báscula
            </Button>
            <IconButton label="Aumentar" icon={<Plus />} size="counter" variant="secondary" />
          </div>
          <Field
            label="Buscar producto"
            labelHidden
            size="counter"
            prefix={<Search />}
            placeholder="Nombre, código o escanea…"
          />
        </div>
      </Card>

      <Card title="Estados" description="Insignias, sincronización y mensajes.">
        <div className="vk-preview__stack">
          <div className="vk-preview__row">
            <Badge>Neutral</Badge>
            <Badge tone="accent">Acento</Badge>
            <Badge tone="success">Éxito</Badge>
            <Badge tone="warning">Aviso</Badge>
            <Badge tone="danger">Error</Badge>
            <Badge tone="info">Información</Badge>
          </div>
          <div className="vk-preview__row">
            <Badge tone="success" dot>
              Actualizado
            </Badge>
            <Badge tone="warning" dot>
              Sin conexión
            </Badge>
            <Badge tone="info" pulse>
              Sincronizando
            </Badge>
            <Badge tone="neutral" dot>
              Error / conflicto
            </Badge>
            <Spinner label="Cargando" />
          </div>
          <AlertLine tone="danger" onDismiss={() => undefined}>
            No fue posible preparar el POS.
          </AlertLine>
          <AlertLine tone="warning" action={<Button size="sm">Reintentar precio</Button>}>
            No pudimos actualizar el precio. Reintenta antes de cobrar.
          </AlertLine>
          <AlertLine tone="success" title="Venta registrada.">
            Folio V-000184.
          </AlertLine>
          <AlertLine tone="info">Actualizando el precio…</AlertLine>
        </div>
      </Card>

      <Card title="Formularios">
        <div className="vk-preview__grid">
          <Field label="Correo" type="email" required placeholder="tu@negocio.mx" autoComplete="off" />
          <Field label="Contraseña" type="password" required defaultValue="secreto" error="Correo o contraseña incorrectos." />
          <Field
            variant="number"
            label="Descuento de línea"
            prefix="$"
            placeholder="0.00"
            hint="Importe por la línea completa."
          />
          <Field
            variant="number"
            label="Cantidad"
            suffix="kg"
            value={quantity}
            onChange={(event) => setQuantity(event.target.value)}
            selectOnFocus
            error={quantity.includes(".") && quantity.split(".")[1]!.length > 3 ? "Usa hasta 3 decimales." : undefined}
          />
          <Select
            label="Almacén"
            options={[
              { value: "w1", label: "Almacén principal" },
              { value: "w2", label: "Bodega norte" },
            ]}
          />
          <Select label="Caja" placeholder="Sin caja" options={[{ value: "r1", label: "Caja 1" }]} />
          <Field variant="textarea" label="Nota general" placeholder="Detalles de la venta" hint="Hasta 2000 caracteres." />
          <Field label="Folio" value="V-000184" readOnly />
          <Field label="Sucursal" value="Centro" disabled />
          <Select label="Lista de precios" disabled options={[{ value: "p", label: "Público" }]} />
        </div>
      </Card>

      <Card
        title="Ventas recientes"
        description="Tabla normal con fila seleccionada."
        actions={<Button size="sm" icon={<RefreshCw />}>Actualizar</Button>}
        flush
      >
        <Table
          caption="Ventas recientes"
          captionHidden
          columns={SALE_COLUMNS}
          rows={SALES}
          rowKey={(row) => row.folio}
          selectedKey={selected}
          onRowActivate={(row) => setSelected(row.folio)}
        />
      </Card>

      <Card title="Back office" description="Densidad compacta y tabla vacía." flush>
        <div className="vk-preview__stack">
          <Table caption="Ventas compactas" captionHidden density="compact" columns={SALE_COLUMNS} rows={SALES} rowKey={(row) => row.folio} />
          <Table caption="Sin resultados" captionHidden columns={SALE_COLUMNS} rows={[]} rowKey={(row) => row.folio} empty="No hay ventas en este periodo." />
        </div>
      </Card>

      <Card title="Pestañas y vacío">
        <Tabs
          label="Secciones del producto"
          items={[
            {
              value: "general",
              label: "General",
              content: (
                <EmptyState
                  icon={<Inbox />}
                  title="Aún no hay productos"
                  action={
                    <Button variant="primary" icon={<PackagePlus />}>
                      Agregar producto
                    </Button>
                  }
                  headingLevel={3}
                >
                  Agrega tu primer producto para empezar a vender.
                </EmptyState>
              ),
            },
            { value: "prices", label: "Precios", content: <p>Precios y listas.</p> },
            { value: "stock", label: "Existencias", content: <p>Existencias por almacén.</p> },
            { value: "fiscal", label: "Fiscal", content: <p>Sin permiso.</p>, disabled: true },
          ]}
        />
      </Card>

      <Card title="Capas" description="Diálogo, panel lateral, menú y avisos.">
        <div className="vk-preview__row">
          <Dialog
            open={dialogOpen}
            onOpenChange={setDialogOpen}
            trigger={<Button data-preview="dialog">Abrir diálogo</Button>}
            title="¿Descartar esta venta?"
            description="Se vaciará el carrito con 3 productos."
            footer={
              <>
                <DialogClose>
                  <Button>Cancelar</Button>
                </DialogClose>
                <Button variant="danger" onClick={() => setDialogOpen(false)}>
                  Vaciar carrito
                </Button>
              </>
            }
          >
            <Field label="Motivo" placeholder="Opcional" />
          </Dialog>
          <Drawer
            open={drawerOpen}
            onOpenChange={setDrawerOpen}
            side="left"
            trigger={<Button data-preview="drawer">Abrir navegación</Button>}
            title="Navegación"
            footer={<Button variant="ghost" icon={<LogOut />}>Cerrar sesión</Button>}
          >
            <div className="vk-preview__stack">
              <Button variant="ghost" block>
                Inicio
              </Button>
              <Button variant="ghost" block>
                Venta
              </Button>
              <Button variant="ghost" block>
                Productos
              </Button>
            </div>
          </Drawer>
          <Menu
            trigger={<Button data-preview="menu">Opciones de usuario</Button>}
            items={[
              { kind: "label", label: "Apariencia" },
              { label: "Claro", icon: <Sun />, checked: theme === "light", onSelect: () => undefined },
              { label: "Oscuro", icon: <Moon />, checked: theme === "dark", onSelect: () => undefined },
              { label: "Sistema", icon: <SunMoon />, checked: false, onSelect: () => undefined },
              { kind: "separator" },
              { label: "Ayuda y tutoriales", icon: <CircleHelp />, onSelect: () => undefined },
              { label: "Vincular cuenta de Google", disabled: true, onSelect: () => undefined },
              { label: "Cerrar sesión", icon: <LogOut />, danger: true, onSelect: () => undefined },
            ]}
          />
          <Button
            data-preview="toast"
            onClick={() => {
              toast.show({ tone: "success", title: "Venta registrada", description: "Folio V-000184", duration: null });
              toast.show({
                tone: "danger",
                title: "No se pudo imprimir",
                description: "Revisa la impresora de tickets.",
                action: { label: "Reintentar", onAction: () => undefined },
                duration: null,
              });
            }}
          >
            Mostrar avisos
          </Button>
        </div>
      </Card>
    </section>
  );
}

/** Both themes side by side. Overlays (dialogs, menus, toasts) follow the page's own data-theme. */
export function KitPreview() {
  return (
    <ToastProvider>
      <div className="vk-preview">
        <ThemeSheet theme="light" />
        <ThemeSheet theme="dark" />
      </div>
    </ToastProvider>
  );
}
