// The ticket of a sale: a dialog with the receipt as it prints, "Imprimir
// ticket" focused so that Enter prints, and room for the fiscal actions.
import { Printer } from "lucide-react";
import { useRef, type ReactNode } from "react";
import type { Sale } from "../../core/records/sales";
import { AlertLine, Button, Dialog } from "../../kit";
import { saleTitle, ticketView } from "./ticket";
import "./ticket.css";

export interface SaleTicketProps {
  sale: Sale;
  organizationName: string;
  /** The current user, named when the sale has no completing user. */
  userName: string;
  error: string | null;
  busy: boolean;
  /** Prints the ticket; receives the ticket's markup. */
  onPrint: (html: string) => void;
  onClose: () => void;
  /** Actions below "Imprimir ticket" (the fiscal documents of the sale). */
  actions?: ReactNode;
}

export function SaleTicket({ sale, organizationName, userName, error, busy, onPrint, onClose, actions }: SaleTicketProps) {
  const ticketRef = useRef<HTMLDivElement>(null);
  const printRef = useRef<HTMLButtonElement>(null);
  const view = ticketView(sale, { organizationName, userName });
  return (
    <Dialog
      open
      onOpenChange={(next) => {
        if (!next) onClose();
      }}
      title={saleTitle(sale)}
      initialFocus={printRef}
      dismissible={!busy}
      size="sm"
      className="vk-ticket-host"
    >
      <div className="vk-ticket-dialog">
        <div id="sale-ticket" ref={ticketRef} className="vk-ticket">
          <header className="vk-ticket__header">
            <strong className="vk-ticket__org">{view.heading}</strong>
            {view.header.map((text, index) => (
              <span key={index}>{text}</span>
            ))}
          </header>
          <ul className="vk-ticket__lines">
            {view.lines.map((line, index) => (
              <li key={index} className="vk-ticket__line">
                <div className="vk-ticket__row">
                  <span>{line.title}</span>
                  <span className="vk-ticket__amount">{line.amount}</span>
                </div>
                {line.details.map((detail, detailIndex) => (
                  <div key={detailIndex} className="vk-ticket__row vk-ticket__row--detail">
                    <span>{detail.label}</span>
                    {detail.amount ? <span className="vk-ticket__amount">{detail.amount}</span> : null}
                  </div>
                ))}
                {line.note ? <p className="vk-ticket__note">{line.note}</p> : null}
              </li>
            ))}
          </ul>
          <dl className="vk-ticket__totals">
            {view.totals.map((row) => (
              <div key={row.label} className={row.label === "Total" ? "vk-ticket__row vk-ticket__row--total" : "vk-ticket__row"}>
                <dt>{row.label}</dt>
                <dd className="vk-ticket__amount">{row.amount}</dd>
              </div>
            ))}
          </dl>
          <section className="vk-ticket__payments">
            <strong>Pagos</strong>
            {view.payments.map((text, index) => (
              <span key={index}>{text}</span>
            ))}
          </section>
          {view.footer ? <footer className="vk-ticket__footer">{view.footer}</footer> : null}
        </div>
        <Button
          ref={printRef}
          variant="primary"
          size="lg"
          block
          icon={<Printer />}
          busy={busy}
          onClick={() => onPrint(ticketRef.current?.outerHTML ?? "")}
        >
          Imprimir ticket
        </Button>
        {actions}
        {error ? <AlertLine tone="warning">{error}</AlertLine> : null}
      </div>
    </Dialog>
  );
}
