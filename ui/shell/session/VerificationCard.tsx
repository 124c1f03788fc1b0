// Shown instead of the sign-in form while the account's e-mail address still
// has to be verified: the masked address, a resend button with a cool-down,
// and the way back to the sign-in form.
import { useEffect, useReducer } from "react";
import { useAuth } from "../../core/session/AuthProvider";
import { AlertLine } from "../../kit/AlertLine";
import { Button } from "../../kit/Button";
import { SessionCard } from "./SessionLayout";
import { initialResendState, maskEmail, resendButtonLabel, resendReducer, resendStatusText } from "./verification";

export function VerificationCard({ email }: { email: string }) {
  const { resendVerification, dismissPending } = useAuth();
  const [resend, dispatch] = useReducer(resendReducer, initialResendState);

  const coolingDown = resend.phase === "cooldown";
  useEffect(() => {
    if (!coolingDown) return;
    const timer = window.setInterval(() => dispatch({ type: "tick" }), 1000);
    return () => window.clearInterval(timer);
  }, [coolingDown]);

  const request = async () => {
    if (resend.phase !== "idle") return;
    dispatch({ type: "requested" });
    try {
      await resendVerification(email);
      dispatch({ type: "succeeded" });
    } catch {
      dispatch({ type: "failed" });
    }
  };

  const status = resendStatusText(resend);
  return (
    <SessionCard
      title="Verifica tu correo"
      intro={
        <>
          Enviamos un enlace a <strong>{maskEmail(email)}</strong>. Ábrelo para terminar de crear tu cuenta.
        </>
      }
    >
      <Button variant="primary" size="lg" block disabled={resend.phase !== "idle"} onClick={() => void request()}>
        {resendButtonLabel(resend)}
      </Button>
      {status ? <AlertLine tone={resend.outcome === "sent" ? "success" : "danger"}>{status}</AlertLine> : null}
      <Button variant="ghost" size="lg" block onClick={dismissPending}>
        Volver a iniciar sesión
      </Button>
    </SessionCard>
  );
}
