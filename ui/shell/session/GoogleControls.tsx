// Google sign-in and account linking through a desktop hook that runs the
// sign-in in the system browser. Only rendered when such a hook is given.
import { useState } from "react";
import { useAuth } from "../../core/session/AuthProvider";
import type { BeginGoogleDesktopAuth, GoogleLinkClient } from "../../core/session/types";
import { AlertLine } from "../../kit/AlertLine";
import { Button } from "../../kit/Button";

export const GOOGLE_TEXTS = {
  continue: "Continuar con Google",
  starting: "Iniciando con Google…",
  signInCancelled: "Se canceló el acceso con Google o no fue posible completarlo. Inténtalo de nuevo.",
  link: "Vincular cuenta de Google",
  linkPrompt: "Selecciona tu cuenta de Google para vincularla a esta sesión VESKAR.",
  linkInBrowser: "Continuar en el navegador",
  linking: "Vinculando Google…",
  linked: "Cuenta de Google vinculada.",
  linkFailed: "No fue posible vincular esta cuenta. Comprueba que no esté vinculada a otra cuenta VESKAR.",
  linkCancelled: "Se canceló el acceso con Google.",
} as const;

export function GoogleDesktopSignIn({ begin }: { begin: BeginGoogleDesktopAuth }) {
  const { status, googleLogin } = useAuth();
  const [note, setNote] = useState<string | null>(null);

  const start = async () => {
    setNote(GOOGLE_TEXTS.starting);
    let payload;
    try {
      payload = await begin();
    } catch {
      setNote(GOOGLE_TEXTS.signInCancelled);
      return;
    }
    setNote(null);
    await googleLogin(payload);
  };

  return (
    <>
      <Button size="lg" block disabled={status === "authenticating"} onClick={() => void start()}>
        {GOOGLE_TEXTS.continue}
      </Button>
      {note ? (
        <p className="vk-session__note" role="status">
          {note}
        </p>
      ) : null}
    </>
  );
}

type LinkState = { phase: "idle" | "linking"; note: string | null; tone: "success" | "danger" | "info" };

export function GoogleDesktopLink({ begin, client }: { begin: BeginGoogleDesktopAuth; client: GoogleLinkClient }) {
  const [open, setOpen] = useState(false);
  const [link, setLink] = useState<LinkState>({ phase: "idle", note: null, tone: "info" });
  const linking = link.phase === "linking";

  const start = async () => {
    setLink({ phase: "linking", note: GOOGLE_TEXTS.linking, tone: "info" });
    let payload;
    try {
      payload = await begin();
    } catch {
      setLink({ phase: "idle", note: GOOGLE_TEXTS.linkCancelled, tone: "danger" });
      return;
    }
    try {
      await client.googleLink(payload);
      setLink({ phase: "idle", note: GOOGLE_TEXTS.linked, tone: "success" });
    } catch {
      setLink({ phase: "idle", note: GOOGLE_TEXTS.linkFailed, tone: "danger" });
    }
  };

  return (
    <div className="vk-session__body">
      <Button variant="ghost" disabled={linking} aria-expanded={open} onClick={() => setOpen((shown) => !shown)}>
        {GOOGLE_TEXTS.link}
      </Button>
      {open ? (
        <>
          <p className="vk-session__note">{GOOGLE_TEXTS.linkPrompt}</p>
          <Button disabled={linking} onClick={() => void start()}>
            {GOOGLE_TEXTS.linkInBrowser}
          </Button>
          {link.note ? <AlertLine tone={link.tone}>{link.note}</AlertLine> : null}
        </>
      ) : null}
    </div>
  );
}
