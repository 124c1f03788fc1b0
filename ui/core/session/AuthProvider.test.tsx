import { act, render, waitFor } from "@testing-library/react";
import { RecordValidationError } from "../records/common";
import { apiError, deferred, fakeClient, membership, session, type FakeClient } from "../../test/sessionFakes";
import { AuthProvider, useAuth, type AuthContextValue } from "./AuthProvider";

function mount(client: FakeClient, startSignedOut = false) {
  const seen: { current: AuthContextValue | null } = { current: null };
  function Probe() {
    seen.current = useAuth();
    return null;
  }
  const view = render(
    <AuthProvider client={client} startSignedOut={startSignedOut}>
      <Probe />
    </AuthProvider>,
  );
  const auth = () => {
    if (!seen.current) throw new Error("not rendered");
    return seen.current;
  };
  return { ...view, auth };
}

const me = session([membership("abarrotes-rosa", "Abarrotes Rosa", ["Centro"])]);
const networkFailure = new TypeError("Failed to fetch");

describe("session check", () => {
  it("starts authenticating and signs in with the stored session", async () => {
    const client = fakeClient(me);
    const { auth } = mount(client);
    expect(auth().status).toBe("authenticating");
    await waitFor(() => expect(auth().status).toBe("authenticated"));
    expect(auth().me).toEqual(me);
  });

  it.each([
    ["401 (no session)", apiError(401), "unauthenticated", null],
    ["403", apiError(403), "error", "VESKAR rechazó el acceso de esta aplicación. Contacta al administrador."],
    ["no status", networkFailure, "error", "No fue posible conectar con VESKAR. Verifica que la API esté disponible."],
    ["500", apiError(500), "error", "VESKAR respondió con un error. Intenta de nuevo o contacta al administrador."],
  ])("failure %s", async (_, failure, status, error) => {
    const client = fakeClient();
    client.me.mockRejectedValue(failure);
    const { auth } = mount(client);
    await waitFor(() => expect(auth().status).toBe(status));
    expect(auth().error).toBe(error);
    expect(auth().me).toBeNull();
  });

  it("retry checks again from the authenticating state", async () => {
    const client = fakeClient();
    client.me.mockRejectedValueOnce(networkFailure);
    const { auth } = mount(client);
    await waitFor(() => expect(auth().status).toBe("error"));
    const reply = deferred<typeof me>();
    client.me.mockReturnValueOnce(reply.promise);
    act(() => void auth().retry());
    expect(auth()).toMatchObject({ status: "authenticating", error: null });
    await act(async () => reply.resolve(me));
    expect(auth()).toMatchObject({ status: "authenticated", me });
  });

  it("a sign-in started during the check wins over the check's late answer", async () => {
    const client = fakeClient();
    const check = deferred<typeof me>();
    client.me.mockReturnValue(check.promise);
    client.login.mockResolvedValue({ ...me, sessionToken: "t".repeat(40) });
    const { auth } = mount(client);
    await act(() => auth().login({ email: "rosa@demo.veskar.mx", password: "x" }));
    await act(async () => check.reject(apiError(401)));
    expect(auth().status).toBe("authenticated");
  });
});

describe("a start that page storage says left no session", () => {
  // Every state the provider showed, in order: the sign-in screen must never give way to a progress state.
  function mountRecording(client: FakeClient) {
    const statuses: string[] = [];
    function Probe() {
      const auth = useAuth();
      if (statuses.at(-1) !== auth.status) statuses.push(auth.status);
      return null;
    }
    render(
      <AuthProvider client={client} startSignedOut>
        <Probe />
      </AuthProvider>,
    );
    return statuses;
  }

  it("shows sign-in from the first render and stays there when the check finds no session", async () => {
    const client = fakeClient();
    const statuses = mountRecording(client);
    expect(statuses).toEqual(["unauthenticated"]);
    await waitFor(() => expect(client.me).toHaveBeenCalledTimes(1));
    await act(async () => undefined);
    expect(statuses).toEqual(["unauthenticated"]);
  });

  it("still opens a session the vault turns out to hold, without a progress state between", async () => {
    const statuses = mountRecording(fakeClient(me));
    await waitFor(() => expect(statuses).toEqual(["unauthenticated", "authenticated"]));
  });

  it("a sign-in started before the check answers wins over its late answer", async () => {
    const client = fakeClient();
    const check = deferred<typeof me>();
    client.me.mockReturnValue(check.promise);
    const { auth } = mount(client, true);
    const reply = deferred<typeof me & { sessionToken: string }>();
    client.login.mockReturnValue(reply.promise);
    act(() => void auth().login({ email: "rosa@demo.veskar.mx", password: "x" }));
    expect(auth()).toMatchObject({ status: "authenticating", activity: "sign_in" });
    await act(async () => check.resolve(me));
    expect(auth().status).toBe("authenticating");
    await act(async () => reply.reject(apiError(401)));
    expect(auth().status).toBe("unauthenticated");
    expect(auth().me).toBeNull();
  });
});

describe("e-mail sign-in", () => {
  async function signedOut() {
    const client = fakeClient();
    const view = mount(client);
    await waitFor(() => expect(view.auth().status).toBe("unauthenticated"));
    return { client, ...view };
  }

  it("keeps the session without the token of the reply", async () => {
    const { client, auth } = await signedOut();
    client.login.mockResolvedValue({ ...me, sessionToken: "t".repeat(40) });
    await act(() => auth().login({ email: "rosa@demo.veskar.mx", password: "secreta" }));
    expect(client.login).toHaveBeenCalledWith({ email: "rosa@demo.veskar.mx", password: "secreta" });
    expect(auth()).toMatchObject({ status: "authenticated", error: null, pendingEmail: null });
    expect(auth().me).toEqual(me);
  });

  it.each([
    [401, undefined, "Correo o contraseña incorrectos."],
    [403, "forbidden", "VESKAR rechazó el acceso de esta aplicación. Contacta al administrador."],
    [429, undefined, "Demasiados intentos. Espera un momento y vuelve a intentar."],
    [500, undefined, "VESKAR respondió con un error. Intenta de nuevo o contacta al administrador."],
    [422, "validation_error", "VESKAR respondió con un error. Intenta de nuevo o contacta al administrador."],
    [null, undefined, "No fue posible conectar con VESKAR. Verifica que la API esté disponible."],
  ])("status %s (%s) shows its message", async (status, code, message) => {
    const { client, auth } = await signedOut();
    client.login.mockRejectedValue(status === null ? networkFailure : apiError(status, code));
    await act(() => auth().login({ email: "rosa@demo.veskar.mx", password: "mala" }));
    expect(auth()).toMatchObject({ status: "unauthenticated", me: null, error: message, pendingEmail: null });
  });

  it("an unverified account asks for verification of the typed address, without an error", async () => {
    const { client, auth } = await signedOut();
    client.login.mockRejectedValue(apiError(403, "email_unverified"));
    await act(() => auth().login({ email: "Maria.Perez@Correo.mx", password: "x" }));
    expect(auth()).toMatchObject({ status: "unauthenticated", error: null, pendingEmail: "Maria.Perez@Correo.mx" });
    act(() => auth().dismissPending());
    expect(auth().pendingEmail).toBeNull();
  });

  it("credentials refused before sending show the broken rule, not a lost connection", async () => {
    const { client, auth } = await signedOut();
    client.login.mockRejectedValue(new RecordValidationError("input", [{ path: "email", message: "Escribe un correo válido." }]));
    await act(() => auth().login({ email: "rosa@", password: "x" }));
    expect(auth().error).toBe("Escribe un correo válido.");
  });

  it("a new sign-in clears the previous error and pending address", async () => {
    const { client, auth } = await signedOut();
    client.login.mockRejectedValueOnce(apiError(401));
    await act(() => auth().login({ email: "a@b.mx", password: "x" }));
    const reply = deferred<Awaited<ReturnType<FakeClient["login"]>>>();
    client.login.mockReturnValueOnce(reply.promise);
    act(() => void auth().login({ email: "a@b.mx", password: "y" }));
    expect(auth()).toMatchObject({ status: "authenticating", error: null, pendingEmail: null, activity: "sign_in" });
    await act(async () => reply.reject(apiError(401)));
  });
});

describe("Google sign-in", () => {
  it.each([
    [409, "Esta cuenta de Google no está vinculada. Entra con correo y vincúlala desde tu cuenta, o regístrate con Google."],
    [401, "No fue posible verificar Google. Inténtalo de nuevo."],
    [403, "Esta cuenta no tiene acceso a VESKAR."],
    [429, "Demasiados intentos. Espera un momento y vuelve a intentar."],
    [500, "No fue posible iniciar con Google. Inténtalo de nuevo."],
    [null, "No fue posible iniciar con Google. Inténtalo de nuevo."],
  ])("status %s shows its message", async (status, message) => {
    const client = fakeClient();
    client.googleLogin.mockRejectedValue(status === null ? networkFailure : apiError(status));
    const { auth } = mount(client);
    await waitFor(() => expect(auth().status).toBe("unauthenticated"));
    await act(() => auth().googleLogin({ idToken: "id", nonce: "n" }));
    expect(auth()).toMatchObject({ status: "unauthenticated", me: null, error: message });
  });

  it("signs in with the payload of the hook", async () => {
    const client = fakeClient();
    client.googleLogin.mockResolvedValue(me);
    const { auth } = mount(client);
    await waitFor(() => expect(auth().status).toBe("unauthenticated"));
    await act(() => auth().googleLogin({ idToken: "id", nonce: "n" }));
    expect(client.googleLogin).toHaveBeenCalledWith({ idToken: "id", nonce: "n" });
    expect(auth().status).toBe("authenticated");
  });
});

describe("sign-out", () => {
  it.each([
    ["succeeds", null],
    ["fails (no connection)", networkFailure],
  ])("signs out of the interface when the request %s", async (_, failure) => {
    const client = fakeClient(me);
    if (failure) client.logout.mockRejectedValue(failure);
    const { auth } = mount(client);
    await waitFor(() => expect(auth().status).toBe("authenticated"));
    await act(() => auth().logout());
    expect(client.logout).toHaveBeenCalledOnce();
    expect(auth()).toMatchObject({ status: "unauthenticated", me: null, error: null });
  });
});

describe("resendVerification", () => {
  it("passes the failure to the caller", async () => {
    const client = fakeClient();
    client.resendVerification.mockRejectedValue(apiError(429));
    const { auth } = mount(client);
    await waitFor(() => expect(auth().status).toBe("unauthenticated"));
    await expect(auth().resendVerification("m@x.mx")).rejects.toMatchObject({ status: 429 });
  });
});
