import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "./styles.css";
import { StartPage } from "../shell/StartPage";

const root = document.getElementById("root");
if (!root) throw new Error("No se encontró el elemento raíz de la aplicación.");
createRoot(root).render(
  <StrictMode>
    <StartPage />
  </StrictMode>,
);
