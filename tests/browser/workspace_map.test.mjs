// The overview map: basemap and labels, the chart-pack layer's reads, failures and coverage, and
// the order of view changes.
import assert from "node:assert/strict";
import { after, afterEach, before, describe, it } from "node:test";
import { WorkspaceBrowser } from "./workspacePage.mjs";

// A 1 × 1 PNG, enough for an image that decodes.
const PNG = "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==";
const READ_FAILED = "Kartpakken kunne ikke leses. GPX-rutene dine er fortsatt tilgjengelige.";
const IMAGE_FAILED = "En kartflis kunne ikke vises. Prøv en annen kartpakke.";

function pack(fields = {}) {
  return {
    id: "9f1c2d3e-0000-4000-8000-000000000001",
    name: "Vestlandet",
    bounds: [4, 58, 12, 64],
    minZoom: 3,
    maxZoom: 12,
    format: "png",
    bytes: 2048000,
    importedAt: 1700000000000,
    attribution: "© Kartverket",
    ...fields,
  };
}

/** A host with one pack whose `read_tile` is the given function source. */
function hostWithPack(readTile, { packFields = {}, snapshot = "null" } = {}) {
  return `{
    launcher_status: () => ({ mode: 'offline', reason: 'manual' }),
    list_packs: () => [${JSON.stringify(pack(packFields))}],
    get_offline_snapshot: () => (${snapshot}),
    read_tile: ${readTile},
  }`;
}

let browser;
before(async () => {
  browser = await WorkspaceBrowser.start();
});
afterEach(async () => browser.closePages());
after(async () => browser.close());

const coverage = (page) => page.locator(".map-workspace").getAttribute("data-coverage");
const waitForCoverage = (page, state) =>
  page.waitForFunction((wanted) => document.querySelector(".map-workspace")?.dataset.coverage === wanted, state);

// Leaflet drops a zoom asked for while another zoom animates, so each step waits for the one
// before it to end.
const zoomAnimationEnded = (page) => page.waitForFunction(() => !document.querySelector(".leaflet-zoom-anim"));

async function zoomInTimes(page, times) {
  for (let step = 0; step < times; step += 1) {
    await zoomAnimationEnded(page);
    await page.getByRole("button", { name: "Zoom inn" }).click();
    await page.waitForTimeout(350);
    await zoomAnimationEnded(page);
  }
}

/** Pixels of the land colour on the basemap's canvas. */
const landPixels = (page) =>
  page.evaluate(() => {
    const canvas = document.querySelector(".leaflet-offlineOverview-pane canvas");
    const { data } = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height);
    let found = 0;
    for (let index = 0; index < data.length; index += 4) {
      if (data[index] === 0xe4 && data[index + 1] === 0xe8 && data[index + 2] === 0xd7) found += 1;
    }
    return found;
  });

/** The basemap levels whose scripts the page loaded, by name ("basemap-zoom4", "basemap" for the full layer). */
const loadedLevels = (page) =>
  page.evaluate(() =>
    performance
      .getEntriesByType("resource")
      .map((entry) => new URL(entry.name).pathname.match(/^\/assets\/(basemap(?:-zoom[\d.]+)?)-[\w-]{8}\.js$/)?.[1])
      .filter((name) => name !== undefined)
      .sort());

describe("overview", () => {
  it("draws the land on canvas in its own pane and shows the country labels up to zoom 7", async () => {
    const page = await browser.open();
    const land = await landPixels(page);
    assert.ok(land > 10000, `${land} land pixels`);
    const pane = await page.evaluate(() => {
      const style = getComputedStyle(document.querySelector(".leaflet-offlineOverview-pane"));
      return [style.zIndex, style.pointerEvents];
    });
    assert.deepEqual(pane, ["150", "none"]);

    const labels = page.locator(".overview-country");
    assert.deepEqual(await labels.allTextContents(), ["Norge", "Sverige", "Finland", "Danmark", "Svalbard"]);
    await page.getByText("Zoom inn for å se havnene i kartet").waitFor();
    await zoomInTimes(page, 3);
    assert.equal(await labels.count(), 5, "labels at zoom 7");
    await zoomInTimes(page, 1);
    await labels.first().waitFor({ state: "detached", timeout: 5000 });
    assert.equal(await labels.count(), 0, "labels at zoom 7.5");
    await zoomInTimes(page, 1);
    await page.getByText("Zoom inn for å se havnene i kartet").waitFor({ state: "detached", timeout: 5000 });
    assert.equal(await page.getByText("Zoom inn for å se havnene i kartet").count(), 0, "no hint at zoom 8");
    assert.equal(await page.locator(".map-attribution").textContent(), "Oversiktskart · viser ikke dybder eller lokale hindringerMade with Natural Earth");
    assert.equal((await page.locator(".leaflet-control-scale-line").count()), 1);
  });

  it("draws the basemap level of each zoom band and loads each other level when a zoom first needs it", async () => {
    const page = await browser.open();
    assert.ok((await landPixels(page)) > 10000, "land at the start view");
    assert.deepEqual(await loadedLevels(page), [], "the start view's level comes with the page's script");
    const steps = [
      ["Zoom inn", 1, ["basemap-zoom7"]],
      ["Zoom inn", 3, ["basemap", "basemap-zoom7"]],
      ["Zoom ut", 7, ["basemap", "basemap-zoom4", "basemap-zoom7"]],
    ];
    for (const [button, times, levels] of steps) {
      for (let step = 0; step < times; step += 1) {
        await zoomAnimationEnded(page);
        await page.getByRole("button", { name: button }).click();
        await page.waitForTimeout(350);
      }
      await zoomAnimationEnded(page);
      await page.waitForFunction(
        (count) => performance.getEntriesByType("resource").filter((entry) => /\/assets\/basemap/.test(entry.name)).length === count,
        levels.length,
      );
      assert.deepEqual(await loadedLevels(page), levels);
      const land = await landPixels(page);
      assert.ok(land > 10000, `${land} land pixels after ${button} ×${times}`);
    }
  });

  it("draws the land at street zooms, where the coast lies far off the view, and the sea without it", async () => {
    const canvasSize = (page) =>
      page.evaluate(() => {
        const canvas = document.querySelector(".leaflet-offlineOverview-pane canvas");
        return canvas.width * canvas.height;
      });
    for (const [place, lat, lng, allLand] of [["Dovrefjell", 62.2, 9.5, true], ["the North Sea", 57.5, 3.5, false]]) {
      const snapshot = JSON.stringify({ viewport: { lat, lng, zoom: 16 } });
      const page = await browser.open({ host: `{ launcher_status: () => ({ mode: 'offline', reason: 'manual' }), get_offline_snapshot: () => (${snapshot}) }` });
      await page.waitForFunction(() => performance.getEntriesByType("resource").some((entry) => /\/assets\/basemap-[\w-]{8}\.js$/.test(entry.name)));
      await page.waitForFunction(() => document.querySelector(".leaflet-offlineOverview-pane canvas") !== null);
      await page.waitForTimeout(300);
      const land = await landPixels(page);
      assert.equal(land, allLand ? await canvasSize(page) : 0, `land pixels over ${place}`);
      await page.close();
    }
  });

  it("shows a snapshot's route with S and M, but ends at the snapshot's viewport", async () => {
    const snapshot = JSON.stringify({
      viewport: { lat: 40, lng: -40, zoom: 9 },
      route: { id: "r", name: "Bergen–Florø", points: [{ lat: 60.39, lng: 5.32 }, { lat: 61.6, lng: 5.03 }] },
    });
    const page = await browser.open({ host: `{ launcher_status: () => ({ mode: 'offline', reason: 'manual' }), get_offline_snapshot: () => (${snapshot}) }` });
    await page.locator(".route-endpoint").first().waitFor({ state: "attached" });
    assert.deepEqual(await page.locator(".route-endpoint").allTextContents(), ["S", "M"]);
    assert.equal(await page.locator(".top-bar-title").textContent(), "Bergen–Florø");
    assert.equal(await page.locator(".top-bar-subtitle").textContent(), "Rute fra sjøkartet");
    const mapBox = await page.locator(".overview-map").boundingBox();
    const start = await page.locator(".route-endpoint").first().boundingBox();
    assert.ok(start.x > mapBox.x + mapBox.width || start.x + start.width < mapBox.x || start.y > mapBox.y + mapBox.height || start.y + start.height < mapBox.y, "the route lies outside the shown viewport");

    await page.getByRole("button", { name: "Vis hele GPX-ruten" }).click();
    await zoomAnimationEnded(page);
    await page
      .waitForFunction(([left, right]) => {
        const { x } = document.querySelector(".route-endpoint").getBoundingClientRect();
        return x >= left && x <= right;
      }, [mapBox.x, mapBox.x + mapBox.width], { timeout: 5000 })
      .catch(() => {});
    const fitted = await page.locator(".route-endpoint").first().boundingBox();
    assert.ok(fitted.x >= mapBox.x && fitted.x <= mapBox.x + mapBox.width, "the route fit brings it back");
  });
});

describe("chart-pack layer", () => {
  it("draws decoded tiles, every tile of the view asked for at once, with the pack's name and attribution", async () => {
    const page = await browser.open({
      host: hostWithPack(`(args) => {
        window.__inFlight = (window.__inFlight ?? 0) + 1;
        window.__maxInFlight = Math.max(window.__maxInFlight ?? 0, window.__inFlight);
        return new Promise((resolve) => setTimeout(() => {
          window.__inFlight -= 1;
          resolve({ mime: 'image/png', base64: '${PNG}' });
        }, 200));
      }`),
    });
    await waitForCoverage(page, "none");
    await page.locator('img[data-local-raster="true"]').first().waitFor({ state: "attached" });
    const reads = await page.evaluate(() => window.__calls.filter((call) => call.command === "tile"));
    assert.ok(reads.length > 6, `${reads.length} reads`);
    // The page leaves the queueing to the program's read lanes, as a tile layer leaves it to its server.
    const most = await page.evaluate(() => window.__maxInFlight);
    assert.ok(most > 6, `${most} reads in flight at most`);
    assert.deepEqual(Object.keys(reads[0].args).sort(), ["packId", "x", "y", "z"]);
    assert.equal(reads[0].args.packId, pack().id);
    assert.equal(await page.locator(".map-corner-label").textContent(), "Vestlandet");
    assert.equal(await page.locator(".map-attribution").textContent(), "Kun oversikt og planlegging© Kartverket");
    assert.equal(await page.locator(".map-workspace").getAttribute("class"), "map-workspace has-overview has-map-pack");
    assert.equal(await page.locator(".notice").count(), 0);
  });

  it("reports ten and more failing reads with exactly one notice", async () => {
    const page = await browser.open({
      host: hostWithPack(`() => { throw 'Kartpakken finnes ikke.'; }`, { packFields: { bounds: [-90, 20, 90, 80] } }),
    });
    await page.waitForFunction(() => window.__calls.filter((call) => call.command === "tile").length >= 10);
    await page.locator(".notice").first().waitFor({ state: "attached", timeout: 5000 });
    // Time for a second notice, were the layer to give one per failing tile.
    await page.waitForTimeout(300);
    assert.equal(await page.locator(".notice").count(), 1);
    assert.equal(await page.locator(".notice-text").textContent(), READ_FAILED);
  });

  for (const [what, answer, text] of [
    ["mime image/webp", `{ mime: 'image/webp', base64: '${PNG}' }`, READ_FAILED],
    ["Base64 with a space", `{ mime: 'image/png', base64: 'iVBO Rw0K' }`, READ_FAILED],
    ["an empty Base64 string", `{ mime: 'image/png', base64: '' }`, IMAGE_FAILED],
  ]) {
    it(`a tile result with ${what} reports "${text.slice(0, 30)}…"`, async () => {
      const page = await browser.open({ host: hostWithPack(`() => (${answer})`) });
      await page.locator(".notice").waitFor();
      assert.equal(await page.locator(".notice-text").textContent(), text);
    });
  }

  it('gives coverage "empty" when the pack holds no tile in the view', async () => {
    const page = await browser.open({ host: hostWithPack(`() => null`) });
    await waitForCoverage(page, "empty");
    assert.ok((await page.locator("img.empty-local-tile").count()) > 0);
    assert.equal(await page.locator(".map-corner-label").textContent(), "Oversiktskart uten nettIkke sjøkart");
    assert.equal(await page.locator(".coverage-box").isVisible(), true);
    assert.ok((await page.locator(".map-attribution").textContent()).endsWith("Made with Natural Earth"));
    assert.equal(await page.locator(".notice").count(), 0);
  });

  it('gives coverage "outside" when the snapshot moves the view away, and the coverage box brings it back', async () => {
    const page = await browser.open({
      host: hostWithPack(`() => ({ mime: 'image/png', base64: '${PNG}' })`, { snapshot: "{ viewport: { lat: 40, lng: -60, zoom: 6 } }" }),
    });
    await waitForCoverage(page, "outside");
    assert.equal(await page.locator(".coverage-box").isVisible(), true);
    assert.equal(await page.locator(".map-corner-label").textContent(), "Oversiktskart uten nettIkke sjøkart");
    assert.equal(await page.locator(".map-attribution").textContent(), "Oversiktskart · viser ikke dybder eller lokale hindringerMade with Natural Earth");
    await page.getByRole("button", { name: "Vis det lagrede kartområdet" }).click();
    await waitForCoverage(page, "none");
    // The whole area comes into view: the tiles of all four of its edges are drawn. Tiles drawn
    // before the view moved away come back from the engine's image cache without a new request,
    // so the drawn images are what counts, and the check waits for them a while first.
    const cornerTiles = () => {
      const drawn = [...document.querySelectorAll('img[data-local-raster="true"]')].map((image) => {
        const [z, x, y] = image.getAttribute("src").split("/").slice(-3).map(Number);
        return { z, x, y };
      });
      const z = Math.max(...drawn.map((tile) => tile.z));
      const column = (lng) => Math.floor(((lng + 180) / 360) * 2 ** z);
      const row = (lat) => {
        const rad = (lat * Math.PI) / 180;
        return Math.floor(((1 - Math.log(Math.tan(rad) + 1 / Math.cos(rad)) / Math.PI) / 2) * 2 ** z);
      };
      const atZoom = drawn.filter((tile) => tile.z === z);
      return [[column(4), row(64)], [column(12), row(64)], [column(4), row(58)], [column(12), row(58)]].map(([x, y]) => ({
        tile: `${z}/${x}/${y}`,
        drawn: atZoom.some((tile) => tile.x === x && tile.y === y),
      }));
    };
    await page.waitForFunction(`(${cornerTiles})().every((corner) => corner.drawn)`, null, { timeout: 5000 }).catch(() => {});
    for (const corner of await page.evaluate(`(${cornerTiles})()`)) {
      assert.ok(corner.drawn, `the corner tile ${corner.tile} drawn`);
    }
  });

  it('draws the deepest tiles enlarged up to three zooms past maxZoom, and gives coverage "zoomOut" only beyond', async () => {
    const page = await browser.open({
      host: hostWithPack(`() => ({ mime: 'image/png', base64: '${PNG}' })`, { packFields: { minZoom: 2, maxZoom: 4 } }),
    });
    // The fit of the pack's area lies past zoom 4: the view opens over-zoomed, drawn.
    await waitForCoverage(page, "none");
    await page.locator('img[data-local-raster="true"]').first().waitFor({ state: "attached" });
    await zoomInTimes(page, 1);
    await waitForCoverage(page, "none");
    await zoomInTimes(page, 8);
    await waitForCoverage(page, "zoomOut");
    assert.equal(await page.locator(".coverage-box").isVisible(), true);
    const zooms = await page.evaluate(() => window.__calls.filter((call) => call.command === "tile").map((call) => call.args.z));
    assert.ok(zooms.length > 0 && zooms.every((z) => z <= 4), `reads only up to zoom 4, not ${[...new Set(zooms)]}`);
  });

  it("shows a pack of zooms 0–1 over the whole world", async () => {
    const page = await browser.open({
      host: hostWithPack(`() => ({ mime: 'image/png', base64: '${PNG}' })`, {
        packFields: { minZoom: 0, maxZoom: 1, bounds: [-180, -85.0511287798066, 180, 85.0511287798066] },
      }),
    });
    await waitForCoverage(page, "none");
    await page.locator('img[data-local-raster="true"]').first().waitFor({ state: "attached" });
    const zooms = await page.evaluate(() => window.__calls.filter((call) => call.command === "tile").map((call) => call.args.z));
    assert.ok(zooms.length > 0 && zooms.every((z) => z <= 1), `reads at zoom 0 or 1, not ${[...new Set(zooms)]}`);
    // Zooming out as far as the map goes stays within the pack's range.
    for (let step = 0; step < 8; step += 1) {
      await zoomAnimationEnded(page);
      await page.getByRole("button", { name: "Zoom ut" }).click();
    }
    await zoomAnimationEnded(page);
    await waitForCoverage(page, "none");
  });

  it("moves a pack whose minZoom is 10 into view at zoom 10 or more", async () => {
    const page = await browser.open({
      host: hostWithPack(`() => null`, { packFields: { minZoom: 10, maxZoom: 14, bounds: [5.2, 60.3, 5.4, 60.45] } }),
    });
    await waitForCoverage(page, "empty");
    const reads = await page.evaluate(() => window.__calls.filter((call) => call.command === "tile"));
    assert.ok(reads.every((read) => read.args.z >= 10), "every read at zoom 10 or more");
  });
});

describe("view after saving", () => {
  const ROUTE = {
    id: "tur-1",
    name: "Tur til Bergen",
    createdAt: 1,
    points: [{ lat: 60.3, lng: 5.2 }, { lat: 60.4, lng: 5.3 }, { lat: 60.45, lng: 5.1 }],
  };
  const storage = JSON.stringify({ version: 1, routes: [ROUTE], favorites: [] });
  // Where the map is: the map pane's offset and the zoom proxy's scale and offset.
  const view = (page) =>
    page.evaluate(() => [".leaflet-map-pane", ".leaflet-proxy"].map((selector) => document.querySelector(selector).style.transform).join(" "));
  const rail = (page, label) => page.getByRole("navigation", { name: "Arbeidsområde" }).getByRole("button", { name: label });

  it("stays where it is when a favorite is saved while a route is shown", async () => {
    const page = await browser.open({ storage });
    await rail(page, "Mine ruter").click();
    await page.getByRole("button", { name: /Tur til Bergen/ }).click();
    await rail(page, "Havner").click();
    await page.locator(".harbor-list button").first().click();
    await page.getByRole("button", { name: "Lagre som favoritt" }).waitFor();
    const before = await view(page);

    await page.getByRole("button", { name: "Lagre som favoritt" }).click();
    await page.getByRole("button", { name: "Lagret som favoritt" }).waitFor();
    await page.waitForTimeout(300);
    assert.equal(await view(page), before);
  });

  it("stays where it is when the boat profile is saved while a route is shown", async () => {
    const page = await browser.open({ storage });
    await rail(page, "Mine ruter").click();
    await page.getByRole("button", { name: /Tur til Bergen/ }).click();
    await zoomAnimationEnded(page);
    await page.getByRole("button", { name: "Zoom ut" }).click();
    await page.waitForTimeout(350);
    await zoomAnimationEnded(page);
    await rail(page, "Min båt").click();
    const before = await view(page);

    await page.getByLabel("Båtnavn").fill("Skarv");
    await page.getByRole("button", { name: "Lagre båtprofil" }).click();
    await page.locator(".notice").getByText("Båtprofilen er lagret lokalt.").waitFor();
    await page.waitForTimeout(300);
    assert.equal(await view(page), before);
  });
});
