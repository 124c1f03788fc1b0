import { membership } from "../../test/sessionFakes";
import {
  forgetChoice,
  hasRememberedChoice,
  initialChoice,
  NO_CHOICE,
  readRememberedChoice,
  rememberChoice,
  slugFromPath,
  workspaceKey,
  workspacePath,
} from "./workspace";

const rosa = membership("abarrotes-rosa", "Abarrotes Rosa", ["Centro", "Norte"]);
const pinos = membership("ferreteria-pinos", "Ferretería Los Pinos", ["Matriz"]);
const empty = membership("sin-sucursales", "Sin sucursales", []);
const [centro, norte] = rosa.branches;
const [matriz] = pinos.branches;
const org = (m: typeof rosa) => m.organization.id;

describe("initialChoice", () => {
  it.each([
    [
      "the address slug wins over the remembered organization",
      [rosa, pinos],
      "/app/ferreteria-pinos",
      { organizationId: org(rosa), branchId: centro!.id },
      { organizationId: org(pinos), branchId: matriz!.id },
    ],
    [
      "the slug is the first segment after /app/",
      [rosa, pinos],
      "/app/abarrotes-rosa/venta",
      NO_CHOICE,
      { organizationId: org(rosa), branchId: null },
    ],
    ["a slug of no membership chooses nothing, even with one membership", [pinos], "/app/otra", NO_CHOICE, NO_CHOICE],
    [
      "a single membership is taken, with its single branch",
      [pinos],
      "/app/",
      NO_CHOICE,
      { organizationId: org(pinos), branchId: matriz!.id },
    ],
    [
      "a single membership is taken over the remembered one",
      [rosa],
      "/",
      { organizationId: org(pinos), branchId: null },
      { organizationId: org(rosa), branchId: null },
    ],
    [
      "several memberships: the remembered organization and branch",
      [rosa, pinos],
      "/",
      { organizationId: org(rosa), branchId: norte!.id },
      { organizationId: org(rosa), branchId: norte!.id },
    ],
    ["several memberships and nothing remembered: no choice", [rosa, pinos], "/app/", NO_CHOICE, NO_CHOICE],
    [
      "a remembered organization the user no longer has: no choice",
      [rosa, empty],
      "/",
      { organizationId: org(pinos), branchId: matriz!.id },
      NO_CHOICE,
    ],
    [
      "a remembered branch of another organization is ignored",
      [rosa, pinos],
      "/",
      { organizationId: org(pinos), branchId: centro!.id },
      { organizationId: org(pinos), branchId: matriz!.id },
    ],
    [
      "a membership without branches chooses no branch",
      [empty, pinos],
      "/app/sin-sucursales",
      NO_CHOICE,
      { organizationId: org(empty), branchId: null },
    ],
  ])("%s", (_, memberships, path, remembered, expected) => {
    expect(initialChoice(memberships, path, remembered)).toEqual(expected);
  });
});

describe("remembered choice", () => {
  const userId = "u-1";
  const storageWith = (text: string | null) => ({ getItem: () => text, setItem: vi.fn(), removeItem: vi.fn() });

  it.each([
    ["absent", null, NO_CHOICE],
    ["not JSON", "{organizationId", NO_CHOICE],
    ["not an object", "42", NO_CHOICE],
    ["members of the wrong type", '{"organizationId": 7, "branchId": "b"}', { organizationId: null, branchId: "b" }],
    ["nulls", '{"organizationId": null, "branchId": null}', NO_CHOICE],
    ["both ids", '{"organizationId": "o", "branchId": "b"}', { organizationId: "o", branchId: "b" }],
  ])("reads %s", (_, text, expected) => {
    expect(readRememberedChoice(storageWith(text), userId)).toEqual(expected);
  });

  it("treats failing storage as empty and does not throw on write", () => {
    const failing = {
      getItem: () => {
        throw new Error("denied");
      },
      setItem: () => {
        throw new Error("quota");
      },
      removeItem: () => undefined,
    };
    expect(readRememberedChoice(failing, userId)).toEqual(NO_CHOICE);
    expect(() => rememberChoice(failing, userId, { organizationId: "o", branchId: null })).not.toThrow();
  });

  it("tells whether any user's choice is remembered, until sign-out forgets it", () => {
    localStorage.setItem("veskar.theme", "dark");
    expect(hasRememberedChoice(localStorage)).toBe(false);
    rememberChoice(localStorage, "user-7", { organizationId: "o", branchId: null });
    expect(hasRememberedChoice(localStorage)).toBe(true);
    forgetChoice(localStorage, "user-7");
    expect(hasRememberedChoice(localStorage)).toBe(false);
    const failing = {
      get length(): number {
        throw new Error("denied");
      },
      key: () => null,
    };
    expect(hasRememberedChoice(failing)).toBe(false);
    expect(hasRememberedChoice(null)).toBe(false);
  });

  it("writes one key per user with both members", () => {
    rememberChoice(localStorage, "user-7", { organizationId: "o", branchId: null });
    expect(workspaceKey("user-7")).toBe("veskar.workspace.user-7");
    expect(JSON.parse(localStorage.getItem("veskar.workspace.user-7") ?? "")).toEqual({ organizationId: "o", branchId: null });
  });
});

describe("address", () => {
  it.each([
    ["/app/abarrotes-rosa", "abarrotes-rosa"],
    ["/app/abarrotes-rosa/", "abarrotes-rosa"],
    ["/app/caf%C3%A9", "café"],
    ["/app/", null],
    ["/app", null],
    ["/", null],
    ["/application/x", null],
  ])("%s has the slug %s", (path, slug) => {
    expect(slugFromPath(path)).toBe(slug);
  });

  it("writes the slug of the chosen organization, or /app/ without one", () => {
    expect(workspacePath("abarrotes-rosa")).toBe("/app/abarrotes-rosa");
    expect(workspacePath(null)).toBe("/app/");
  });
});
