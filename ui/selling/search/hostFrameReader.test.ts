import { frameSize, type GreyFrame } from "./frameGrab";
import { greyLevelText, hostFrameReader, type HostFrameDecoder } from "./hostFrameReader";

const video = {} as HTMLVideoElement;

describe("frames read by the host", () => {
  it.each<[string, [number, number, number], { width: number; height: number }]>([
    ["the asked 1280 × 720 goes as it is", [1280, 720, 1280], { width: 1280, height: 720 }],
    ["a larger camera is scaled down", [1920, 1080, 1280], { width: 1280, height: 720 }],
    ["a portrait camera is limited by its height", [1080, 1920, 1280], { width: 720, height: 1280 }],
    ["a small camera is never enlarged", [640, 480, 1280], { width: 640, height: 480 }],
    ["the JavaScript reader's 800 pixels", [1280, 720, 800], { width: 800, height: 450 }],
  ])("frame size: %s", (_case, [width, height, maxSide], expected) => {
    expect(frameSize(width, height, maxSide)).toEqual(expected);
  });

  it("writes each pixel as the base64 digit of its grey level in 64 steps", () => {
    // Each step is four luminance values wide: 0–3 → A, 4–7 → B, …, 252–255 → /.
    expect(greyLevelText(new Uint8ClampedArray([0, 3, 4, 127, 128, 251, 252, 255]))).toBe("AABfg+//");
    expect(greyLevelText(new Uint8ClampedArray(0))).toBe("");
  });

  it("sends one grey level per pixel with the frame's size and answers the texts read", async () => {
    const luminance = new Uint8ClampedArray([0, 127, 255, 3, 4, 5]);
    const decode = vi.fn<HostFrameDecoder>(async () => [
      { text: "01234565", format: "upc_e" },
      { text: "VK-2024", format: "code_39" },
    ]);
    const read = hostFrameReader(() => ({ luminance, width: 3, height: 2 }), decode);
    expect(await read(video)).toEqual(["01234565", "VK-2024"]);
    const [width, height, pixels] = decode.mock.calls[0] ?? [];
    expect([width, height]).toEqual([3, 2]);
    expect(pixels).toBe("Af/ABB");
  });

  it("asks nothing while the video has no picture, and passes the host's refusal on", async () => {
    const decode = vi.fn<HostFrameDecoder>(async () => []);
    expect(await hostFrameReader(() => null, decode)(video)).toEqual([]);
    expect(decode).not.toHaveBeenCalled();

    const frame: GreyFrame = { luminance: new Uint8ClampedArray(4), width: 2, height: 2 };
    const refused = hostFrameReader(
      () => frame,
      async () => {
        throw new Error("El cuadro de la cámara está vacío.");
      },
    );
    await expect(refused(video)).rejects.toThrow("El cuadro de la cámara está vacío.");
  });
});
