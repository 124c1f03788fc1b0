import { afterEach, describe, expect, it, vi } from "vitest";
import { clearPhotoCache, displayablePhoto, shownDirectly, shrunkSize } from "./photoSource";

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

describe("photos kept at the size they are shown", () => {
  it.each([
    [4000, 3000, 480, { width: 480, height: 360 }],
    [3000, 4000, 480, { width: 360, height: 480 }],
    [480, 200, 480, null],
    [300, 300, 480, null],
    [5000, 1, 480, { width: 480, height: 1 }],
  ])("%i × %i within %i: %j", (width, height, maxSide, size) => {
    expect(shrunkSize(width, height, maxSide)).toEqual(size);
  });

  it("a large photo is cached scaled down, apart from the same photo at full size; one that cannot be scaled is kept as it came", async () => {
    const fetcher = vi.fn(async () => reply());
    const small = new Blob([new Uint8Array([1, 2])], { type: "image/png" });
    const shrink = vi.fn(async () => small);
    const url = "http://127.0.0.1:3002/files/products/big.png";
    expect(await displayablePhoto(url, fetcher, 480, shrink)).toBe("data:image/png;base64,AQI=");
    expect(shrink).toHaveBeenCalledWith(expect.any(Blob), 480);
    expect(await displayablePhoto(url, fetcher, 480, shrink)).toBe("data:image/png;base64,AQI=");
    expect(await displayablePhoto(url, fetcher)).toBe("data:image/png;base64,iVBORw==");
    expect(fetcher).toHaveBeenCalledTimes(2);
    const failing = vi.fn(async () => Promise.reject(new Error("no decoder")));
    expect(await displayablePhoto("http://127.0.0.1:3002/c.png", fetcher, 480, failing)).toBe("data:image/png;base64,iVBORw==");
  });
});
