import { afterEach, describe, expect, it, vi } from "vitest";
import { clearPhotoCache, displayablePhoto, shownDirectly } from "./photoSource";

afterEach(clearPhotoCache);

const png = new Uint8Array([0x89, 0x50, 0x4e, 0x47]);
const reply = () => new Response(png, { status: 200, headers: { "content-type": "image/png" } });

describe("photos the window can show", () => {
  it.each([
    ["http://127.0.0.1:3002/files/products/a.png", false],
    ["HTTP://localhost:3002/x.jpg", false],
    ["https://cdn.veskar.mx/a.png", true],
    ["data:image/png;base64,AAAA", true],
    ["blob:http://127.0.0.1/1", true],
  ])("%s shown directly: %s", (url, direct) => {
    expect(shownDirectly(url)).toBe(direct);
  });

  it("a loopback photo becomes a data: URL, fetched once", async () => {
    const fetcher = vi.fn(async () => reply());
    const url = "http://127.0.0.1:3002/files/products/a.png";
    expect(await displayablePhoto(url, fetcher)).toBe("data:image/png;base64,iVBORw==");
    expect(await displayablePhoto(url, fetcher)).toBe("data:image/png;base64,iVBORw==");
    expect(fetcher).toHaveBeenCalledTimes(1);
    expect(await displayablePhoto("https://x/a.png", fetcher)).toBe("https://x/a.png");
    expect(fetcher).toHaveBeenCalledTimes(1);
  });

  it("a failed fetch is not cached: the next showing tries again", async () => {
    const fetcher = vi.fn(async () => new Response("", { status: 404 }));
    const url = "http://127.0.0.1:3002/files/products/b.png";
    await expect(displayablePhoto(url, fetcher)).rejects.toThrow("404");
    fetcher.mockImplementation(async () => reply());
    expect(await displayablePhoto(url, fetcher)).toMatch(/^data:image\/png;base64,/);
    expect(fetcher).toHaveBeenCalledTimes(2);
  });

  it("the cache keeps the most recently used photos", async () => {
    const fetcher = vi.fn(async () => reply());
    for (let i = 0; i < 61; i += 1) await displayablePhoto(`http://127.0.0.1:3002/p${i}.png`, fetcher);
    await displayablePhoto("http://127.0.0.1:3002/p1.png", fetcher);
    expect(fetcher).toHaveBeenCalledTimes(61);
    await displayablePhoto("http://127.0.0.1:3002/p0.png", fetcher);
    expect(fetcher).toHaveBeenCalledTimes(62);
  });
});
