// The sign-in screen: e-mail and password, and the runtime's Google control.
import { Eye, EyeOff } from "lucide-react";
import { useState, type FormEvent, type ReactNode } from "react";
import { useAuth } from "../../core/session/AuthProvider";
import { usePaintedMark } from "../../core/startup/paintedMark";
// Straight from each block's file: the kit's index would bring every block into the page's entry script.
import { Button } from "../../kit/Button";
import { Field } from "../../kit/Field";
import { SessionCard } from "./SessionLayout";
import { checkSignIn, type SignInErrors } from "./signInForm";

export interface SignInScreenProps {
  /** The runtime's Google sign-in control, when it has one. */
  google?: ReactNode;
}

export function SignInScreen({ google }: SignInScreenProps) {
  const { status, error, login } = useAuth();
  const [email, setEmail] = useState("");
  const [password, setPassword] = useState("");
  const [visible, setVisible] = useState(false);
  const [problems, setProblems] = useState<SignInErrors>({});
  const busy = status === "authenticating";
  usePaintedMark("sign-in");

  const submit = (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    if (busy) return;
    const found = checkSignIn({ email, password });
    setProblems(found);
    if (found.email || found.password) return;
    void login({ email, password });
  };

  return (
    <SessionCard title="Iniciar sesión" intro="Accede a VESKAR con tu cuenta.">
      {google ? (
        <>
          {google}
          <div className="vk-session__divider">o</div>
        </>
      ) : null}
      <form className="vk-session__form" onSubmit={submit} noValidate>
        <Field
          label="Correo"
          type="email"
          name="email"
          autoComplete="username"
          required
          size="lg"
          value={email}
          disabled={busy}
          error={problems.email}
          onChange={(event) => setEmail(event.currentTarget.value)}
        />
        <div className="vk-session__password">
          <Field
            label="Contraseña"
            type={visible ? "text" : "password"}
            name="password"
            autoComplete="current-password"
            required
            size="lg"
            value={password}
            disabled={busy}
            error={problems.password ?? error ?? undefined}
            onChange={(event) => setPassword(event.currentTarget.value)}
          />
          <Button
            variant="ghost"
            size="sm"
            className="vk-session__reveal"
            icon={visible ? <EyeOff /> : <Eye />}
            onClick={() => setVisible((shown) => !shown)}
          >
            {visible ? "Ocultar contraseña" : "Mostrar contraseña"}
          </Button>
        </div>
        <Button type="submit" variant="primary" size="lg" block className="vk-session__submit" disabled={busy} busy={busy}>
          {busy ? "Autenticando…" : "Iniciar sesión"}
        </Button>
      </form>
    </SessionCard>
  );
}
