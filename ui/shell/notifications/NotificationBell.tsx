// The header's bell: unread badge, the drawer "Notificaciones" and the toasts
// of notices this client announces. Its failures stay inside the drawer.
import { Bell, RefreshCw, X } from "lucide-react";
import { Button, Drawer, EmptyState, IconButton, AlertLine } from "../../kit";
import { badgeText, bellLabel, kindLabel, noticeMeta } from "./bell";
import { useNotificationBell, type NewsApi } from "./useNotificationBell";

export interface NotificationBellProps {
  api: NewsApi;
  organizationId: string;
}

export function NotificationBell({ api, organizationId }: NotificationBellProps) {
  const bell = useNotificationBell(api, organizationId);
  const { feed, drawerOpen, expandedId, error, loadingOlder, toasts } = bell.state;
  const badge = badgeText(feed.unreadCount);

  return (
    <>
      <span className="vk-bell">
        <IconButton label={bellLabel(feed.unreadCount)} icon={<Bell />} onClick={bell.openDrawer} />
        {badge ? (
          <span className="vk-bell__badge" aria-hidden="true">
            {badge}
          </span>
        ) : null}
      </span>

      <Drawer
        open={drawerOpen}
        onOpenChange={(open) => (open ? bell.openDrawer() : bell.closeDrawer())}
        title="Notificaciones"
        side="right"
        size="md"
      >
        <div className="vk-news">
          <div className="vk-news__bar">
            <span className="vk-news__count">{`${feed.unreadCount} sin leer`}</span>
            <Button size="sm" variant="ghost" icon={<RefreshCw />} onClick={() => void bell.refresh()}>
              Actualizar
            </Button>
          </div>
          {error ? <AlertLine tone="warning">{error}</AlertLine> : null}
          {feed.data.length === 0 ? (
            <EmptyState icon={<Bell />} title="No hay notificaciones disponibles." headingLevel={3} />
          ) : (
            <ul className="vk-news__list">
              {feed.data.map((item) => (
                <li key={item.id} className={item.readAt === null ? "vk-news__item vk-news__item--unread" : "vk-news__item"}>
                  <p className="vk-news__meta">{noticeMeta(item)}</p>
                  <button
                    type="button"
                    className="vk-news__title"
                    aria-expanded={expandedId === item.id}
                    onClick={() => void bell.read(item)}
                  >
                    {item.title}
                  </button>
                  <p className="vk-news__text">{expandedId === item.id ? item.content : item.summary}</p>
                </li>
              ))}
            </ul>
          )}
          {feed.nextCursor ? (
            <Button block variant="secondary" disabled={loadingOlder} onClick={() => void bell.loadOlder()}>
              {loadingOlder ? "Cargando…" : "Ver anteriores"}
            </Button>
          ) : null}
        </div>
      </Drawer>

      {/* With the drawer open the notices are in view there; the toasts wait out their time unseen. */}
      <section className="vk-news-toasts" aria-live="polite" aria-label="Avisos de VESKAR">
        {(drawerOpen ? [] : toasts).map((item) => (
          <div key={item.id} className="vk-news-toast">
            <div className="vk-news-toast__body">
              <span className="vk-news-toast__kind">{kindLabel(item.kind)}</span>
              <button type="button" className="vk-news-toast__title" onClick={() => bell.openFromToast(item)}>
                {item.title}
              </button>
              <span className="vk-news-toast__summary">{item.summary}</span>
            </div>
            <IconButton
              size="sm"
              label={`Cerrar aviso ${item.title}`}
              icon={<X />}
              tooltip={false}
              onClick={() => bell.dismissToast(item.id)}
            />
          </div>
        ))}
      </section>
    </>
  );
}
