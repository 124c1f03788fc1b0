// "Apariencia": three pressed-state buttons for the theme preference.
import { Monitor, Moon, Sun } from "lucide-react";
import { useId } from "react";
import { cx } from "../../kit/cx";
import { THEME_OPTIONS, type ThemePreference } from "./theme";
import { useTheme } from "./ThemeProvider";
import "./appearance.css";

const ICONS: Record<ThemePreference, typeof Sun> = { light: Sun, dark: Moon, system: Monitor };

export function AppearanceSelector({ className }: { className?: string }) {
  const { preference, setPreference } = useTheme();
  const labelId = useId();
  return (
    <div className={cx("vk-appearance", className)} role="group" aria-labelledby={labelId}>
      <span className="vk-appearance__label" id={labelId}>
        Apariencia
      </span>
      <div className="vk-appearance__options">
        {THEME_OPTIONS.map(({ value, label }) => {
          const Icon = ICONS[value];
          return (
            <button
              key={value}
              type="button"
              className="vk-appearance__option"
              aria-pressed={preference === value}
              onClick={() => setPreference(value)}
            >
              <Icon aria-hidden="true" focusable="false" />
              <span>{label}</span>
            </button>
          );
        })}
      </div>
    </div>
  );
}
