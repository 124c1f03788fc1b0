import { createFrameConfirmation } from "./frameConfirmation";

describe("the two-frame confirmation", () => {
  it.each<[string, string[][], string[][]]>([
    ["a code read in two frames in a row counts on the second", [["750"], ["750"]], [[], ["750"]]],
    ["a frame without the code in between starts over", [["750"], [], ["750"]], [[], [], []]],
    ["a misread followed by the right code waits for the right code twice", [["751"], ["750"], ["750"]], [[], [], ["750"]]],
    ["one frame holding the code twice is still one frame", [["750", "750"]], [[]]],
    [
      "two codes seen together in both frames count both, once each",
      [
        ["A", "B", "B"],
        ["B", "A"],
      ],
      [[], ["B", "A"]],
    ],
    ["spaces around a read do not make it another code", [[" 750 "], ["750"]], [[], ["750"]]],
    ["a code held in view keeps counting; the duplicate filter drops the repeats", [["750"], ["750"], ["750"]], [[], ["750"], ["750"]]],
  ])("%s", (_case, frames, confirmed) => {
    const confirm = createFrameConfirmation();
    expect(frames.map((codes) => confirm(codes))).toEqual(confirmed);
  });
});
