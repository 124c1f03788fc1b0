import * as RadixMenu from "@radix-ui/react-dropdown-menu";
import { Check } from "lucide-react";
import type { ReactElement, ReactNode } from "react";
import { cx } from "./cx";

export interface MenuAction {
  kind?: "item";
  /** Stable key; defaults to the label when it is a string. */
  id?: string;
  label: ReactNode;
  onSelect: () => void;
  icon?: ReactNode;
  /** Shown as dangerous ("Cerrar sesión"). */
  danger?: boolean;
  disabled?: boolean;
  /**
   * Makes the entry a check item (role menuitemcheckbox): true marks the
   * current choice with a check, as for the appearance entries.
   */
  checked?: boolean;
}

export interface MenuSeparator {
  kind: "separator";
  id?: string;
}

export interface MenuGroupLabel {
  kind: "label";
  id?: string;
  label: ReactNode;
}

export type MenuEntry = MenuAction | MenuSeparator | MenuGroupLabel;

export interface MenuProps {
  /** The button that opens the menu; it should carry an accessible name. */
  trigger: ReactElement;
  items: readonly MenuEntry[];
  align?: "start" | "center" | "end";
  side?: "top" | "right" | "bottom" | "left";
  /** Accessible name of the menu; by default the trigger names it. */
  label?: string;
  open?: boolean;
  onOpenChange?: (open: boolean) => void;
}

function entryKey(entry: MenuEntry, index: number): string {
  if (entry.id) return entry.id;
  if (entry.kind !== "separator" && typeof entry.label === "string") return `${entry.kind ?? "item"}:${entry.label}`;
  return `${entry.kind ?? "item"}:${index}`;
}

/** A drop-down menu: arrow keys move, Enter/Space choose, Escape closes and returns focus to the trigger. */
export function Menu({ trigger, items, align = "end", side = "bottom", label, open, onOpenChange }: MenuProps) {
  // When some entries have icons, the others keep an empty slot so the texts line up.
  const iconSlot = items.some((entry) => entry.kind !== "separator" && entry.kind !== "label" && entry.icon);
  return (
    <RadixMenu.Root open={open} onOpenChange={onOpenChange} modal={false}>
      <RadixMenu.Trigger asChild>{trigger}</RadixMenu.Trigger>
      <RadixMenu.Portal>
        <RadixMenu.Content className="vk-menu" align={align} side={side} sideOffset={6} collisionPadding={8} aria-label={label}>
          {items.map((entry, index) => {
            const key = entryKey(entry, index);
            if (entry.kind === "separator") return <RadixMenu.Separator key={key} className="vk-menu__separator" />;
            if (entry.kind === "label") {
              return (
                <RadixMenu.Label key={key} className="vk-menu__label">
                  {entry.label}
                </RadixMenu.Label>
              );
            }
            const content = (
              <>
                {iconSlot ? (
                  <span className="vk-menu__icon" aria-hidden="true">
                    {entry.icon}
                  </span>
                ) : null}
                <span className="vk-menu__text">{entry.label}</span>
              </>
            );
            const common = {
              className: cx("vk-menu__item", entry.danger && "vk-menu__item--danger"),
              disabled: entry.disabled,
              onSelect: () => entry.onSelect(),
            };
            if (entry.checked !== undefined) {
              return (
                <RadixMenu.CheckboxItem key={key} {...common} checked={entry.checked}>
                  {content}
                  <RadixMenu.ItemIndicator className="vk-menu__check">
                    <Check aria-hidden="true" focusable="false" />
                  </RadixMenu.ItemIndicator>
                </RadixMenu.CheckboxItem>
              );
            }
            return (
              <RadixMenu.Item key={key} {...common}>
                {content}
              </RadixMenu.Item>
            );
          })}
        </RadixMenu.Content>
      </RadixMenu.Portal>
    </RadixMenu.Root>
  );
}
