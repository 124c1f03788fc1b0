// House rules of the interface. Layers import downwards only: `core` imports
// nothing of the app, `kit` only core's types, features (selling, backoffice,
// online) only `core` and `kit`, and the shell no feature; only the
// composition root (assets/main.tsx) joins them. Type-only imports across
// layers are allowed where the rule says so.
import js from "@eslint/js";
import reactHooks from "eslint-plugin-react-hooks";
import tseslint from "typescript-eslint";

const FEATURES = ["selling", "backoffice", "online"];
const anyDepth = (folder) => [`**/${folder}`, `**/${folder}/**`];

function layer(files, forbidden, message, allowTypeImports = false) {
  return {
    files,
    rules: {
      "@typescript-eslint/no-restricted-imports": [
        "error",
        { patterns: [{ group: forbidden.flatMap(anyDepth), message, allowTypeImports }] },
      ],
    },
  };
}

export default tseslint.config(
  { ignores: ["dist/**", "node_modules/**", "coverage/**"] },
  js.configs.recommended,
  ...tseslint.configs.recommended,
  {
    files: ["**/*.{ts,tsx}"],
    plugins: { "react-hooks": reactHooks },
    languageOptions: { ecmaVersion: 2023, sourceType: "module" },
    rules: {
      "react-hooks/rules-of-hooks": "error",
      "react-hooks/exhaustive-deps": "error",
      "@typescript-eslint/no-explicit-any": "error",
      "@typescript-eslint/consistent-type-imports": ["error", { fixStyle: "inline-type-imports" }],
      "@typescript-eslint/no-unused-vars": ["error", { argsIgnorePattern: "^_", varsIgnorePattern: "^_" }],
      eqeqeq: ["error", "always"],
    },
  },
  {
    // The theme bootstrap runs as a plain browser script before the interface.
    files: ["assets/public/**/*.js"],
    languageOptions: { sourceType: "script", globals: { window: "readonly", document: "readonly" } },
  },
  layer(["core/**"], ["kit", "shell", "assets", ...FEATURES], "core no importa nada de la aplicación."),
  layer(["kit/**"], ["shell", "assets", ...FEATURES], "kit no importa pantallas ni el shell."),
  layer(["kit/**"], ["core"], "kit solo usa tipos de core.", true),
  layer(["shell/**"], [...FEATURES], "El shell no conoce los módulos: se registran en assets/main.tsx.", true),
  ...FEATURES.map((feature) =>
    layer(
      [`${feature}/**`],
      ["shell", "assets", ...FEATURES.filter((other) => other !== feature)],
      "Un módulo usa solo el contrato (core/modules), core y kit.",
      true,
    ),
  ),
  {
    files: ["**/*.test.{ts,tsx}", "test/**"],
    rules: { "@typescript-eslint/no-non-null-assertion": "off" },
  },
);
