// A provisional panel in place of the application shell: it names the
// organization and branch the user works in and offers sign-out.
import { LogOut } from "lucide-react";
import { useState } from "react";
import { Button, Card } from "../../kit";
import { BrandBlock } from "./SessionLayout";
import type { ShellContext } from "./WorkspaceGate";

export function WorkspacePlaceholder({ user, membership, branch, businessProfile, signOut }: ShellContext) {
  const [leaving, setLeaving] = useState(false);
  const organization = membership.organization;
  return (
    <div className="vk-workspace-panel">
      <header className="vk-workspace-panel__header">
        <BrandBlock />
        <div className="vk-workspace-panel__context" aria-label="Contexto de trabajo">
          <span>{organization.displayName}</span>
          <span className="vk-workspace-panel__divider" aria-hidden="true" />
          <span className="vk-workspace-panel__branch-label">Sucursal</span>
          <span>{branch.name}</span>
        </div>
        <Button
          variant="ghost"
          icon={<LogOut />}
          busy={leaving}
          onClick={() => {
            setLeaving(true);
            void signOut();
          }}
        >
          Cerrar sesión
        </Button>
      </header>
      <main className="vk-workspace-panel__main">
        <Card title={organization.displayName} description="El punto de venta está listo para esta sucursal.">
          <dl className="vk-workspace-panel__facts">
            <dt>Sucursal</dt>
            <dd>
              {branch.name} · {branch.code}
            </dd>
            <dt>Usuario</dt>
            <dd>{user.displayName}</dd>
            <dt>Tipo de negocio</dt>
            <dd>{businessProfile.presets.find((p) => p.key === businessProfile.profileKey)?.label ?? businessProfile.profileKey}</dd>
          </dl>
        </Card>
      </main>
    </div>
  );
}
