// Stand-in for a screen that arrives in a later phase.
import { Hourglass } from "lucide-react";
import { Button, EmptyState } from "../kit";

export interface ComingSoonProps {
  /** What is missing ("módulos" for an unknown module). */
  name: string;
  /** "Volver a Venta": back to the first navigation module. */
  onBack?: () => void;
}

export function ComingSoon({ name, onBack }: ComingSoonProps) {
  return (
    <div className="vk-coming-soon">
      <EmptyState
        icon={<Hourglass />}
        title={`${name} · próximamente`}
        action={onBack ? <Button onClick={onBack}>Volver a Venta</Button> : undefined}
      >
        {`La funcionalidad de ${name} llegará en una fase posterior.`}
      </EmptyState>
    </div>
  );
}
