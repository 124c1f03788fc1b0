import { act, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { createRef } from "react";
import type { PosLookupQuery } from "../../core/api/counter";
import { setHostTransport } from "../../core/host";
import type { PosLookupItem } from "../../core/records/counter";
import type { ProductSearchHandle } from "../sale/saleContracts";
import { ProductSearch, type ProductSearchApi, type ProductSearchProps } from "./ProductSearch";
import { lookupRow } from "./searchFixtures";

const ORG = "00000000-0000-4000-8000-000000000001";
const scope = { branchId: "b-1", warehouseId: "w-1", priceListId: "p-1" };

function setup(answer: (query: PosLookupQuery) => PosLookupItem[], extra: Partial<ProductSearchProps> = {}) {
  const queries: PosLookupQuery[] = [];
  const apiClient: ProductSearchApi = {
    lookupPos: vi.fn(async (_org: string, query: PosLookupQuery = {}) => {
      queries.push(query);
      return { data: answer(query) };
    }),
  };
  const onAdd = vi.fn<ProductSearchProps["onAdd"]>(() => null);
  const inFlight: number[] = [];
  const onCreateProduct = vi.fn();
  const handle = createRef<ProductSearchHandle>();
  render(
    <ProductSearch
      ref={handle}
      apiClient={apiClient}
      organizationId={ORG}
      {...scope}
      onAdd={onAdd}
      onInFlightChange={(count) => inFlight.push(count)}
      canCreateProduct
      onCreateProduct={onCreateProduct}
      {...extra}
    />,
  );
  return { queries, onAdd, inFlight, onCreateProduct, handle, field: screen.getByLabelText("Buscar o escanear producto") };
}

const coffee = lookupRow({ productName: "Café molido", variantName: "500 g", code: "7501234567893", exactCodeMatch: true });
const beans = lookupRow({ productName: "Café en grano", variantName: "1 kg", code: "7501000000001", isFavorite: true });

describe("the product search", () => {
  it("loads results and favorites for the empty text, then adds a clicked card and clears the text", async () => {
    const { queries, onAdd, field } = setup((q) => (q.favorites ? [beans] : q.query === "" ? [coffee] : [coffee, beans]));
    await screen.findByRole("heading", { name: "Favoritos" });
    expect(queries).toEqual([
      { ...scope, query: "", favorites: false, limit: 24 },
      { ...scope, query: "", favorites: true, limit: 24 },
    ]);

    const user = userEvent.setup();
    await user.type(field, "caf");
    await waitFor(() => expect(queries.some((q) => q.query === "caf")).toBe(true));
    const results = screen.getByRole("heading", { name: "Resultados" }).parentElement!;
    const card = await within(results).findByRole("button", { name: /Café en grano/ });
    expect(card.textContent).toBe("Café en grano1 kg · 7501000000001$89.50Stock 12");
    // No photo: a compact card without an empty picture box.
    expect(within(card).queryByRole("img")).toBeNull();
    expect(card.className).toContain("vk-search__card--compact");
    await user.click(card);
    expect(onAdd).toHaveBeenCalledWith(beans, "click");
    expect(field).toHaveProperty("value", "");
    expect(document.activeElement).toBe(field);
  });

  it("shows the empty state without results, and no favorites heading without favorites", async () => {
    setup((q) => (q.favorites ? [] : q.query === "" ? [] : [coffee]));
    expect(await screen.findByRole("heading", { name: "Busca un producto" })).toBeTruthy();
    expect(screen.getByText("Escribe un nombre o escanea un código y presiona Enter.")).toBeTruthy();
    expect(screen.queryByRole("heading", { name: "Favoritos" })).toBeNull();
  });

  it("scans a code typed by a keyboard scanner: one addition, feedback, focus back, nothing left in flight", async () => {
    const { onAdd, inFlight, field, queries } = setup((q) => (q.query === "7501234567893" ? [coffee] : []));
    const user = userEvent.setup();
    await user.type(field, "7501234567893{Enter}");
    expect(await screen.findByText("Producto encontrado ✓ · Café molido · 500 g")).toBeTruthy();
    expect(onAdd).toHaveBeenCalledWith(coffee, "scan");
    expect(queries.filter((q) => q.query === "7501234567893")).toEqual([{ ...scope, query: "7501234567893", favorites: false, limit: 24 }]);
    expect(inFlight).toEqual([1, 0]);
    expect(field).toHaveProperty("value", "");
    expect(document.activeElement).toBe(field);
  });

  it("keeps partial results of a scan on screen (the emptied text does not search again)", async () => {
    const { onAdd, field, queries } = setup((q) => (q.query === "cafe" ? [beans] : []));
    const user = userEvent.setup();
    await user.type(field, "cafe{Enter}");
    await screen.findByRole("button", { name: /Café en grano/ });
    const before = queries.length;
    await act(() => new Promise((done) => setTimeout(done, 400)));
    expect(queries.length).toBe(before);
    expect(screen.getByRole("button", { name: /Café en grano/ })).toBeTruthy();
    expect(onAdd).not.toHaveBeenCalled();
  });

  it("an unknown code offers to search again or to create the product", async () => {
    const { onCreateProduct, field } = setup(() => []);
    const user = userEvent.setup();
    await user.type(field, "999{Enter}");
    const alert = await screen.findByRole("alert");
    expect(alert.textContent).toContain("No encontramos este código.");
    await user.click(within(alert).getByRole("button", { name: "Crear producto" }));
    expect(onCreateProduct).toHaveBeenCalled();
    await user.click(within(alert).getByRole("button", { name: "Buscar producto" }));
    expect(screen.queryByRole("alert")).toBeNull();
    expect(document.activeElement).toBe(field);
  });

  it("refresh() rejects when the favorites cannot be loaded", async () => {
    const { handle } = setup((q) => {
      if (q.favorites) throw new TypeError("Failed to fetch");
      return [coffee];
    });
    await expect(handle.current!.refresh()).rejects.toThrow("Failed to fetch");
  });
});

describe("the camera dialog", () => {
  const track = { stop: vi.fn() };
  const original = Object.getOwnPropertyDescriptor(navigator, "mediaDevices");

  beforeEach(() => {
    track.stop.mockClear();
    HTMLMediaElement.prototype.play = vi.fn(async () => undefined);
  });
  afterEach(() => {
    vi.unstubAllGlobals();
    if (original) Object.defineProperty(navigator, "mediaDevices", original);
    else Reflect.deleteProperty(navigator, "mediaDevices");
  });

  function withCamera(getUserMedia: (constraints: MediaStreamConstraints) => Promise<MediaStream>) {
    Object.defineProperty(navigator, "mediaDevices", { configurable: true, value: { getUserMedia } });
  }

  it('falls back to typing without a camera and closes with "Volver a escribir código"', async () => {
    Reflect.deleteProperty(navigator, "mediaDevices");
    const { field } = setup(() => []);
    const user = userEvent.setup();
    await user.click(screen.getByRole("button", { name: "Escanear código" }));
    const dialog = await screen.findByRole("dialog", { name: "Escanear código" });
    expect(await within(dialog).findByText("No pudimos usar la cámara. Puedes escribir el código o usar un lector.")).toBeTruthy();
    await user.click(within(dialog).getByRole("button", { name: "Volver a escribir código" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    expect(document.activeElement).toBe(field);
  });

  it("reads a code, stops the camera, shows the result, and a new session accepts the same code at once", async () => {
    const getUserMedia = vi.fn(async () => ({ getTracks: () => [track] }) as unknown as MediaStream);
    withCamera(getUserMedia);
    const supported = vi.fn(async () => ["ean_13", "qr_code", "code_128"]);
    const formatsAsked: string[][] = [];
    vi.stubGlobal(
      "BarcodeDetector",
      Object.assign(
        class {
          constructor(options: { formats: string[] }) {
            formatsAsked.push(options.formats);
          }
          detect = async () => [{ rawValue: "7501234567893" }, { rawValue: "7501234567893" }];
        },
        { getSupportedFormats: supported },
      ),
    );
    const { onAdd } = setup((q) => (q.query === "7501234567893" ? [coffee] : []));
    const user = userEvent.setup();
    await user.click(screen.getByRole("button", { name: "Escanear código" }));
    const dialog = await screen.findByRole("dialog", { name: "Escanear código" });
    expect(await within(dialog).findByText("Producto encontrado ✓ · Café molido · 500 g")).toBeTruthy();
    expect(getUserMedia).toHaveBeenCalledWith({
      audio: false,
      video: { facingMode: { ideal: "environment" }, width: { ideal: 1280 }, height: { ideal: 720 } },
    });
    expect(formatsAsked[0]).toEqual(["ean_13", "code_128"]);
    expect(track.stop).toHaveBeenCalled();
    expect(onAdd).toHaveBeenCalledTimes(1);

    await user.click(within(dialog).getByRole("button", { name: "Escanear otro código" }));
    await waitFor(() => expect(onAdd).toHaveBeenCalledTimes(2));
    expect(getUserMedia).toHaveBeenCalledTimes(2);
  });

  it("inside the host sends grey frames to barcode_decode_frame and scans a code once two frames read it", async () => {
    withCamera(async () => ({ getTracks: () => [track] }) as unknown as MediaStream);
    // A small camera picture (the frame test stays quick) and a canvas that hands back plain RGBA.
    vi.spyOn(HTMLVideoElement.prototype, "videoWidth", "get").mockReturnValue(640);
    vi.spyOn(HTMLVideoElement.prototype, "videoHeight", "get").mockReturnValue(360);
    const context = {
      drawImage: vi.fn(),
      getImageData: (_x: number, _y: number, w: number, h: number) => ({ data: new Uint8ClampedArray(w * h * 4) }),
    };
    vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockReturnValue(context as unknown as CanvasRenderingContext2D);
    const frames: Array<{ width: unknown; height: unknown; pixels: number }> = [];
    // The host reads nothing in the first frame, then a misread, then the code twice.
    const answers = [[], [{ text: "7501234567898", format: "ean_13" }], [{ text: "7501234567893", format: "ean_13" }]];
    setHostTransport(async (cmd, args) => {
      if (cmd !== "barcode_decode_frame") throw new Error(`Command ${cmd} not found`);
      frames.push({ width: args.width, height: args.height, pixels: String(args.pixels).length });
      return answers[Math.min(frames.length - 1, answers.length - 1)];
    });
    try {
      const { onAdd, queries } = setup((q) => (q.query === "7501234567893" ? [coffee] : []));
      await userEvent.setup().click(screen.getByRole("button", { name: "Escanear código" }));
      const dialog = await screen.findByRole("dialog", { name: "Escanear código" });
      expect(await within(dialog).findByText("Producto encontrado ✓ · Café molido · 500 g", {}, { timeout: 3000 })).toBeTruthy();
      expect(frames).toHaveLength(4);
      expect(frames[0]).toEqual({ width: 640, height: 360, pixels: 640 * 360 });
      expect(onAdd).toHaveBeenCalledTimes(1);
      expect(queries.some((q) => q.query === "7501234567898")).toBe(false);
      expect(track.stop).toHaveBeenCalled();
    } finally {
      setHostTransport(null);
      vi.restoreAllMocks();
    }
  });

  it("closes and turns the camera off when the sale screen is left", async () => {
    withCamera(async () => ({ getTracks: () => [track] }) as unknown as MediaStream);
    vi.stubGlobal(
      "BarcodeDetector",
      Object.assign(
        class {
          detect = async () => [];
        },
        { getSupportedFormats: async () => ["ean_13"] },
      ),
    );
    const props = {
      ...scope,
      apiClient: { lookupPos: async () => ({ data: [] }) },
      organizationId: ORG,
      onAdd: () => null,
      onInFlightChange: () => undefined,
      canCreateProduct: false,
      onCreateProduct: () => undefined,
    };
    const { rerender } = render(<ProductSearch {...props} active />);
    await userEvent.setup().click(screen.getByRole("button", { name: "Escanear código" }));
    await screen.findByText("Apunta al código de barras de la etiqueta.");
    rerender(<ProductSearch {...props} active={false} />);
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    expect(track.stop).toHaveBeenCalled();
  });
});
