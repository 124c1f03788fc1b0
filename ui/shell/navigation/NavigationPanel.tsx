// The module buttons of the side bar and of the navigation drawer.
import { ChevronDown } from "lucide-react";
import { useId, useState } from "react";
import { MODULE_ICONS } from "./moduleIcons";
import type { ModuleEntry } from "../../core/modules/contract";
import { isKnownModule } from "../../core/modules/moduleIds";
import type { NavigationLayout } from "./modules";

export interface NavigationPanelProps {
  layout: NavigationLayout;
  active: string;
  /** Navigation is locked while an outcome is awaited. */
  locked: boolean;
  /** Direct-navigation types show the buttons disabled while locked; the others keep them enabled (and inert). */
  disableWhileLocked: boolean;
  onNavigate: (target: string) => void;
  /** Accessible name of the navigation landmark. */
  label?: string;
}

export function NavigationPanel({ layout, active, locked, disableWhileLocked, onNavigate, label = "Módulos" }: NavigationPanelProps) {
  const [moreOpen, setMoreOpen] = useState(false);
  const moreId = useId();
  const disabled = locked && disableWhileLocked;
  const activeInFurther = layout.further.some((entry) => entry.id === active);
  const showMore = moreOpen || activeInFurther;

  const item = (entry: ModuleEntry) => {
    if (!isKnownModule(entry.id)) return null;
    const Icon = MODULE_ICONS[entry.id];
    const current = entry.id === active;
    return (
      <li key={entry.id}>
        <button
          type="button"
          className="vk-nav__item"
          aria-current={current ? "page" : undefined}
          disabled={disabled}
          onClick={() => onNavigate(entry.id)}
        >
          <Icon className="vk-nav__icon" aria-hidden="true" focusable="false" />
          <span className="vk-nav__label">{entry.label}</span>
        </button>
      </li>
    );
  };

  return (
    <nav className="vk-nav" aria-label={label}>
      <ul className="vk-nav__group">
        {layout.home ? item(layout.home) : null}
        {layout.daily.map(item)}
      </ul>
      {layout.further.length > 0 ? (
        layout.furtherInMore ? (
          <div className="vk-nav__more">
            <button
              type="button"
              className="vk-nav__item vk-nav__more-toggle"
              aria-expanded={showMore}
              aria-controls={moreId}
              disabled={disabled}
              onClick={() => setMoreOpen(!showMore)}
            >
              <ChevronDown className="vk-nav__icon vk-nav__chevron" aria-hidden="true" focusable="false" />
              <span className="vk-nav__label">Más</span>
            </button>
            <ul className="vk-nav__group vk-nav__group--nested" id={moreId} hidden={!showMore}>
              {layout.further.map(item)}
            </ul>
          </div>
        ) : (
          <ul className="vk-nav__group vk-nav__group--separated">{layout.further.map(item)}</ul>
        )
      ) : null}
      <ul className="vk-nav__group vk-nav__group--secondary">{layout.secondary.map(item)}</ul>
    </nav>
  );
}
