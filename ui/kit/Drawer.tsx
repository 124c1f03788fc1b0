import { cx } from "./cx";
import { DialogSurface, type DialogFrameProps } from "./Dialog";

export interface DrawerProps extends DialogFrameProps {
  side?: "left" | "right";
  size?: "sm" | "md" | "lg";
}

/** A modal side panel (the navigation drawer, record details). Same behaviour as Dialog. */
export function Drawer({ side = "right", size = "md", ...props }: DrawerProps) {
  return <DialogSurface {...props} surfaceClassName={cx("vk-drawer", `vk-drawer--${side}`, `vk-drawer--${size}`)} />;
}
