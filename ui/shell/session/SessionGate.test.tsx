import { act, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { AuthProvider } from "../../core/session/AuthProvider";
import type { BusinessProfile } from "../../core/records/businessProfile";
import type { SessionInfo } from "../../core/records/session";
import { createStartReads } from "../../core/session/startReads";
import { apiError, deferred, fakeClient, membership, profileFor, session, type Deferred, type FakeClient } from "../../test/sessionFakes";
import { ThemeProvider } from "../theme/ThemeProvider";
import { SessionGate } from "./SessionGate";
import type { ShellContext } from "./WorkspaceGate";

function Shell({ membership: m, branch, signOut }: ShellContext) {
  return (
    <div>
      <p>
        Turno en {m.organization.displayName} / {branch.name}
      </p>
      <button type="button" onClick={() => void signOut()}>
        Salir
      </button>
    </div>
  );
}

function mount(client: FakeClient, { onboardingUrl }: { onboardingUrl?: string } = {}) {
  window.history.replaceState(null, "", "/");
  render(
    <ThemeProvider storage={null}>
      <AuthProvider client={client}>
        <SessionGate apiClient={client} runtime="desktop" onboardingUrl={onboardingUrl} renderShell={(c) => <Shell {...c} />} />
      </AuthProvider>
    </ThemeProvider>,
  );
  return userEvent.setup();
}

async function signIn(user: ReturnType<typeof userEvent.setup>, email = "rosa@demo.veskar.mx") {
  await user.type(await screen.findByLabelText(/^Correo/), email);
  await user.type(screen.getByLabelText(/^Contraseña/), "secreta");
  await user.click(screen.getByRole("button", { name: "Iniciar sesión" }));
}

const loginReply = (me: SessionInfo) => ({ ...me, sessionToken: "t".repeat(40) });

describe("SessionGate", () => {
  it("shows the progress state during the start-up check, then the sign-in screen", async () => {
    mount(fakeClient());
    screen.getByText("Validando tu sesión segura…");
    await screen.findByRole("heading", { name: "Iniciar sesión" });
    screen.getByText("Accede a VESKAR con tu cuenta.");
    within(screen.getByRole("group", { name: "Apariencia" })).getByRole("button", { name: "Sistema", pressed: true });
  });

  it("shows the start error with Reintentar, which checks again", async () => {
    const client = fakeClient();
    client.me.mockRejectedValueOnce(new TypeError("Failed to fetch"));
    const user = mount(client);
    await screen.findByRole("heading", { name: "No fue posible iniciar VESKAR" });
    screen.getByText("No fue posible conectar con VESKAR. Verifica que la API esté disponible.");
    await user.click(screen.getByRole("button", { name: "Reintentar" }));
    await screen.findByRole("heading", { name: "Iniciar sesión" });
    expect(client.me).toHaveBeenCalledTimes(2);
  });

  it("names a broken field before sending and shows the service's refusal under the password", async () => {
    const client = fakeClient();
    const user = mount(client);
    await user.click(await screen.findByRole("button", { name: "Iniciar sesión" }));
    screen.getByText("Escribe tu contraseña.");
    expect(client.login).not.toHaveBeenCalled();

    await signIn(user);
    await screen.findByText("Correo o contraseña incorrectos.");
    expect((screen.getByLabelText(/^Correo/) as HTMLInputElement).value).toBe("rosa@demo.veskar.mx");
  });

  it("toggles the password between hidden and plain text", async () => {
    const user = mount(fakeClient());
    const password = (await screen.findByLabelText(/^Contraseña/)) as HTMLInputElement;
    expect(password.type).toBe("password");
    await user.click(screen.getByRole("button", { name: "Mostrar contraseña" }));
    expect(password.type).toBe("text");
    await user.click(screen.getByRole("button", { name: "Ocultar contraseña" }));
    expect(password.type).toBe("password");
  });

  it("turns an unverified sign-in into the verification card, and back", async () => {
    const client = fakeClient();
    client.login.mockRejectedValue(apiError(403, "email_unverified"));
    const user = mount(client);
    await signIn(user, "maria@correo.mx");
    await screen.findByRole("heading", { name: "Verifica tu correo" });
    screen.getByText("m***@correo.mx");
    await user.click(screen.getByRole("button", { name: "Volver a iniciar sesión" }));
    await screen.findByRole("heading", { name: "Iniciar sesión" });
  });

  it("goes from sign-in straight to the shell with one membership and one branch", async () => {
    const me = session([membership("abarrotes-rosa", "Abarrotes Rosa", ["Centro"])]);
    const client = fakeClient();
    client.login.mockResolvedValue(loginReply(me));
    const user = mount(client);
    await signIn(user);
    await screen.findByText("Turno en Abarrotes Rosa / Centro");
    expect(window.location.pathname).toBe("/app/abarrotes-rosa");
  });

  it("asks for organization and branch, then signs out forgetting the choice", async () => {
    const me = session([
      membership("abarrotes-rosa", "Abarrotes Rosa", ["Centro", "Norte"]),
      membership("ferreteria-pinos", "Ferretería Los Pinos", ["Matriz"]),
    ]);
    const user = mount(fakeClient(me));
    await screen.findByRole("heading", { name: "Organización" });
    screen.getByText("Contexto de trabajo");
    screen.getByText("Selecciona la organización con la que vas a trabajar");
    const choices = screen.getAllByRole("listitem").map((item) => item.textContent);
    expect(choices).toEqual(["Abarrotes Rosa2 sucursal(es) disponibles", "Ferretería Los Pinos1 sucursal(es) disponibles"]);

    await user.click(screen.getByRole("button", { name: /Abarrotes Rosa/ }));
    await screen.findByRole("heading", { name: "Sucursal" });
    screen.getByText("Elige una sucursal de Abarrotes Rosa");
    await user.click(screen.getByRole("button", { name: /Norte/ }));
    await screen.findByText("Turno en Abarrotes Rosa / Norte");
    expect(localStorage.getItem(`veskar.workspace.${me.user.id}`)).not.toBeNull();

    await user.click(screen.getByRole("button", { name: "Salir" }));
    await screen.findByRole("heading", { name: "Iniciar sesión" });
    expect(localStorage.getItem(`veskar.workspace.${me.user.id}`)).toBeNull();
  });

  it("offers to change organization when the membership has no branches", async () => {
    const me = session([membership("sin-sucursales", "Sin Sucursales", []), membership("otra", "Otra", ["Centro"])]);
    window.history.replaceState(null, "", "/");
    const user = mount(fakeClient(me));
    await user.click(await screen.findByRole("button", { name: /Sin Sucursales/ }));
    screen.getByText("No hay sucursales activas permitidas para esta membresía");
    await user.click(screen.getByRole("button", { name: "Cambiar organización" }));
    await screen.findByRole("heading", { name: "Organización" });
  });

  it.each([
    ["with an onboarding address", "https://veskar.mx/onboarding", "Abre esta dirección en tu navegador: https://veskar.mx/onboarding"],
    ["without one", undefined, "Abre VESKAR Web para crear tu negocio. Después, vuelve a iniciar sesión aquí."],
  ])("shows the no-business card %s, without sign-out", async (_, onboardingUrl, text) => {
    mount(fakeClient(session([])), { onboardingUrl });
    await screen.findByRole("heading", { name: "Configura tu negocio" });
    screen.getByText("Tu usuario aún no tiene un negocio. Configura uno para comenzar a usar el punto de venta.");
    expect(screen.getByText(/Abre/).textContent).toBe(text);
    expect(screen.queryByRole("button", { name: /Cerrar sesión|Vincular/ })).toBeNull();
  });

  it("shows the profile progress and then its failure", async () => {
    const me = session([membership("abarrotes-rosa", "Abarrotes Rosa", ["Centro"])]);
    const client = fakeClient(me);
    client.getBusinessProfile.mockRejectedValue(apiError(500));
    mount(client);
    await screen.findByText("Adaptando VESKAR a este negocio…");
    await screen.findByRole("heading", { name: "Configuración no disponible" });
    screen.getByText("No fue posible cargar el perfil del negocio.");
  });
});

describe("SessionGate with a desktop Google hook", () => {
  it("signs in with the hook's payload, and says so when the hook is cancelled", async () => {
    const me = session([membership("abarrotes-rosa", "Abarrotes Rosa", ["Centro"])]);
    const client = fakeClient();
    client.googleLogin.mockResolvedValue(loginReply(me));
    const begin = vi.fn().mockRejectedValueOnce(new Error("cancelado")).mockResolvedValueOnce({ idToken: "id", nonce: "n" });
    render(
      <ThemeProvider storage={null}>
        <AuthProvider client={client}>
          <SessionGate apiClient={client} runtime="desktop" beginGoogleDesktopAuth={begin} renderShell={(c) => <Shell {...c} />} />
        </AuthProvider>
      </ThemeProvider>,
    );
    const user = userEvent.setup();
    await user.click(await screen.findByRole("button", { name: "Continuar con Google" }));
    await screen.findByText("Se canceló el acceso con Google o no fue posible completarlo. Inténtalo de nuevo.");
    await user.click(screen.getByRole("button", { name: "Continuar con Google" }));
    await screen.findByText("Turno en Abarrotes Rosa / Centro");
    expect(client.googleLogin).toHaveBeenCalledWith({ idToken: "id", nonce: "n" });
  });
});

describe("SessionGate with a stored session", () => {
  const abarrotes = () => membership("abarrotes-rosa", "Abarrotes Rosa", ["Centro"]);

  /** A start whose session check, kept session and profile reads the test releases by hand. */
  function storedStart(kept: SessionInfo) {
    const client = fakeClient();
    const check = deferred<SessionInfo>();
    client.me.mockReturnValueOnce(check.promise);
    const profiles: Deferred<BusinessProfile>[] = [];
    client.getBusinessProfile.mockImplementation(() => {
      const read = deferred<BusinessProfile>();
      profiles.push(read);
      return read.promise;
    });
    const startReads = createStartReads({
      lastSession: () => Promise.resolve(kept),
      client,
      storage: localStorage,
      pathname: () => window.location.pathname,
    });
    window.history.replaceState(null, "", "/");
    render(
      <ThemeProvider storage={null}>
        <AuthProvider client={client} startReads={startReads}>
          <SessionGate apiClient={client} runtime="desktop" earlyProfile={startReads.earlyProfile} renderShell={(c) => <Shell {...c} />} />
        </AuthProvider>
      </ThemeProvider>,
    );
    return { client, check, profiles, user: userEvent.setup() };
  }

  it("asks for the business profile while the session check is still on its way", async () => {
    const me = session([abarrotes(), membership("ferreteria-pinos", "Ferretería Los Pinos", ["Matriz"])]);
    const [, pinos] = me.memberships;
    localStorage.setItem(`veskar.workspace.${me.user.id}`, JSON.stringify({ organizationId: pinos?.organization.id, branchId: null }));
    const { client, check, profiles } = storedStart(me);

    await waitFor(() => expect(client.getBusinessProfile).toHaveBeenCalledWith(pinos?.organization.id));
    screen.getByText("Validando tu sesión segura…");
    profiles[0]?.resolve(profileFor(pinos?.organization.id ?? ""));
    check.resolve(me);
    await screen.findByText("Turno en Ferretería Los Pinos / Matriz");
    expect(client.getBusinessProfile).toHaveBeenCalledTimes(1);
  });

  it("draws the shell at once, with no profile progress, when the early profile arrived before the check", async () => {
    const me = session([abarrotes()]);
    const { client, check, profiles } = storedStart(me);
    await waitFor(() => expect(client.getBusinessProfile).toHaveBeenCalledTimes(1));
    const drawn: string[] = [];
    const watch = new MutationObserver(() => drawn.push(document.body.textContent ?? ""));
    watch.observe(document.body, { childList: true, subtree: true, characterData: true });
    profiles[0]?.resolve(profileFor(me.memberships[0]?.organization.id ?? ""));
    await act(async () => undefined);
    check.resolve(me);
    await screen.findByText("Turno en Abarrotes Rosa / Centro");
    watch.disconnect();
    expect(drawn.filter((text) => text.includes("Adaptando VESKAR"))).toEqual([]);
    expect(client.getBusinessProfile).toHaveBeenCalledTimes(1);
  });

  it.each([
    ["the check answers 401", apiError(401, "unauthorized")],
    ["the check cannot reach the service", new TypeError("Failed to fetch")],
  ])("leaves the early profile unused when %s, also for the next sign-in", async (_, failure) => {
    const me = session([abarrotes()]);
    const { client, check, profiles, user } = storedStart(me);
    await waitFor(() => expect(client.getBusinessProfile).toHaveBeenCalledTimes(1));
    check.reject(failure);
    await screen.findByRole("heading", { name: /Iniciar sesión|No fue posible iniciar VESKAR/ });

    // The early reply arrives late: nothing shows it, and a later start asks again.
    profiles[0]?.resolve(profileFor(me.memberships[0]?.organization.id ?? "", "fashion"));
    client.me.mockResolvedValue(me);
    client.login.mockResolvedValue(loginReply(me));
    const retry = screen.queryByRole("button", { name: "Reintentar" });
    if (retry) await user.click(retry);
    else await signIn(user);
    await waitFor(() => expect(client.getBusinessProfile).toHaveBeenCalledTimes(2));
    expect(screen.queryByText(/Turno en/)).toBeNull();
    profiles.at(-1)?.resolve(profileFor(me.memberships[0]?.organization.id ?? ""));
    await screen.findByText("Turno en Abarrotes Rosa / Centro");
  });

  it("asks again when the live session chooses another organization than the kept one", async () => {
    const kept = session([abarrotes()]);
    const pinos = membership("ferreteria-pinos", "Ferretería Los Pinos", ["Matriz"]);
    const { client, check, profiles } = storedStart(kept);
    await waitFor(() => expect(client.getBusinessProfile).toHaveBeenCalledTimes(1));
    check.resolve({ user: kept.user, memberships: [pinos] });
    await waitFor(() => expect(client.getBusinessProfile).toHaveBeenLastCalledWith(pinos.organization.id));
    profiles[0]?.resolve(profileFor(kept.memberships[0]?.organization.id ?? ""));
    profiles[1]?.resolve(profileFor(pinos.organization.id));
    await screen.findByText("Turno en Ferretería Los Pinos / Matriz");
  });
});
