import { base64ToBytes, bytesToBase64 } from "./base64";

describe("base64 of bytes", () => {
  // Every remainder of three (padding "==", "=" and none) and every byte value.
  it.each([0, 1, 2, 3, 4, 5, 256, 257, 258])("matches the standard encoding and reads back for %i bytes", (length) => {
    const bytes = Uint8Array.from({ length }, (_, i) => (i * 151 + 7) & 255);
    const text = bytesToBase64(bytes);
    expect(text).toBe(Buffer.from(bytes).toString("base64"));
    expect([...base64ToBytes(text)]).toEqual([...bytes]);
  });
});
