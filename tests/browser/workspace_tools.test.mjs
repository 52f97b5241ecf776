// The chart-plotter tools of the workspace: the leg table of a route, route care that lasts
// across a reload, keeping the chart's route, and the device position in numbers with the
// harbour list nearest first.
import assert from "node:assert/strict";
import { after, afterEach, before, describe, it } from "node:test";
import { HARBOR_DATA, openWorkspace, selectTab, seriousViolations } from "./panels_support.mjs";
import { LIBRARY_FILE_KEY, WorkspaceBrowser } from "./workspacePage.mjs";

const STORAGE_KEY = "skarvel.desktop.library.v1";

/** A stored library holding the given routes, as the workspace writes it. */
function libraryText(routes) {
  return JSON.stringify({
    version: 1,
    boat: { name: "Min båt", speed: 6, draughtM: null, airDraftM: null, beamM: null, underKeelMarginM: 0.5, overheadMarginM: 1 },
    routes,
    favorites: [],
  });
}

// One degree north (60,04 nm: 10 t 0 min at 6 knots), one degree of longitude east at 61° N
// (29,1 nm), then back south-west to the start.
const SQUARE = {
  id: "square", name: "Firkant", createdAt: 1700000000000, fromName: "Sør", toName: "Vest", source: "manual",
  points: [{ lat: 60, lng: 5 }, { lat: 61, lng: 5 }, { lat: 61, lng: 7 }, { lat: 60, lng: 5 }],
};

const rad = (degrees) => (degrees * Math.PI) / 180;
const nb = (value) => new Intl.NumberFormat("nb-NO", { maximumFractionDigits: 2 }).format(value);

function haversineNm([lat1, lng1], [lat2, lng2]) {
  const a = Math.sin(rad(lat2 - lat1) / 2) ** 2 + Math.cos(rad(lat1)) * Math.cos(rad(lat2)) * Math.sin(rad(lng2 - lng1) / 2) ** 2;
  return 2 * (6371008.8 / 1852) * Math.atan2(Math.sqrt(a), Math.sqrt(1 - a));
}

/** The rhumb-line course in whole degrees, as a chart writes it. */
function course([lat1, lng1], [lat2, lng2]) {
  const stretch = (lat) => Math.log(Math.tan(Math.PI / 4 + rad(lat) / 2));
  const degrees = (Math.atan2(rad(lng2 - lng1), stretch(lat2) - stretch(lat1)) * 180) / Math.PI;
  return `${String(Math.round((degrees + 360) % 360) % 360).padStart(3, "0")}°`;
}

let browser;
before(async () => {
  browser = await WorkspaceBrowser.start();
});
afterEach(async () => browser.closePages());
after(async () => browser.close());

describe("leg table", () => {
  it("gives each leg's course, distance and time, and the totals under them", async () => {
    const page = await openWorkspace(browser, { storage: libraryText([SQUARE]) });
    await selectTab(page, "Mine ruter");
    await page.getByRole("button", { name: /^Firkant/ }).click();
    const table = page.getByRole("region", { name: "Etapper i ruten" });
    const rows = await table.locator("tbody tr:not([aria-hidden])").evaluateAll((trs) =>
      trs.map((tr) => [...tr.cells].map((cell) => cell.textContent)));
    const points = SQUARE.points.map((p) => [p.lat, p.lng]);
    const expected = points.slice(1).map((to, i) => {
      const nm = haversineNm(points[i], to);
      const minutes = Math.floor((nm / 6) * 60 + 0.5);
      const time = minutes >= 60 ? `${Math.floor(minutes / 60)} t ${minutes % 60} min` : `${minutes} min`;
      return [String(i + 1), course(points[i], to), `${nb(nm)} nm`, time];
    });
    // The magnetic course sits beside the true one; it is checked below against the variation shown.
    assert.deepEqual(rows.map(([number, trueCourse, , distance, time]) => [number, trueCourse, distance, time]), expected);
    assert.deepEqual([rows[0][1], rows[1][1]], ["000°", "090°"]);
    assert.equal(rows[0][3], "60,04 nm");
    assert.equal(rows[0][4], "10 t 0 min");
    // The first leg starts where the variation is given: its magnetic course is the true one less an easterly variation.
    const shown = await page.locator(".leg-variation strong").innerText();
    const [, size, side] = /^(\d+,\d)° ([ØV])$/.exec(shown);
    const variation = Number(size.replace(",", ".")) * (side === "Ø" ? 1 : -1);
    const magnetic = Number(rows[0][2].replace("°", ""));
    assert.ok(Math.abs(((magnetic + variation + 540) % 360) - 180) <= 1, `${rows[0][2]} with variation ${shown}`);
    const total = points.slice(1).reduce((sum, to, i) => sum + haversineNm(points[i], to), 0);
    const totals = await table.locator("tfoot tr").evaluate((tr) => [...tr.cells].map((cell) => cell.textContent));
    assert.deepEqual(totals.slice(0, 2), ["Sum · 3 etapper", `${nb(total)} nm`]);
    assert.deepEqual(await seriousViolations(page, ".routes-panel"), []);
  });

  it("draws only the rows in sight of a 30,000-point route, and its last leg when scrolled there", async () => {
    const points = Array.from({ length: 30000 }, (_, i) => ({ lat: 59 + i * 0.0001, lng: 10.5 }));
    const page = await openWorkspace(browser, {
      storage: libraryText([{ id: "long", name: "Lang", createdAt: 1, points }]),
    });
    await selectTab(page, "Mine ruter");
    await page.getByRole("button", { name: /^Lang/ }).click();
    const table = page.getByRole("region", { name: "Etapper i ruten" });
    await table.locator("tbody tr").first().waitFor();
    assert.ok((await table.locator("tbody tr").count()) < 40);
    await table.evaluate((element) => {
      element.scrollTop = element.scrollHeight;
    });
    await table.getByRole("cell", { name: "29 999", exact: true }).waitFor();
    assert.ok((await table.locator("tbody tr").count()) < 40);
    assert.match(await table.locator("tfoot").innerText(), /Sum · 29\s999 etapper/);
  });
});

describe("route care", () => {
  it("renames and reverses a stored route, and both last after a reload", async () => {
    const page = await openWorkspace(browser, { storage: libraryText([SQUARE]) });
    await selectTab(page, "Mine ruter");
    const card = page.locator(".route-card", { hasText: "Firkant" });
    await card.getByText("Flere valg").click();
    await card.getByRole("button", { name: "Gi nytt navn" }).click();
    const field = card.getByLabel("Nytt navn på ruten");
    await field.fill("   ");
    await card.getByRole("button", { name: "Lagre navn" }).click();
    await card.getByRole("alert").getByText("Skriv et rutenavn på 1–80 tegn.").waitFor();
    await field.fill("  Rundt Sognefjorden ");
    await card.getByRole("button", { name: "Lagre navn" }).click();
    await page.locator(".notice").getByText("Ruten har fått nytt navn.").waitFor();

    const renamed = page.locator(".route-card", { hasText: "Rundt Sognefjorden" });
    await renamed.getByRole("button", { name: "Snu ruten" }).click();
    await page.locator(".notice").getByText("Ruten er snudd og lagret som en ny rute.").waitFor();

    await page.reload();
    await selectTab(page, "Mine ruter");
    const panel = page.getByRole("complementary", { name: "Mine ruter" });
    await panel.getByText("2 lagrede ruter").waitFor();
    const stored = await page.evaluate((key) => JSON.parse(localStorage.getItem(key)).routes, STORAGE_KEY);
    assert.deepEqual(stored.map((route) => route.name), ["Rundt Sognefjorden (motsatt vei)", "Rundt Sognefjorden"]);
    assert.deepEqual(stored[0].points, [...SQUARE.points].reverse());
    assert.deepEqual([stored[0].fromName, stored[0].toName], ["Vest", "Sør"]);
    assert.notEqual(stored[0].id, SQUARE.id);
    assert.equal(stored[1].id, SQUARE.id);
  });

  it("keeps the route handed over from the chart in Mine ruter, once", async () => {
    const snapshot = JSON.stringify({
      viewport: { lat: 60.4, lng: 5.3, zoom: 9 },
      route: { id: "r", name: "Bergen–Florø", fromName: "Bergen", toName: "Florø", points: [{ lat: 60.39, lng: 5.32 }, { lat: 61.6, lng: 5.03 }] },
    });
    const page = await openWorkspace(browser, {
      host: `{ launcher_status: () => ({ mode: 'offline', reason: 'manual' }), get_offline_snapshot: () => (${snapshot}) }`,
    });
    await selectTab(page, "Mine ruter");
    const keep = page.getByRole("button", { name: "Lagre i Mine ruter" });
    await keep.click();
    await page.locator(".notice").getByText("Ruten fra sjøkartet er lagret i Mine ruter på denne PC-en.").waitFor();
    await page.getByRole("button", { name: "Lagret i Mine ruter" }).waitFor();
    assert.equal(await page.getByRole("button", { name: "Lagret i Mine ruter" }).isDisabled(), true);
    const stored = await page.evaluate((key) => JSON.parse(localStorage.getItem(key)).routes, LIBRARY_FILE_KEY);
    assert.equal(stored.length, 1);
    assert.equal(stored[0].name, "Bergen–Florø");
    assert.equal(stored[0].source, "saved");
    assert.deepEqual(stored[0].points, [{ lat: 60.39, lng: 5.32 }, { lat: 61.6, lng: 5.03 }]);
  });
});

describe("position in numbers", () => {
  it("shows a fix as text with its accuracy, and lists harbours nearest first with course and distance", async () => {
    const page = await openWorkspace(browser);
    const aboard = { latitude: 59.9021, longitude: 10.7402, accuracy: 12 };
    await page.context().grantPermissions(["geolocation"]);
    await page.context().setGeolocation(aboard);
    await page.getByRole("button", { name: "Enhetens posisjon" }).click();
    const readout = page.getByRole("region", { name: "Enhetens posisjon" });
    await readout.waitFor();
    assert.equal(await readout.locator(".position-readout-text").textContent(), "59° 54.126′ N, 010° 44.412′ E");
    assert.match(await readout.innerText(), /±12 m · målt/);

    await selectTab(page, "Havner");
    const panel = page.getByRole("complementary", { name: "Havnekatalog" });
    await panel.getByRole("button", { name: "Nærmeste først" }).click();
    const nearest = [...HARBOR_DATA.places]
      .map((place, index) => ({ place, index, nm: haversineNm([aboard.latitude, aboard.longitude], [place.lat, place.lng]) }))
      .sort((a, b) => a.nm - b.nm || a.index - b.index)
      .slice(0, 3);
    const rows = await panel.locator(".harbor-list li .card-name").allTextContents();
    assert.deepEqual(rows.slice(0, 3), nearest.map(({ place }) => place.name));

    await panel.locator(".harbor-list li button").first().click();
    const first = nearest[0];
    const bearing = `Fra din posisjon: ${course([aboard.latitude, aboard.longitude], [first.place.lat, first.place.lng])} · ${nb(first.nm)} nm`;
    assert.equal((await panel.locator(".harbor-bearing").innerText()).trim(), bearing);
    assert.deepEqual(await seriousViolations(page, ".harbors-panel"), []);
  });
});
