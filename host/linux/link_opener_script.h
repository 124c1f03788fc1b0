#pragma once

namespace veskar::linux_shell {

// Injected into the page: a plain left click on a link that opens in a new
// window (target _blank, or any link clicked with Ctrl or Shift) whose URL is
// web, mail or phone becomes an open request to the host instead of a
// navigation.
inline constexpr const char* kLinkOpenerScript = R"JS(
(function () {
  document.addEventListener("click", function (event) {
    if (event.defaultPrevented || event.button !== 0) return;
    var node = event.target;
    while (node && !(node.tagName === "A" && node.hasAttribute("href"))) node = node.parentElement;
    if (!node) return;
    var newWindow = node.target === "_blank" || event.ctrlKey || event.shiftKey;
    if (!newWindow) return;
    var url;
    try { url = new URL(node.href, window.location.href); } catch (e) { return; }
    if (!/^(https?|mailto|tel):$/.test(url.protocol)) return;
    event.preventDefault();
    var channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.veskar;
    if (channel) channel.postMessage({ cmd: "plugin:opener|open_url", args: { url: url.href } }).catch(function () {});
  }, true);
})();
)JS";

}  // namespace veskar::linux_shell
