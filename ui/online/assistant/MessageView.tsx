import { BookOpen, RotateCcw } from "lucide-react";
import { Button } from "../../kit";
import { isFailure, proposalText, sourceLabel, type ChatMessage } from "./conversation";
import { Markup } from "./Markup";

export interface MessageViewProps {
  message: ChatMessage;
  /** Only the last failure marker offers "Reintentar". */
  last: boolean;
  busy: boolean;
  now: number;
  onRetry: () => void;
  onOpenGuide: (guideId: string) => void;
}

export function MessageView({ message, last, busy, now, onRetry, onOpenGuide }: MessageViewProps) {
  if (message.role === "user")
    return (
      <div className="vk-assistant__message vk-assistant__message--user">
        <p>{message.text}</p>
      </div>
    );
  if (isFailure(message))
    return (
      <div className="vk-assistant__message vk-assistant__message--failure" role="alert">
        <p>{message.text}</p>
        <p className="vk-assistant__muted">Tu mensaje sigue aquí.</p>
        {last ? (
          <Button size="sm" icon={<RotateCcw />} disabled={busy} onClick={onRetry}>
            Reintentar
          </Button>
        ) : null}
      </div>
    );
  const { answer } = message;
  return (
    <div className="vk-assistant__message vk-assistant__message--answer">
      <Markup text={answer.answer} />
      {answer.historicalProposal ? <p className="vk-assistant__muted">{proposalText(answer.historicalProposal, now)}</p> : null}
      {answer.sources.length > 0 ? (
        <ul className="vk-assistant__sources" aria-label="Guías citadas">
          {answer.sources.map((source) => (
            <li key={source.id}>
              <span>{sourceLabel(source)}</span>
              <Button size="sm" variant="ghost" icon={<BookOpen />} onClick={() => onOpenGuide(source.id)}>
                Abrir guía
              </Button>
            </li>
          ))}
        </ul>
      ) : null}
    </div>
  );
}
