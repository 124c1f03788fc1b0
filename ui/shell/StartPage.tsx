import iconUrl from "../assets/veskar-icon-ui.png";

// The interface's start state until the session screens take over.
export function StartPage() {
  return (
    <main className="start-page">
      <img className="start-page__icon" src={iconUrl} alt="" width={96} height={96} />
      <h1>VESKAR POS</h1>
      <p>Preparando tu punto de venta…</p>
    </main>
  );
}
