// What the panel page tests share beyond the workspace page itself: the fixtures, tab selection,
// an accessibility scan and the points of a GPX text.
import { readFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const ROOT = resolve(fileURLToPath(new URL("../..", import.meta.url)));
export const GPX_FIXTURE = join(ROOT, "web/src/gpx/fixtures/Hvaler 2025-07-12.gpx");
export const HARBOR_DATA = JSON.parse(readFileSync(join(ROOT, "data/harbors.json"), "utf8"));

/**
 * A fresh workspace page (see WorkspaceBrowser.open for the options), once its rail is drawn.
 * Page errors are collected in `page.pageErrors`.
 */
export async function openWorkspace(workspaceBrowser, options = {}) {
  const page = await workspaceBrowser.open(options);
  await page.getByRole("navigation", { name: "Arbeidsområde" }).waitFor();
  return page;
}

/** Selects a workspace tab through the navigation rail. */
export async function selectTab(page, railLabel) {
  await page.getByRole("navigation", { name: "Arbeidsområde" }).getByRole("button", { name: railLabel }).click();
}

const AXE_SOURCE = readFileSync(join(ROOT, "web/node_modules/axe-core/axe.min.js"), "utf8");

/** Serious and critical accessibility violations inside the element that `selector` finds. */
export async function seriousViolations(page, selector) {
  if (!(await page.evaluate(() => "axe" in window))) await page.addScriptTag({ content: AXE_SOURCE });
  const results = await page.evaluate(
    async (scope) => window.axe.run(document.querySelector(scope), { resultTypes: ["violations"] }),
    selector,
  );
  return results.violations
    .filter((violation) => violation.impact === "serious" || violation.impact === "critical")
    .map((violation) => `${violation.id}: ${violation.nodes.map((node) => node.target.join(" ")).join(", ")}`);
}

/** The lat/lon pairs of every track or route point of a GPX text, in order. */
export function trackPoints(gpxText) {
  return [...gpxText.matchAll(/<(?:trk|rte)pt\s+lat="([^"]+)"\s+lon="([^"]+)"/g)].map((m) => [Number(m[1]), Number(m[2])]);
}
