import * as RadixTabs from "@radix-ui/react-tabs";
import type { ReactNode } from "react";
import { cx } from "./cx";

export interface TabItem {
  value: string;
  label: ReactNode;
  content: ReactNode;
  disabled?: boolean;
}

export interface TabsProps {
  items: readonly TabItem[];
  /** Accessible name of the tab list ("Secciones del producto"). */
  label: string;
  value?: string;
  defaultValue?: string;
  onValueChange?: (value: string) => void;
  className?: string;
}

/** Tabs with arrow-key movement between tabs; Home and End jump to the ends. */
export function Tabs({ items, label, value, defaultValue, onValueChange, className }: TabsProps) {
  const initial = defaultValue ?? items.find((item) => !item.disabled)?.value;
  return (
    <RadixTabs.Root
      className={cx("vk-tabs", className)}
      value={value}
      defaultValue={value === undefined ? initial : undefined}
      onValueChange={onValueChange}
      activationMode="automatic"
    >
      <RadixTabs.List className="vk-tabs__list" aria-label={label}>
        {items.map((item) => (
          <RadixTabs.Trigger key={item.value} value={item.value} disabled={item.disabled} className="vk-tabs__tab">
            {item.label}
          </RadixTabs.Trigger>
        ))}
      </RadixTabs.List>
      {items.map((item) => (
        <RadixTabs.Content key={item.value} value={item.value} className="vk-tabs__panel">
          {item.content}
        </RadixTabs.Content>
      ))}
    </RadixTabs.Root>
  );
}
