import { render } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { parseInline, parseMarkup } from "./markup";
import { Markup } from "./Markup";

describe("answer mark-up", () => {
  it.each([
    [
      "Hola **mundo** y `código`",
      [
        { kind: "text", text: "Hola " },
        { kind: "bold", text: "mundo" },
        { kind: "text", text: " y " },
        { kind: "code", text: "código" },
      ],
    ],
    ["sin cierre **abierto", [{ kind: "text", text: "sin cierre **abierto" }]],
    [
      "**a****b**",
      [
        { kind: "bold", text: "a" },
        { kind: "bold", text: "b" },
      ],
    ],
  ])("reads the inline marks of %j", (line, parts) => {
    expect(parseInline(line)).toEqual(parts);
  });

  it("groups lines into paragraphs, lists and bold headings", () => {
    const blocks = parseMarkup("## Pasos\nPrimero esto\ny luego\n\n1. Uno\n2. Dos\n- a\n* b\nFin");
    expect(blocks.map((b) => b.kind)).toEqual(["heading", "paragraph", "numbers", "bullets", "paragraph"]);
    expect(blocks[1]).toEqual({
      kind: "paragraph",
      lines: [[{ kind: "text", text: "Primero esto" }], [{ kind: "text", text: "y luego" }]],
    });
    expect(blocks[2]).toEqual({ kind: "numbers", items: [[{ kind: "text", text: "Uno" }], [{ kind: "text", text: "Dos" }]] });
  });

  it.each([
    "<script>window.hacked = true</script>",
    '<img src=x onerror="window.hacked = true">',
    "**<b onclick=alert(1)>negrita</b>**",
    "- <iframe src=//evil></iframe>",
  ])("renders %j as text, never as markup", (answer) => {
    const { container } = render(<Markup text={answer} />);
    expect(container.querySelector("script, img, iframe, b")).toBeNull();
    expect(container.textContent).toContain(answer.replace(/^- /, "").replaceAll("**", ""));
    expect((window as { hacked?: boolean }).hacked).toBeUndefined();
  });
});
