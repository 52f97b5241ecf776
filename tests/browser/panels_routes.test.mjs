// The routes panel in Chromium: a handheld GPS log of two tracks (three segments) and four
// waypoints imported as three routes and four marks, listed, measured, drawn with its S and M
// markers, exported with the same points, and removed; export through the program's save command
// inside the host; the leg table after an import with the panel open.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { GPX_FIXTURE, seriousViolations, openWorkspace, selectTab, trackPoints } from "./panels_support.mjs";
import { LIBRARY_FILE_KEY, WorkspaceBrowser } from "./workspacePage.mjs";

const fixtureText = readFileSync(GPX_FIXTURE, "utf8");
const fixturePoints = trackPoints(fixtureText);
// The first segment of the log's first track, which the import selects.
const ROUTE_NAME = "2025-07-12 08:41:05";
const FIRST_TRACK_POINTS = 15;
const IMPORTED = "3 GPX-ruter og 4 merker er importert og lagret på denne PC-en.";

function distanceNm(points) {
  const radius = 6371008.8 / 1852;
  const rad = (degrees) => (degrees * Math.PI) / 180;
  let total = 0;
  for (let i = 1; i < points.length; i += 1) {
    const [lat1, lon1] = points[i - 1];
    const [lat2, lon2] = points[i];
    const a = Math.sin(rad(lat2 - lat1) / 2) ** 2 + Math.cos(rad(lat1)) * Math.cos(rad(lat2)) * Math.sin(rad(lon2 - lon1) / 2) ** 2;
    total += 2 * radius * Math.atan2(Math.sqrt(a), Math.sqrt(1 - a));
  }
  return new Intl.NumberFormat("nb-NO", { maximumFractionDigits: 2 }).format(total);
}

/** One track segment of `count` points, 1 m apart going north. */
function manyPoints(count) {
  const points = Array.from({ length: count }, (_, i) => `<trkpt lat="${(59 + i * 0.000009).toFixed(6)}" lon="10.5"/>`);
  return `<?xml version="1.0"?><gpx version="1.1" xmlns="http://www.topografix.com/GPX/1/1"><trk><trkseg>${points.join("")}</trkseg></trk></gpx>`;
}

describe("routes panel", () => {
  let browser;
  before(async () => {
    browser = await WorkspaceBrowser.start();
  });
  after(async () => {
    await browser?.close();
  });

  it("imports a GPS log as a route per track segment, shows one measured and drawn, exports the same points and removes it", async () => {
    const page = await openWorkspace(browser);
    await selectTab(page, "Mine ruter");
    const panel = page.getByRole("complementary", { name: "Mine ruter" });
    await panel.getByText("Din neste tur starter her.").waitFor();

    await page.getByLabel("Velg GPX-fil").setInputFiles(GPX_FIXTURE);
    const notice = page.locator(".notice");
    await notice.getByText(IMPORTED, { exact: true }).waitFor();

    assert.equal(fixturePoints.length, 37);
    const trackPointsOne = fixturePoints.slice(0, FIRST_TRACK_POINTS);
    const distance = distanceNm(trackPointsOne);
    await panel.getByText("3 lagrede ruter").waitFor();
    await panel.getByRole("button", { name: /^2025-07-12 11:52:30 .* · 10 punkter$/ }).waitFor();
    await panel.getByRole("button", { name: /^2025-07-12 08:41:05 2 .* · 12 punkter$/ }).waitFor();
    await panel.getByRole("button", { name: `${ROUTE_NAME} ${distance} nm · ${FIRST_TRACK_POINTS} punkter` }).waitFor();
    const details = panel.locator(".route-details");
    assert.equal(await details.getByRole("heading").innerText(), ROUTE_NAME);
    assert.match(await details.innerText(), new RegExp(`${distance}\\s*nm`));
    assert.match(await details.innerText(), /Ved 6 knop/);

    const endpoints = page.locator(".route-endpoint");
    await endpoints.first().waitFor();
    assert.deepEqual((await endpoints.allInnerTexts()).map((text) => text.trim()).sort(), ["M", "S"]);

    const card = panel.locator(".route-card", { has: page.getByRole("button", { name: new RegExp(`^${ROUTE_NAME} [0-9,]+ nm · ${FIRST_TRACK_POINTS} punkter`) }) });
    await card.getByText("Flere valg").click();
    const [download] = await Promise.all([page.waitForEvent("download"), card.getByRole("button", { name: "Eksporter rutefil (GPX)" }).click()]);
    assert.equal(download.suggestedFilename(), "2025-07-12 08-41-05.gpx");
    const exported = readFileSync(await download.path(), "utf8");
    assert.ok(exported.startsWith('<?xml version="1.0" encoding="UTF-8"?>\n<gpx version="1.1" creator="Skarvel" xmlns="http://www.topografix.com/GPX/1/1">\n'));
    assert.deepEqual(trackPoints(exported), trackPointsOne);

    await card.getByRole("button", { name: `Fjern ${ROUTE_NAME}` }).click();
    await card.getByText("Fjerne denne ruten fra PC-en?").waitFor();
    await card.getByRole("button", { name: "Fjern rute" }).click();
    await notice.getByText("Ruten er fjernet fra denne PC-en.").waitFor();
    await panel.getByText("2 lagrede ruter").waitFor();
    assert.deepEqual(page.pageErrors, []);
  });

  it("tells what is wrong with a file it refuses and keeps the library", async () => {
    const page = await openWorkspace(browser);
    await selectTab(page, "Mine ruter");
    const cases = [
      ["doctype.gpx", `<?xml version="1.0"?><!DOCTYPE gpx [<!ENTITY x "y">]><gpx/>`, "GPX-filer med eksterne dokumentdefinisjoner støttes ikke."],
      ["komma.gpx", `<gpx><trk><trkseg><trkpt lat="59,9" lon="10"/><trkpt lat="59.8" lon="10"/></trkseg></trk></gpx>`, "GPX-filen inneholder ugyldige koordinater."],
      // Whole points before the break: only the engine's error report tells the file is broken.
      ["avkuttet.gpx", manyPoints(3).replace("</trkseg></trk></gpx>", '<trkpt lat="59.9" lon'), "Filen inneholder ikke gyldig GPX."],
      ["mange.gpx", manyPoints(5001).replaceAll("trkpt", "rtept").replace("<trk><trkseg>", "<rte>").replace("</trkseg></trk>", "</rte>"), "GPX-filen må inneholde mellom 2 og 5 000 punkter."],
    ];
    for (const [name, text, message] of cases) {
      await page.getByLabel("Velg GPX-fil").setInputFiles({ name, mimeType: "application/gpx+xml", buffer: Buffer.from(text) });
      await page.locator(".notice").getByText(message, { exact: true }).waitFor();
    }
    await page.getByText("Din neste tur starter her.").waitFor();
    const stored = await page.evaluate(() => localStorage.getItem("skarvel.desktop.library.v1"));
    assert.ok(stored === null || JSON.parse(stored).routes.length === 0);

    await page.getByLabel("Velg GPX-fil").setInputFiles({ name: "mange.gpx", mimeType: "application/gpx+xml", buffer: Buffer.from(manyPoints(5000)) });
    await page.getByText(/nm · 5\u00a0000 punkter/).waitFor();
  });

  it("exports through the program's save command inside the host, and a cancel shows nothing", async () => {
    const host = `{
      launcher_status() { return { mode: "offline", reason: "manual" }; },
      list_packs() { return []; },
      save_gpx() { window.__saveAnswers ??= [true, false]; return window.__saveAnswers.shift(); },
    }`;
    const page = await openWorkspace(browser, { host });
    await selectTab(page, "Mine ruter");
    await page.getByLabel("Velg GPX-fil").setInputFiles(GPX_FIXTURE);
    const card = page.locator(".route-card", { has: page.getByRole("button", { name: new RegExp(`^${ROUTE_NAME} [0-9,]+ nm · ${FIRST_TRACK_POINTS} punkter`) }) });
    await card.getByText("Flere valg").click();
    await card.getByRole("button", { name: "Eksporter rutefil (GPX)" }).click();
    await page.locator(".notice").getByText("GPX-filen er eksportert til stedet du valgte.").waitFor();
    const saves = await page.evaluate(() => window.__calls.filter((call) => call.command === "save_gpx"));
    assert.equal(saves.length, 1);
    assert.equal(saves[0].args.name, "2025-07-12 08-41-05.gpx");
    assert.deepEqual(trackPoints(saves[0].args.content), fixturePoints.slice(0, FIRST_TRACK_POINTS));

    await page.locator(".notice").getByRole("button", { name: "Lukk melding" }).click();
    await card.getByRole("button", { name: "Eksporter rutefil (GPX)" }).click();
    await page.waitForFunction(() => window.__calls.filter((call) => call.command === "save_gpx").length === 2);
    assert.equal(await page.locator(".notice").count(), 0);
  });

  it("keeps a favorite saved on another tab while a slow GPX file was read", async () => {
    // The file's bytes arrive only when the test says so.
    const initScript = () => {
      const read = Blob.prototype.arrayBuffer;
      Blob.prototype.arrayBuffer = function () {
        return new Promise((resolve) => {
          window.__releaseRead = () => resolve(read.call(this));
        });
      };
    };
    const page = await openWorkspace(browser, { initScript });
    await selectTab(page, "Mine ruter");
    await page.getByLabel("Velg GPX-fil").setInputFiles(GPX_FIXTURE);
    await page.waitForFunction(() => typeof window.__releaseRead === "function");

    await selectTab(page, "Havner");
    const harbors = page.getByRole("complementary", { name: "Havnekatalog" });
    await harbors.locator(".harbor-list button").first().click();
    await harbors.getByRole("button", { name: "Lagre som favoritt" }).click();
    await harbors.getByRole("button", { name: "Lagret som favoritt" }).waitFor();

    await page.evaluate(() => window.__releaseRead());
    await page.locator(".notice").getByText(IMPORTED, { exact: true }).waitFor();
    const stored = JSON.parse(await page.evaluate(() => localStorage.getItem("skarvel.desktop.library.v1")));
    assert.equal(stored.routes.length, 3, "the log's three track segments");
    assert.equal(stored.marks.length, 4, "the log's four waypoints");
    assert.equal(stored.favorites.length, 1);
    await selectTab(page, "Havner");
    await page.getByRole("button", { name: "Favoritter 1" }).waitFor();
    assert.deepEqual(page.pageErrors, []);
  });

  it("names a route from a file of a letter and 60 emoji without splitting one, and exports it", async () => {
    const boat = "\u{1F6A4}";
    // The program refuses text that is not well-formed Unicode, as its GPX check does.
    const host = `{
      launcher_status() { return { mode: "offline", reason: "manual" }; },
      list_packs() { return []; },
      save_gpx(args) {
        if (!args.name.isWellFormed() || !args.content.isWellFormed()) throw "GPX-filen er ikke gyldig UTF-8.";
        return true;
      },
    }`;
    const page = await openWorkspace(browser, { host });
    await selectTab(page, "Mine ruter");
    await page.getByLabel("Velg GPX-fil").setInputFiles({
      name: `x${boat.repeat(60)}.gpx`, mimeType: "application/gpx+xml", buffer: Buffer.from(manyPoints(3)),
    });
    const name = `x${boat.repeat(39)}`;
    const card = page.locator(".route-card", { hasText: name });
    await card.waitFor();
    const stored = JSON.parse(await page.evaluate((key) => localStorage.getItem(key), LIBRARY_FILE_KEY));
    assert.equal(stored.routes[0].name, name);

    await card.getByText("Flere valg").click();
    await card.getByRole("button", { name: "Eksporter rutefil (GPX)" }).click();
    await page.locator(".notice").getByText("GPX-filen er eksportert til stedet du valgte.").waitFor();
    const saves = await page.evaluate(() => window.__calls.filter((call) => call.command === "save_gpx"));
    assert.ok(saves[0].args.content.includes(`<name>${name}</name>`));
  });

  it("shows the leg table of the route just imported while the panel is open, and a long leg fits its columns", async () => {
    const page = await openWorkspace(browser);
    await selectTab(page, "Mine ruter");
    const panel = page.getByRole("complementary", { name: "Mine ruter" });
    const legs = panel.getByRole("region", { name: "Etapper i ruten" });
    await page.getByLabel("Velg GPX-fil").setInputFiles({ name: "kort.gpx", mimeType: "application/gpx+xml", buffer: Buffer.from(manyPoints(600)) });
    await legs.waitFor();
    await legs.evaluate((region) => { region.scrollTop = region.scrollHeight; region.dispatchEvent(new Event("scroll")); });
    await legs.locator("tfoot").getByText("Sum · 599 etapper").waitFor();

    // A 99-hour leg at 6 knots: 598,88 nm due south from 60° N, with the widest figures it can have.
    const long = `<gpx><rte><name>Lang etappe</name><rtept lat="60" lon="5"/><rtept lat="${60 - 598.88 / 60.0405}" lon="5"/></rte></gpx>`;
    await page.getByLabel("Velg GPX-fil").setInputFiles({ name: "lang.gpx", mimeType: "application/gpx+xml", buffer: Buffer.from(long) });
    await panel.locator(".route-details").getByRole("heading", { name: "Lang etappe" }).waitFor();
    const footer = legs.locator("tfoot tr");
    await footer.getByText("Sum · 1 etappe").waitFor();
    assert.deepEqual(await footer.locator("td").allInnerTexts(), ["598,88 nm", "99 t 49 min"]);
    const rows = legs.locator("tbody tr:not([aria-hidden])");
    assert.equal(await rows.count(), 1);
    assert.deepEqual((await rows.first().locator("td").allInnerTexts()).slice(1, 2), ["180°"]);
    const overflowing = await legs.evaluate((region) =>
      [...region.querySelectorAll("th, td")].filter((cell) => cell.scrollWidth > cell.clientWidth).map((cell) => cell.textContent));
    assert.deepEqual(overflowing, []);

    await panel.getByLabel("Avgang").fill("2026-07-12T08:30");
    await legs.getByRole("columnheader", { name: "ETA", exact: true }).waitFor();
    assert.equal(await footer.locator("td").last().innerText(), "tor. 12:19");
    assert.deepEqual(await seriousViolations(page, ".route-details"), []);
    assert.deepEqual(page.pageErrors, []);
  });
});
