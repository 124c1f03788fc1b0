// "Opciones de usuario": appearance, help, Google linking and sign-out.
import { ChevronDown, CircleHelp, Link as LinkIcon, LogOut, Monitor, Moon, Sun } from "lucide-react";
import { Menu, type MenuEntry } from "../kit";
import { THEME_OPTIONS, type ThemePreference } from "./theme/theme";
import { useTheme } from "./theme/ThemeProvider";
import type { Runtime } from "../core/modules/contract";
import { runtimeSubtitle, userInitials } from "./shellState";

const THEME_ICONS: Record<ThemePreference, typeof Sun> = { light: Sun, dark: Moon, system: Monitor };

export interface UserMenuProps {
  displayName: string;
  runtime: Runtime;
  onHelp: () => void;
  /** Present when the runtime can link a Google account. */
  onLinkGoogle?: () => void;
  onSignOut: () => void;
}

export function UserMenu({ displayName, runtime, onHelp, onLinkGoogle, onSignOut }: UserMenuProps) {
  const { preference, setPreference } = useTheme();
  const appearance: MenuEntry[] = THEME_OPTIONS.map((choice) => {
    const Icon = THEME_ICONS[choice.value];
    return {
      id: `theme-${choice.value}`,
      label: `Apariencia · ${choice.label}${choice.value === preference ? " ✓" : ""}`,
      icon: <Icon />,
      onSelect: () => setPreference(choice.value),
    };
  });
  const items: MenuEntry[] = [
    ...appearance,
    { kind: "separator", id: "after-theme" },
    { id: "help", label: "Ayuda y tutoriales", icon: <CircleHelp />, onSelect: onHelp },
    ...(onLinkGoogle ? [{ id: "google", label: "Vincular cuenta de Google", icon: <LinkIcon />, onSelect: onLinkGoogle }] : []),
    { kind: "separator", id: "before-exit" },
    { id: "sign-out", label: "Cerrar sesión", icon: <LogOut />, danger: true, onSelect: onSignOut },
  ];
  const initials = userInitials(displayName);
  return (
    <Menu
      label="Opciones de usuario"
      items={items}
      trigger={
        <button type="button" className="vk-user" aria-label="Opciones de usuario">
          <span className="vk-user__avatar" aria-hidden="true">
            {initials}
          </span>
          <span className="vk-user__text">
            <span className="vk-user__name">{displayName}</span>
            <span className="vk-user__subtitle">{runtimeSubtitle(runtime)}</span>
          </span>
          <ChevronDown className="vk-user__chevron" aria-hidden="true" focusable="false" />
        </button>
      }
    />
  );
}
