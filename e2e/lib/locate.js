// Finds what a person finds on the screen: an element by its role and
// accessible name, a form control by its label, or a piece of visible text.
// The matching runs inside the page in one round trip per query, with the
// rules of the accessibility tree kept to what this interface uses.
import assert from "node:assert/strict";
import { saveScreenshot } from "./session.js";

/**
 * The page side. Serialized into every script (a page reload loses anything
 * installed once), so it must stay self-contained.
 */
function pageQueries() {
  const norm = (text) => text.replace(/\s+/g, " ").trim();
  const SECTIONING = "article, aside, main, nav, section";
  const NAME_FROM_CONTENT = new Set([
    "button",
    "link",
    "heading",
    "tab",
    "menuitem",
    "menuitemcheckbox",
    "menuitemradio",
    "option",
    "cell",
    "columnheader",
    "rowheader",
    "row",
    "checkbox",
    "radio",
    "switch",
    "tooltip",
    "treeitem",
  ]);
  const CONTROLS =
    "input:not([type=hidden]), select, textarea, [role=textbox], [role=combobox], [role=checkbox], [role=switch], [role=spinbutton], [role=slider], [role=searchbox]";

  function roleOf(el) {
    const explicit = el.getAttribute("role");
    if (explicit) return explicit.trim().split(/\s+/)[0];
    const tag = el.localName;
    if (/^h[1-6]$/.test(tag)) return "heading";
    switch (tag) {
      case "button":
        return "button";
      case "a":
        return el.hasAttribute("href") ? "link" : null;
      case "input": {
        const type = (el.getAttribute("type") || "text").toLowerCase();
        if (["button", "submit", "reset", "image"].includes(type)) return "button";
        if (type === "checkbox" || type === "radio") return type;
        if (type === "range") return "slider";
        if (type === "number") return "spinbutton";
        return type === "hidden" ? null : "textbox";
      }
      case "textarea":
        return "textbox";
      case "select":
        return el.multiple || el.size > 1 ? "listbox" : "combobox";
      case "option":
        return "option";
      case "ul":
      case "ol":
        return "list";
      case "li":
        return "listitem";
      case "nav":
        return "navigation";
      case "main":
        return "main";
      case "aside":
        return "complementary";
      case "form":
        return "form";
      case "dialog":
        return "dialog";
      case "table":
        return "table";
      case "tr":
        return "row";
      case "td":
        return "cell";
      case "th":
        return "columnheader";
      case "dt":
        return "term";
      case "dd":
        return "definition";
      case "p":
        return "paragraph";
      case "img":
        return el.getAttribute("alt") === "" ? "presentation" : "img";
      case "section":
        return el.hasAttribute("aria-label") || el.hasAttribute("aria-labelledby") ? "region" : null;
      case "header":
        return el.parentElement?.closest(SECTIONING) ? null : "banner";
      case "footer":
        return el.parentElement?.closest(SECTIONING) ? null : "contentinfo";
      default:
        return null;
    }
  }

  // Text as a name is computed from it: hidden parts left out, block parts apart.
  function textOf(node, root) {
    if (node.nodeType === Node.TEXT_NODE) return node.data;
    if (node.nodeType !== Node.ELEMENT_NODE) return "";
    if (node !== root && (node.getAttribute("aria-hidden") === "true" || node.hidden)) return "";
    if (["script", "style", "template"].includes(node.localName)) return "";
    if (node.localName === "img") return node.getAttribute("alt") || "";
    if (node !== root && node.hasAttribute("aria-label")) return ` ${node.getAttribute("aria-label")} `;
    let out = "";
    for (const child of node.childNodes) {
      const part = textOf(child, root);
      const block = child.nodeType === Node.ELEMENT_NODE && !getComputedStyle(child).display.startsWith("inline");
      out += block ? ` ${part} ` : part;
    }
    return out;
  }

  function nameOf(el) {
    const labelledBy = el.getAttribute("aria-labelledby");
    if (labelledBy) {
      const text = labelledBy
        .split(/\s+/)
        .map((id) => document.getElementById(id))
        .filter(Boolean)
        .map((ref) => textOf(ref, ref))
        .join(" ");
      if (norm(text)) return norm(text);
    }
    const label = el.getAttribute("aria-label");
    if (label && norm(label)) return norm(label);
    if (el.labels && el.labels.length > 0) return norm([...el.labels].map((l) => textOf(l, l)).join(" "));
    if (el.localName === "img") return norm(el.getAttribute("alt") || "");
    if (NAME_FROM_CONTENT.has(roleOf(el))) return norm(textOf(el, el));
    return norm(el.getAttribute("title") || "");
  }

  // Out of view for a person: not rendered, or hidden from assistive technology
  // (a modal dialog hides the rest of the page that way).
  function hidden(el) {
    if (el.closest("[hidden], [aria-hidden=true], [inert]")) return true;
    if (el.getClientRects().length === 0 && getComputedStyle(el).display !== "contents") return true;
    return getComputedStyle(el).visibility === "hidden";
  }

  function matches(value, wanted) {
    if (wanted === undefined) return true;
    if (wanted !== null && typeof wanted === "object" && "regex" in wanted) return new RegExp(wanted.regex, wanted.flags).test(value);
    return value === wanted;
  }

  const ownText = (el) =>
    norm(
      [...el.childNodes]
        .filter((n) => n.nodeType === Node.TEXT_NODE)
        .map((n) => n.data)
        .join(""),
    );
  const disabled = (el) => el.disabled === true || el.getAttribute("aria-disabled") === "true" || !!el.closest("fieldset[disabled]");
  const flag = (el, attribute) => el.getAttribute(attribute) ?? "false";

  /** Elements inside `scope` that answer `query`, in document order. */
  function all(query, scope) {
    let candidates;
    if (query.label !== undefined) {
      candidates = [...scope.querySelectorAll(CONTROLS)].filter((el) => matches(nameOf(el), query.label));
    } else if (query.text !== undefined) {
      candidates = [...scope.querySelectorAll("*")].filter((el) => matches(ownText(el), query.text));
    } else {
      candidates = [...scope.querySelectorAll("*")].filter(
        (el) => matches(roleOf(el) ?? "", query.role) && matches(nameOf(el), query.name),
      );
    }
    return candidates.filter((el) => {
      if (!query.hidden && hidden(el)) return false;
      if (query.level !== undefined && el.localName !== `h${query.level}`) return false;
      if (query.disabled !== undefined && disabled(el) !== query.disabled) return false;
      if (query.pressed !== undefined && flag(el, "aria-pressed") !== String(query.pressed)) return false;
      if (query.selected !== undefined && flag(el, "aria-selected") !== String(query.selected)) return false;
      if (query.expanded !== undefined && flag(el, "aria-expanded") !== String(query.expanded)) return false;
      if (query.invalid !== undefined && (flag(el, "aria-invalid") === "true") !== query.invalid) return false;
      return true;
    });
  }

  /**
   * A chain of queries, each inside the matches of the one before; a query
   * with `nth` keeps only that match (from 0; negative from the end).
   */
  function resolve(chain) {
    let scopes = [document];
    for (const query of chain) {
      const found = new Set();
      for (const scope of scopes) for (const el of all(query, scope)) found.add(el);
      let matched = [...found].sort((a, b) => (a.compareDocumentPosition(b) & Node.DOCUMENT_POSITION_FOLLOWING ? -1 : 1));
      if (query.nth !== undefined) matched = matched.at(query.nth) ? [matched.at(query.nth)] : [];
      scopes = matched;
    }
    return chain.length > 0 ? scopes : [];
  }

  return { all, resolve, nameOf, roleOf, hidden, norm };
}

/** A script with the page queries in scope as `vk`. */
export const inPage = (body) => `const vk = (${pageQueries.toString()})();\n${body}`;

const serial = (value) => (value instanceof RegExp ? { regex: value.source, flags: value.flags } : value);
const serialQuery = (query) => Object.fromEntries(Object.entries(query).map(([key, value]) => [key, serial(value)]));

function describeQuery(query) {
  const shown = (value) => (value instanceof RegExp ? String(value) : JSON.stringify(value));
  let text;
  if (query.label !== undefined) text = `field labelled ${shown(query.label)}`;
  else if (query.text !== undefined) text = `text ${shown(query.text)}`;
  else text = query.name === undefined ? String(query.role) : `${query.role} ${shown(query.name)}`;
  const states = ["disabled", "pressed", "selected", "expanded", "invalid"].filter((key) => query[key] !== undefined);
  if (states.length > 0) text += ` (${states.map((key) => `${key}: ${query[key]}`).join(", ")})`;
  return query.nth === undefined ? text : `${text} #${query.nth + 1}`;
}

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/** A pattern for names that start with `text`. */
export const startingWith = (text) => new RegExp(`^${text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&")}`);
/** A pattern for names that contain `text`. */
export const containing = (text) => new RegExp(text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&"));

/**
 * A description of where something is on the screen, resolved afresh every
 * time it is used, so it survives the page redrawing the element.
 */
export class Locator {
  constructor(driver, chain = []) {
    this.driver = driver;
    this.chain = chain;
  }

  /** Something inside this one (inside any of its matches). */
  get(query) {
    return new Locator(this.driver, [...this.chain, query]);
  }
  role(role, name, states = {}) {
    return this.get({ role, ...(name === undefined ? {} : { name }), ...states });
  }
  button(name, states) {
    return this.role("button", name, states);
  }
  heading(name, states) {
    return this.role("heading", name, states);
  }
  dialog(name) {
    return this.role("dialog", name);
  }
  field(label, states = {}) {
    return this.get({ label, ...states });
  }
  text(text) {
    return this.get({ text });
  }
  /** The n-th (from 0; negative from the end) of the last query's matches. */
  nth(index) {
    const last = this.chain.at(-1);
    return new Locator(this.driver, [...this.chain.slice(0, -1), { ...last, nth: index }]);
  }
  first() {
    return this.nth(0);
  }
  last() {
    return this.nth(-1);
  }

  describe() {
    return this.chain.map(describeQuery).reverse().join(" in ");
  }

  /** Every current match (of the last query), as elements. */
  async elements() {
    return this.driver.executeScript(inPage("return vk.resolve(arguments[0]);"), this.chain.map(serialQuery));
  }
  async count() {
    return (await this.elements()).length;
  }
  async exists() {
    return (await this.count()) > 0;
  }

  /** Waits for the first match and answers it. */
  async element({ timeoutMs = 10000 } = {}) {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      const found = await this.elements().catch((error) => {
        // The page may be busy with a host event for a moment; keep asking.
        if (Date.now() > deadline) throw error;
        return [];
      });
      if (found.length > 0) return found[0];
      if (Date.now() > deadline) await this.#giveUp(`no ${this.describe()}`);
      await pause(100);
    }
  }
  async waitFor(options) {
    await this.element(options);
    return this;
  }
  async waitGone({ timeoutMs = 10000 } = {}) {
    const deadline = Date.now() + timeoutMs;
    while ((await this.count().catch(() => 1)) > 0) {
      if (Date.now() > deadline) await this.#giveUp(`still showing ${this.describe()}`);
      await pause(100);
    }
  }

  async click(options) {
    await clickElement(this.driver, await this.element(options));
  }
  /** Replaces a field's text the way typing does. */
  async fill(text, options) {
    await replaceFieldText(await this.element(options), text);
  }
  /** Types into the field without clearing it (a scanner's keystrokes). */
  async type(...keys) {
    await (await this.element()).sendKeys(...keys);
  }
  /** A native select's choice by the option's visible text. */
  async choose(optionText) {
    await setSelect(this.driver, await this.element(), { text: optionText });
  }
  /** A date field's day (YYYY-MM-DD), set the way the platform's date picker reports a choice: typing depends on the locale. */
  async pickDate(day) {
    await this.driver.executeScript(
      `const [input, day] = arguments;
       Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, day);
       input.dispatchEvent(new Event('input', { bubbles: true }));
       input.dispatchEvent(new Event('change', { bubbles: true }));`,
      await this.element(),
      day,
    );
  }
  /** A native select's choice by the option's value. */
  async chooseValue(value) {
    await setSelect(this.driver, await this.element(), { value });
  }
  async value() {
    return this.driver.executeScript("return arguments[0].value", await this.element());
  }
  /** The rendered text a person reads. */
  async readText(options) {
    return this.driver.executeScript("return arguments[0].innerText", await this.element(options));
  }
  async name() {
    return this.driver.executeScript(inPage("return vk.nameOf(arguments[0]);"), await this.element());
  }
  /** Accessible names of every current match. */
  async names() {
    return this.driver.executeScript(inPage("return vk.resolve(arguments[0]).map(vk.nameOf);"), this.chain.map(serialQuery));
  }
  /**
   * Runs `body` in the page with `found` (the current matches), `vk` (the
   * page queries) and `args`; answers what it returns.
   */
  async evaluate(body, ...args) {
    return this.driver.executeScript(
      inPage(`const found = vk.resolve(arguments[0]); const args = [...arguments].slice(1);\n${body}`),
      this.chain.map(serialQuery),
      ...args,
    );
  }
  async attribute(name) {
    return (await this.element()).getAttribute(name);
  }

  /** Whether the rendered text inside this one includes `text` (a string or RegExp). */
  async shows(text) {
    const found = await this.elements().catch(() => []);
    if (found.length === 0) return false;
    const content = await this.driver.executeScript("return arguments[0].innerText", found[0]);
    return text instanceof RegExp ? text.test(content) : content.includes(text);
  }
  async waitForText(text, { timeoutMs = 10000 } = {}) {
    const deadline = Date.now() + timeoutMs;
    while (!(await this.shows(text))) {
      if (Date.now() > deadline)
        await this.#giveUp(`no text ${text instanceof RegExp ? text : JSON.stringify(text)} in ${this.describe()}`);
      await pause(100);
    }
  }

  async #giveUp(what) {
    // What the window showed when the wait gave up, for whoever reads the failure.
    const shot = await saveScreenshot(this.driver, `timeout-${Date.now()}`).catch(() => null);
    throw new Error(`timed out: ${what}${shot ? ` (window: ${shot})` : ""}`);
  }
}

/** The whole window. */
export const screen = (driver) => {
  const root = new Locator(driver);
  // The document itself, for text checks over everything shown.
  root.shows = async (text) => {
    const content = await driver.executeScript("return document.body.innerText");
    return text instanceof RegExp ? text.test(content) : content.includes(text);
  };
  root.waitForText = async (text, { timeoutMs = 10000 } = {}) => {
    const deadline = Date.now() + timeoutMs;
    while (!(await root.shows(text).catch(() => false))) {
      if (Date.now() > deadline) {
        const shot = await saveScreenshot(driver, `timeout-${Date.now()}`).catch(() => null);
        throw new Error(
          `timed out: no text ${text instanceof RegExp ? text : JSON.stringify(text)} on the screen${shot ? ` (window: ${shot})` : ""}`,
        );
      }
      await pause(100);
    }
  };
  return root;
};

/** Waits until `check` answers something truthy; answers it. */
export async function until(driver, check, what, { timeoutMs = 10000 } = {}) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await check().catch((error) => {
      if (Date.now() > deadline) throw error;
      return undefined;
    });
    if (value) return value;
    if (Date.now() > deadline) {
      const shot = await saveScreenshot(driver, `timeout-${Date.now()}`).catch(() => null);
      throw new Error(`timed out: ${what}${shot ? ` (window: ${shot})` : ""}`);
    }
    await pause(100);
  }
}

/** Closes the notices the bell announced, as a person would when one covers what they need. */
export async function dismissNotices(driver) {
  const notices = screen(driver)
    .role("region", "Avisos de VESKAR")
    .button(/^Cerrar aviso/);
  for (const button of await notices.elements()) await button.click().catch(() => undefined);
  await notices.waitGone();
}

/** Clicks an element scrolled into view (the driver does not scroll nested scroll areas); a notice lying over it is closed first. */
export async function clickElement(driver, element) {
  // Notices arrive one after another, and one may slide in over the target meanwhile.
  for (let attempt = 1; ; attempt += 1) {
    await driver.executeScript("arguments[0].scrollIntoView({ block: 'center', inline: 'nearest' })", element);
    try {
      await element.click();
      return;
    } catch (error) {
      if (error?.name !== "ElementClickInterceptedError") throw error;
      if (attempt === 3) {
        // The driver does not say what lay over the target; the page does.
        const over = await driver.executeScript(
          `const r = arguments[0].getBoundingClientRect();
           const top = document.elementFromPoint(r.x + r.width / 2, r.y + r.height / 2);
           return top ? top.outerHTML.slice(0, 200) : "nothing";`,
          element,
        );
        throw new Error(`the click on ${await element.getTagName()} was intercepted by ${over}`, { cause: error });
      }
      await dismissNotices(driver);
    }
  }
}

/** Selects all of a field's text and types over it. WebKit's driver drops keys typed in the same call after a chord. */
export async function replaceFieldText(field, text) {
  await clickElement(field.getDriver(), field);
  await field.sendKeys("\uE009a\uE000");
  await field.sendKeys(text);
}

// A native select's list is drawn by the platform, out of the driver's reach;
// the choice is made the way the list reports it to the page. Options often
// arrive with a list still loading, so the choice waits for its option.
async function setSelect(driver, select, wanted, timeoutMs = 10000) {
  const deadline = Date.now() + timeoutMs;
  let chosen = await chooseOption(driver, select, wanted);
  while (chosen !== true && Date.now() < deadline) {
    await pause(100);
    chosen = await chooseOption(driver, select, wanted);
  }
  assert.equal(chosen, true, `no option ${JSON.stringify(wanted)} among ${JSON.stringify(chosen)}`);
}

function chooseOption(driver, select, wanted) {
  return driver.executeScript(
    `const [select, wanted] = arguments;
     const option = [...select.options].find((o) => (wanted.text !== undefined ? o.textContent.trim() === wanted.text : o.value === wanted.value));
     if (!option) return [...select.options].map((o) => o.textContent.trim());
     const setter = Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value').set;
     setter.call(select, option.value);
     select.dispatchEvent(new Event('change', { bubbles: true }));
     return true;`,
    select,
    wanted,
  );
}

/** Accepts the window's confirm question that an action just asked. */
export async function acceptQuestion(driver) {
  const question = await driver.wait(
    () =>
      driver
        .switchTo()
        .alert()
        .catch(() => null),
    10000,
  );
  await question.accept();
}
