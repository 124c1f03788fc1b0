// The light mark-up of the assistant's answers, read into blocks. The answer text comes from
// outside: it is only ever rendered as text inside elements, never as HTML.

export type Inline = { kind: "text" | "bold" | "code"; text: string };

export type Block = { kind: "paragraph" | "heading"; lines: Inline[][] } | { kind: "bullets" | "numbers"; items: Inline[][] };

const BULLET = /^[-*] /;
const NUMBER = /^\d+\. /;
const HEADING = /^#{1,6} /;

/** `**bold**` and back-quoted `code` inside a line; an unclosed mark stays as typed. */
export function parseInline(line: string): Inline[] {
  const out: Inline[] = [];
  const pattern = /\*\*(.+?)\*\*|`([^`]+)`/g;
  let last = 0;
  for (const match of line.matchAll(pattern)) {
    const at = match.index;
    if (at > last) out.push({ kind: "text", text: line.slice(last, at) });
    if (match[1] !== undefined) out.push({ kind: "bold", text: match[1] });
    else out.push({ kind: "code", text: match[2] ?? "" });
    last = at + match[0].length;
  }
  if (last < line.length) out.push({ kind: "text", text: line.slice(last) });
  return out;
}

export function parseMarkup(text: string): Block[] {
  const blocks: Block[] = [];
  let paragraph: Inline[][] | null = null;
  let list: { kind: "bullets" | "numbers"; items: Inline[][] } | null = null;
  const close = () => {
    paragraph = null;
    list = null;
  };
  for (const raw of text.split(/\r?\n/)) {
    const line = raw.trim();
    if (line === "") {
      close();
      continue;
    }
    const bullet = BULLET.test(line);
    if (bullet || NUMBER.test(line)) {
      const kind = bullet ? "bullets" : "numbers";
      if (!list || list.kind !== kind) {
        paragraph = null;
        list = { kind, items: [] };
        blocks.push(list);
      }
      list.items.push(parseInline(line.replace(bullet ? BULLET : NUMBER, "")));
      continue;
    }
    if (HEADING.test(line)) {
      close();
      blocks.push({ kind: "heading", lines: [parseInline(line.replace(HEADING, ""))] });
      continue;
    }
    list = null;
    if (!paragraph) {
      paragraph = [];
      blocks.push({ kind: "paragraph", lines: paragraph });
    }
    paragraph.push(parseInline(line));
  }
  return blocks;
}
