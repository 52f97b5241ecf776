// Launches Debian's Chromium for the page tests through playwright-core, which the workspace
// page's npm packages provide. Every test file shares this one way of starting the browser.
import { createRequire } from "node:module";

const requireFromWeb = createRequire(new URL("../../web/package.json", import.meta.url));
const { chromium } = requireFromWeb("playwright-core");

// Background networking is off: this machine has no network, and Chromium would otherwise keep
// trying to reach its own services.
const CHROMIUM_ARGS = [
  "--headless=new",
  "--no-sandbox",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];

export async function launchChromium(options = {}) {
  return chromium.launch({
    executablePath: process.env.CHROMIUM_PATH ?? "/usr/bin/chromium",
    args: [...CHROMIUM_ARGS, ...(options.args ?? [])],
    ...options,
    headless: true,
  });
}

export function requireFromWebPackages(name) {
  return requireFromWeb(name);
}
