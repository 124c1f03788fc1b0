import { Fragment } from "react";
import { parseMarkup, type Inline } from "./markup";

function Line({ parts }: { parts: Inline[] }) {
  return (
    <>
      {parts.map((part, i) =>
        part.kind === "bold" ? (
          <strong key={i}>{part.text}</strong>
        ) : part.kind === "code" ? (
          <code key={i}>{part.text}</code>
        ) : (
          <Fragment key={i}>{part.text}</Fragment>
        ),
      )}
    </>
  );
}

/** An answer's mark-up as elements; every text from the answer is a text node. */
export function Markup({ text }: { text: string }) {
  return (
    <div className="vk-assistant__markup">
      {parseMarkup(text).map((block, i) => {
        if ("items" in block) {
          const List = block.kind === "bullets" ? "ul" : "ol";
          return (
            <List key={i}>
              {block.items.map((item, k) => (
                <li key={k}>
                  <Line parts={item} />
                </li>
              ))}
            </List>
          );
        }
        const lines = block.lines.map((line, k) => (
          <Fragment key={k}>
            {k > 0 ? <br /> : null}
            <Line parts={line} />
          </Fragment>
        ));
        return block.kind === "heading" ? (
          <p key={i}>
            <strong>{lines}</strong>
          </p>
        ) : (
          <p key={i}>{lines}</p>
        );
      })}
    </div>
  );
}
