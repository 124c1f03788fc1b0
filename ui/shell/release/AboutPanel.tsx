// "Acerca de VESKAR": the running version, the release channel and the check
// for a newer release announced on the public site.
import { Download, ExternalLink, RefreshCw } from "lucide-react";
import { useCallback, useEffect, useReducer, useRef } from "react";
import { Button, Card, Select, Spinner } from "../../kit";
import { aboutReducer, initialAbout, integrityText, shownUpdate, siteLink, statusLine, versionLine } from "./aboutRelease";
import type { DesktopReleaseChecker, ReleaseChannel } from "./desktopRelease";

export interface AboutPanelProps {
  release: DesktopReleaseChecker;
  /** Public site origin, without a trailing `/`. */
  siteUrl: string;
}

const CHANNELS = [
  { value: "beta", label: "Beta" },
  { value: "stable", label: "Stable" },
];

const external = { target: "_blank", rel: "noopener noreferrer" } as const;

export function AboutPanel({ release, siteUrl }: AboutPanelProps) {
  const [state, dispatch] = useReducer(aboutReducer, release, (r) => initialAbout(r.getChannel()));
  const alive = useRef(true);
  const latest = useRef(0);

  const check = useCallback(
    (channel: ReleaseChannel) => {
      const ticket = ++latest.current;
      dispatch({ type: "checkStarted" });
      release.checkLatest(channel).then(
        (result) => {
          if (alive.current && ticket === latest.current) dispatch({ type: "checked", result });
        },
        () => {
          if (alive.current && ticket === latest.current) dispatch({ type: "checkFailed" });
        },
      );
    },
    [release],
  );

  useEffect(() => {
    alive.current = true;
    release.getCurrentVersion().then(
      (version) => alive.current && dispatch({ type: "version", version }),
      () => alive.current && dispatch({ type: "versionFailed" }),
    );
    return () => {
      alive.current = false;
    };
  }, [release]);

  useEffect(() => {
    check(state.channel);
  }, [check, state.channel]);

  const changeChannel = (value: string) => {
    const channel: ReleaseChannel = value === "beta" ? "beta" : "stable";
    release.setChannel?.(channel);
    dispatch({ type: "channel", channel });
  };

  const update = shownUpdate(state);
  return (
    <div className="vk-settings-panel vk-about">
      <header className="vk-heading-block">
        <p className="vk-heading-block__eyebrow">Aplicación de escritorio</p>
        <h2 className="vk-heading-block__title">VESKAR</h2>
        <p className="vk-heading-block__text">{versionLine(state)}</p>
        <nav className="vk-about__links" aria-label="Documentos legales">
          <a href={siteLink(siteUrl, "/terminos")} {...external}>
            Términos
          </a>
          <a href={siteLink(siteUrl, "/privacidad")} {...external}>
            Privacidad
          </a>
          <a href={siteLink(siteUrl, "/aviso-de-privacidad")} {...external}>
            Aviso de privacidad
          </a>
        </nav>
      </header>

      <Card title="Actualizaciones" headingLevel={3}>
        <div className="vk-about__body">
          <p className="vk-about__status" role="status">
            {state.checking ? <Spinner size="sm" /> : null}
            {statusLine(state)}
          </p>
          {release.setChannel ? (
            <Select
              label="Canal de actualización"
              options={CHANNELS}
              value={state.channel}
              disabled={state.checking}
              onChange={(event) => changeChannel(event.target.value)}
              className="vk-about__channel"
            />
          ) : null}
          {update?.notes ? (
            <details className="vk-disclosure">
              <summary>Ver novedades</summary>
              <p className="vk-about__notes">{update.notes}</p>
            </details>
          ) : null}
          {update && update.sha256 && update.size ? (
            <details className="vk-disclosure">
              <summary>Verificar integridad de la descarga</summary>
              <p>{integrityText(update.size)}</p>
              <code className="vk-about__digest">{update.sha256}</code>
              <p className="vk-hint-text">
                En PowerShell, usa Get-FileHash -Algorithm SHA256 -LiteralPath seguido de la ruta del instalador entre comillas.
              </p>
            </details>
          ) : null}
          <div className="vk-about__actions">
            <Button icon={<RefreshCw />} disabled={state.checking} onClick={() => check(state.channel)}>
              Buscar actualización
            </Button>
            {update?.downloadUrl ? (
              <a className="vk-link-button vk-link-button--primary" href={update.downloadUrl} {...external}>
                <Download aria-hidden="true" focusable="false" />
                Descargar actualización
              </a>
            ) : (
              <a className="vk-link-button" href={siteLink(siteUrl, "/descargar", { channel: state.channel })} {...external}>
                <ExternalLink aria-hidden="true" focusable="false" />
                Abrir descargas
              </a>
            )}
          </div>
        </div>
      </Card>
    </div>
  );
}
