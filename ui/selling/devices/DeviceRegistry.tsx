// "Dispositivos" in the settings: the branch's counter devices by capability,
// their switches, a device test and the advanced form to add one.
import { useCallback, useEffect, useState } from "react";
import { errorText } from "../../core/actions/errorText";
import { useActionGuard } from "../../core/actions/useActionGuard";
import type { ApiClient } from "../../core/api";
import { ALLOWED_DRIVERS, CAPABILITIES, type Capability, type Driver, type HardwareDevice } from "../../core/records/devices";
import type { Register } from "../../core/records/masterData";
import { AlertLine, Badge, Button, Card, EmptyState, Field, Select, Spinner } from "../../kit";
import {
  firstDriver,
  newDeviceInput,
  runDeviceTest,
  scopeLabel,
  TEST_FAILED,
  toggledDeviceInput,
  type DeviceToggle,
  type NewDeviceForm,
} from "./deviceRules";
import { CAPABILITY_LABELS, DRIVER_LABELS, type HardwareBridge } from "../../core/hardware/hardware";
import "./devices.css";

export type DeviceRegistryApi = Pick<
  ApiClient,
  "listHardwareDevices" | "createHardwareDevice" | "updateHardwareDevice" | "authorizeHardwareTest" | "listRegisters"
>;

export interface DeviceRegistryProps {
  apiClient: DeviceRegistryApi;
  organizationId: string;
  branchId: string;
  permissions: readonly string[];
  /** The desktop bridge; without one, device tests cannot run. */
  hardwareBridge: HardwareBridge | null;
}

const emptyForm = (): NewDeviceForm => ({
  capability: "receipt_printer",
  name: "",
  driver: firstDriver("receipt_printer"),
  registerId: "",
});

export function DeviceRegistry({ apiClient, organizationId, branchId, permissions, hardwareBridge }: DeviceRegistryProps) {
  const canManage = permissions.includes("hardware.manage");
  const canTest = permissions.includes("hardware.test");
  const [devices, setDevices] = useState<HardwareDevice[]>([]);
  const [registers, setRegisters] = useState<Register[]>([]);
  const [loading, setLoading] = useState(true);
  const [failure, setFailure] = useState<string | null>(null);
  const [status, setStatus] = useState<string | null>(null);
  // One write at a time; `working` tells which device's control shows the spinner.
  const guard = useActionGuard();
  const [working, setWorking] = useState<string | null>(null);
  const busy = guard.busy ? working : null;
  const [form, setForm] = useState<NewDeviceForm>(emptyForm);

  const load = useCallback(async () => {
    try {
      const [listed, allRegisters] = await Promise.all([
        apiClient.listHardwareDevices(organizationId, { branchId }),
        apiClient.listRegisters(organizationId),
      ]);
      setDevices(listed);
      setRegisters(allRegisters.filter((register) => register.branchId === branchId && register.status === "active"));
    } catch (reason) {
      setFailure(errorText(reason, "No fue posible cargar Hardware."));
    } finally {
      setLoading(false);
    }
  }, [apiClient, organizationId, branchId]);

  useEffect(() => {
    void load();
  }, [load]);

  const write = (target: string, action: () => Promise<void>, fallback: string) =>
    guard.run(async () => {
      setWorking(target);
      try {
        await action();
      } catch (reason) {
        setFailure(errorText(reason, fallback));
      } finally {
        setWorking(null);
      }
    });

  const toggle = (device: HardwareDevice, change: DeviceToggle) =>
    write(
      device.id,
      async () => {
        await apiClient.updateHardwareDevice(organizationId, device.id, toggledDeviceInput(device, change));
        await load();
      },
      "No fue posible actualizar el dispositivo.",
    );

  const save = () =>
    write(
      "new",
      async () => {
        await apiClient.createHardwareDevice(organizationId, newDeviceInput(form, branchId, devices));
        setForm((current) => ({ ...current, name: "" }));
        await load();
      },
      "No fue posible guardar el dispositivo.",
    );

  const test = (device: HardwareDevice) =>
    write(
      device.id,
      async () => {
        if (!hardwareBridge) throw new Error(TEST_FAILED);
        const result = await runDeviceTest(device, {
          authorize: (id) => apiClient.authorizeHardwareTest(organizationId, id),
          bridge: hardwareBridge,
          permissions,
        });
        setStatus(result.message);
      },
      TEST_FAILED,
    );

  if (loading) {
    return (
      <p className="vk-devices__loading" role="status">
        <Spinner size="sm" /> Cargando dispositivos…
      </p>
    );
  }

  const switchFor = (device: HardwareDevice, label: string, checked: boolean, change: DeviceToggle) => (
    <label className="vk-devices__switch">
      <input type="checkbox" checked={checked} disabled={!canManage || busy !== null} onChange={() => void toggle(device, change)} />
      {label}
    </label>
  );

  return (
    <section className="vk-devices" aria-label="Equipos y periféricos">
      <header className="vk-devices__header">
        <div>
          <h2 className="vk-devices__title">Equipos y periféricos</h2>
          <p className="vk-devices__text">
            Conecta impresoras, escáneres, básculas y cajones de dinero. Aplica a tu sucursal o caja específica.
          </p>
        </div>
        <Badge tone={hardwareBridge ? "success" : "neutral"}>{hardwareBridge ? "Aplicación instalada" : "Navegador web"}</Badge>
      </header>

      {failure ? (
        <AlertLine tone="danger" title="Hardware no disponible" onDismiss={() => setFailure(null)}>
          {failure}
        </AlertLine>
      ) : null}
      {status ? (
        <AlertLine tone="info" onDismiss={() => setStatus(null)} dismissLabel="Cerrar">
          {status}
        </AlertLine>
      ) : null}

      {CAPABILITIES.map((capability) => {
        const label = CAPABILITY_LABELS[capability];
        const group = devices.filter((device) => device.capability === capability);
        return (
          <Card key={capability} title={label} headingLevel={3} className="vk-devices__group">
            {group.length === 0 ? (
              <EmptyState title={`Sin ${label.toLowerCase()}`} headingLevel={4}>
                No has configurado ningún equipo de este tipo.
              </EmptyState>
            ) : (
              <ul className="vk-devices__list">
                {group.map((device) => (
                  <li key={device.id} className="vk-devices__item" aria-label={device.name}>
                    <div className="vk-devices__name">
                      <strong>{device.name}</strong>
                      <span className="vk-devices__scope">{scopeLabel(device)}</span>
                    </div>
                    <div className="vk-devices__controls">
                      {switchFor(device, "Habilitado", device.enabled, { kind: "enabled", value: !device.enabled })}
                      {device.enabled ? switchFor(device, "Uso predeterminado", device.isDefault, { kind: "default" }) : null}
                      {capability === "cash_drawer"
                        ? switchFor(device, "Abrir al cobrar efectivo", device.autoOpenOnCash === true, {
                            kind: "autoOpenOnCash",
                            value: device.autoOpenOnCash !== true,
                          })
                        : null}
                      {canTest ? (
                        <Button
                          size="sm"
                          variant="secondary"
                          busy={busy === device.id}
                          disabled={busy !== null}
                          onClick={() => void test(device)}
                        >
                          Probar equipo
                        </Button>
                      ) : null}
                    </div>
                  </li>
                ))}
              </ul>
            )}
          </Card>
        );
      })}

      {canManage ? (
        <Card title="Añadir nuevo equipo (Avanzado)" headingLevel={3} className="vk-devices__new">
          <div className="vk-devices__form">
            <Select
              label="Dispositivo"
              value={form.capability}
              options={CAPABILITIES.map((value) => ({ value, label: CAPABILITY_LABELS[value] }))}
              onChange={(event) => {
                const capability = event.target.value as Capability;
                setForm((current) => ({ ...current, capability, driver: firstDriver(capability) }));
              }}
            />
            <Field
              label="Nombre"
              value={form.name}
              maxLength={120}
              placeholder="Ej. Ticket mostrador"
              onChange={(event) => {
                const name = event.target.value;
                setForm((current) => ({ ...current, name }));
              }}
            />
            <Select
              label="Conexión"
              value={form.driver}
              options={ALLOWED_DRIVERS[form.capability].map((value) => ({ value, label: DRIVER_LABELS[value] }))}
              onChange={(event) => {
                const driver = event.target.value as Driver;
                setForm((current) => ({ ...current, driver }));
              }}
            />
            <Select
              label="Ubicación"
              value={form.registerId}
              options={[
                { value: "", label: "Toda la sucursal" },
                ...registers.map((register) => ({ value: register.id, label: register.name })),
              ]}
              onChange={(event) => {
                const registerId = event.target.value;
                setForm((current) => ({ ...current, registerId }));
              }}
            />
          </div>
          <Button disabled={form.name.trim() === "" || busy !== null} busy={busy === "new"} onClick={() => void save()}>
            Guardar configuración
          </Button>
        </Card>
      ) : null}
    </section>
  );
}
