// "Escanear código": reads a label with the camera and runs it through the
// same scan steps as the search field.
import { RotateCcw } from "lucide-react";
import { useCallback, useEffect, useRef, useState } from "react";
import { Button, Dialog, Spinner } from "../../kit";
import { createFrameReader } from "./barcodeDetection";
import { CAMERA_TEXT, CameraSession, cameraConstraints, type CameraPhase } from "./cameraSession";
import type { ScanResult } from "./scanChain";

export interface CameraScanDialogProps {
  open: boolean;
  onOpenChange(open: boolean): void;
  /** The screen's answer to a read (the sale screen's scan steps, or another screen's lookup); its message is shown. */
  scan(code: string): Promise<Pick<ScanResult, "message">>;
}

function phaseText(phase: CameraPhase): string {
  switch (phase.kind) {
    case "preparing":
      return CAMERA_TEXT.preparing;
    case "aiming":
      return CAMERA_TEXT.aiming;
    case "searching":
      return CAMERA_TEXT.searching;
    case "result":
      return phase.message;
    case "unavailable":
      return CAMERA_TEXT.unavailable;
  }
}

function openCamera(): Promise<MediaStream> {
  const media = typeof navigator === "undefined" ? undefined : navigator.mediaDevices;
  if (!media?.getUserMedia) return Promise.reject(new Error("Sin cámara"));
  return media.getUserMedia(cameraConstraints);
}

export function CameraScanDialog({ open, onOpenChange, scan }: CameraScanDialogProps) {
  const [phase, setPhase] = useState<CameraPhase>({ kind: "preparing" });
  const [round, setRound] = useState(0);
  const videoRef = useRef<HTMLVideoElement | null>(null);
  const streamRef = useRef<MediaStream | null>(null);
  const scanRef = useRef(scan);
  scanRef.current = scan;

  // The video element mounts with the dialog's portal, possibly after the
  // camera answered: whichever comes second connects the two.
  const attachVideo = useCallback((video: HTMLVideoElement | null) => {
    videoRef.current = video;
    if (video) video.srcObject = streamRef.current;
  }, []);

  useEffect(() => {
    if (!open) return;
    let current = true;
    const session = new CameraSession({
      prepareReader: async () => {
        const read = await createFrameReader();
        return read && (() => (videoRef.current ? read(videoRef.current) : Promise.resolve([])));
      },
      openCamera,
      showStream: (stream) => {
        streamRef.current = stream;
        if (videoRef.current) videoRef.current.srcObject = stream;
      },
      scan: (code) => scanRef.current(code),
      onPhase: (next) => {
        if (current) setPhase(next);
      },
    });
    void session.start();
    return () => {
      current = false;
      session.stop();
    };
  }, [open, round]);

  // A hidden page must not keep the camera on.
  useEffect(() => {
    if (!open) return;
    const onVisibility = () => {
      if (document.hidden) onOpenChange(false);
    };
    document.addEventListener("visibilitychange", onVisibility);
    return () => document.removeEventListener("visibilitychange", onVisibility);
  }, [open, onOpenChange]);

  const live = phase.kind === "preparing" || phase.kind === "aiming";
  return (
    <Dialog
      open={open}
      onOpenChange={onOpenChange}
      title="Escanear código"
      description="Lee una etiqueta para encontrar el producto."
      size="md"
      footer={
        <>
          <Button onClick={() => onOpenChange(false)}>Volver a escribir código</Button>
          {phase.kind === "result" ? (
            <Button variant="primary" icon={<RotateCcw />} onClick={() => setRound((n) => n + 1)}>
              Escanear otro código
            </Button>
          ) : null}
        </>
      }
    >
      <div className="vk-camera">
        {live ? <video ref={attachVideo} className="vk-camera__video" autoPlay muted playsInline aria-hidden="true" /> : null}
        <p className="vk-camera__status" role="status">
          {phase.kind === "preparing" || phase.kind === "searching" ? <Spinner size="sm" /> : null}
          <span>{phaseText(phase)}</span>
        </p>
      </div>
    </Dialog>
  );
}
