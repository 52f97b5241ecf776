// What the panel page tests share: the built page served on loopback, Chromium with or without a
// stand-in for the program's command channel, and an accessibility scan.
import { createServer } from "node:http";
import { existsSync, readFileSync, statSync } from "node:fs";
import { extname, join, normalize, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { launchChromium } from "./chromium.mjs";

const ROOT = resolve(fileURLToPath(new URL("../..", import.meta.url)));
export const GPX_FIXTURE = join(ROOT, "web/src/gpx/fixtures/Hvaler 2025-07-12.gpx");
export const HARBOR_DATA = JSON.parse(readFileSync(join(ROOT, "data/harbors.json"), "utf8"));

// The program's build bundles the page into build/web/dist; `npm run build` into web/dist.
function pageDirectory() {
  const candidates = [process.env.SKARVEL_PAGE_DIST, join(ROOT, "build/web/dist"), join(ROOT, "web/dist")];
  const found = candidates.find((dir) => dir && existsSync(join(dir, "index.html")));
  if (!found) throw new Error("the workspace page is not built (scripts/build or npm run build)");
  return found;
}

const TYPES = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".svg": "image/svg+xml", ".png": "image/png", ".woff2": "font/woff2", ".json": "application/json" };

/** Serves the built page on 127.0.0.1; closes with `server.close()`. */
export async function servePage() {
  const dir = pageDirectory();
  const server = createServer((request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, "http://x").pathname));
    const file = join(dir, path === "/" ? "index.html" : path);
    if (!file.startsWith(dir) || !existsSync(file) || !statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { "content-type": TYPES[extname(file)] ?? "application/octet-stream" });
    response.end(readFileSync(file));
  });
  await new Promise((done) => server.listen(0, "127.0.0.1", done));
  return { server, url: `http://127.0.0.1:${server.address().port}/` };
}

/**
 * A stand-in for the program's command channel, installed before the page runs: `answers` maps a
 * command name to a function source `(args) => value`; a thrown string is the command's message.
 * Every call is recorded in `window.__hostCalls`.
 */
export function standInHost(answers) {
  const table = Object.entries(answers).map(([name, source]) => `${JSON.stringify(name)}: ${source}`).join(",\n");
  return `(() => {
    const answers = {
      launcher_status: () => ({ mode: "offline", reason: "manual" }),
      get_offline_snapshot: () => null,
      list_packs: () => [],
      ${table}
    };
    window.__hostCalls = [];
    Object.defineProperty(window, "__SKARVEL_DESKTOP__", { value: true });
    Object.defineProperty(window, "__SKARVEL_INVOKE__", { value: async (command, args) => {
      window.__hostCalls.push({ command, args });
      if (!(command in answers)) throw "ukjent kommando";
      return answers[command](args);
    } });
  })();`;
}

export async function openBrowser() {
  return launchChromium();
}

/** A fresh page of the workspace at 1280×860; `initScript` runs before the page's own scripts. */
export async function openWorkspace(browser, url, { initScript, context } = {}) {
  const browserContext = context ?? (await browser.newContext({ viewport: { width: 1280, height: 860 }, acceptDownloads: true, locale: "nb-NO" }));
  const page = await browserContext.newPage();
  if (initScript) await page.addInitScript(initScript);
  const errors = [];
  page.on("pageerror", (error) => errors.push(String(error)));
  await page.goto(url);
  await page.getByRole("navigation", { name: "Arbeidsområde" }).waitFor();
  return { page, context: browserContext, errors };
}

/** Selects a workspace tab through the navigation rail. */
export async function selectTab(page, railLabel) {
  await page.getByRole("navigation", { name: "Arbeidsområde" }).getByRole("button", { name: railLabel }).click();
}

const AXE_SOURCE = readFileSync(join(ROOT, "web/node_modules/axe-core/axe.min.js"), "utf8");

/** Serious and critical accessibility violations on the page as it stands. */
export async function seriousViolations(page) {
  if (!(await page.evaluate(() => "axe" in window))) await page.addScriptTag({ content: AXE_SOURCE });
  const results = await page.evaluate(async () => window.axe.run(document, { resultTypes: ["violations"] }));
  return results.violations
    .filter((violation) => violation.impact === "serious" || violation.impact === "critical")
    .map((violation) => `${violation.id}: ${violation.nodes.map((node) => node.target.join(" ")).join(", ")}`);
}

/** The lat/lon pairs of every trkpt of a GPX text, in order. */
export function trackPoints(gpxText) {
  return [...gpxText.matchAll(/<trkpt\s+lat="([^"]+)"\s+lon="([^"]+)"/g)].map((m) => [Number(m[1]), Number(m[2])]);
}
