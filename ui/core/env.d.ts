/// <reference types="vite/client" />

interface ImportMetaEnv {
  readonly VITE_VESKAR_API_URL?: string;
  readonly VITE_VESKAR_PUBLIC_SITE_URL?: string;
  readonly VITE_VESKAR_DEVELOPMENT?: string;
}

interface ImportMeta {
  readonly env: ImportMetaEnv;
}
