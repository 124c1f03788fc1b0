import { act, fireEvent, render, screen } from "@testing-library/react";
import { AuthProvider } from "../../core/session/AuthProvider";
import { apiError, deferred, fakeClient } from "../../test/sessionFakes";
import { ThemeProvider } from "../theme/ThemeProvider";
import { maskEmail } from "./verification";
import { VerificationCard } from "./VerificationCard";

describe("maskEmail", () => {
  it.each([
    ["maria@correo.mx", "m***@correo.mx"],
    ["m@x.mx", "m***@x.mx"],
    ["Ñandú@tienda.com.mx", "Ñ***@tienda.com.mx"],
    ["a+b@sub.dominio.mx", "a***@sub.dominio.mx"],
    ['raro"@"x@dominio.mx', "r***@dominio.mx"],
  ])("%s → %s", (email, masked) => {
    expect(maskEmail(email)).toBe(masked);
  });
});

describe("VerificationCard", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  function mount(client = fakeClient()) {
    render(
      <ThemeProvider storage={null}>
        <AuthProvider client={client}>
          <VerificationCard email="maria@correo.mx" />
        </AuthProvider>
      </ThemeProvider>,
    );
    return client;
  }
  const resendButton = () => screen.getByRole<HTMLButtonElement>("button", { name: /Reenviar correo|Solicitando…/ });
  /** The resend button as the user sees it: its text and whether it can be pressed. */
  const resend = () => ({ text: resendButton().textContent, disabled: resendButton().disabled });

  it("shows the masked address", () => {
    mount();
    screen.getByRole("heading", { name: "Verifica tu correo" });
    expect(screen.getByText(/Enviamos un enlace a/).textContent).toBe(
      "Enviamos un enlace a m***@correo.mx. Ábrelo para terminar de crear tu cuenta.",
    );
  });

  it("after a resend, counts down 60 seconds once per second with the button disabled", async () => {
    const client = fakeClient();
    const reply = deferred<void>();
    client.resendVerification.mockReturnValue(reply.promise);
    mount(client);

    fireEvent.click(resendButton());
    expect(client.resendVerification).toHaveBeenCalledWith("maria@correo.mx");
    expect(resend()).toEqual({ text: "Solicitando…", disabled: true });

    await act(async () => reply.resolve());
    screen.getByText("Solicitud recibida. Si corresponde, recibirás un enlace pronto.");
    expect(resend()).toEqual({ text: "Reenviar correo en 60 s", disabled: true });

    act(() => vi.advanceTimersByTime(1000));
    expect(resend()).toEqual({ text: "Reenviar correo en 59 s", disabled: true });
    act(() => vi.advanceTimersByTime(58_000));
    expect(resend()).toEqual({ text: "Reenviar correo en 1 s", disabled: true });
    act(() => vi.advanceTimersByTime(1000));
    expect(resend()).toEqual({ text: "Reenviar correo", disabled: false });

    fireEvent.click(resendButton());
    expect(client.resendVerification).toHaveBeenCalledTimes(2);
  });

  it("after a failed resend, says so and can be retried at once", async () => {
    const client = fakeClient();
    client.resendVerification.mockRejectedValueOnce(apiError(429));
    mount(client);
    await act(async () => fireEvent.click(resendButton()));
    screen.getByText("No pudimos solicitar otro correo. Espera unos minutos e inténtalo de nuevo.");
    expect(resend()).toEqual({ text: "Reenviar correo", disabled: false });
    await act(async () => fireEvent.click(resendButton()));
    expect(client.resendVerification).toHaveBeenCalledTimes(2);
  });
});
