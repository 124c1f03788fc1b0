// Runs before the interface so the first paint already has the right theme.
(function () {
  var stored = null;
  try {
    stored = window.localStorage.getItem("veskar.theme");
  } catch {
    stored = null;
  }
  var theme = stored === "light" || stored === "dark" ? stored : null;
  if (!theme) {
    var dark = window.matchMedia && window.matchMedia("(prefers-color-scheme: dark)").matches;
    theme = dark ? "dark" : "light";
  }
  document.documentElement.setAttribute("data-theme", theme);
})();
