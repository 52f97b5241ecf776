// Where the map goes when a chart pack is chosen, and how a pack is drawn below its lowest zoom:
// packs served by the stand-in host, whose `read_tile` answers an image only for the tiles that
// lie inside a pack's bounds and zoom range, so that a drawn tile proves the view is on the pack.
import assert from "node:assert/strict";
import { after, afterEach, before, describe, it } from "node:test";
import { WorkspaceBrowser } from "./workspacePage.mjs";
import { selectTab } from "./panels_support.mjs";

const PNG = "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==";
const WORLD_EDGE = 85.0511287798066;

function pack(number, name, bounds, minZoom, maxZoom) {
  return {
    id: `9f1c2d3e-0000-4000-8000-00000000000${number}`,
    name,
    bounds,
    minZoom,
    maxZoom,
    format: "png",
    bytes: 1000000 * number,
    importedAt: 1700000000000 - number,
    attribution: null,
  };
}

const PACKS = [
  pack(1, "Verden", [-180, -WORLD_EDGE, 180, WORLD_EDGE], 0, 5),
  pack(2, "Europa", [-25, 34, 45, 72], 4, 8),
  pack(3, "Havnekart Oslo", [10.7, 59.88, 10.76, 59.92], 14, 17),
  // Bounds computed from the tiles of a pack whose metadata had none: one tile of zoom 6.
  pack(4, "Uten avgrensning", [5.625, 58.8137417157, 11.25, 61.6063964127], 6, 9),
];

/** The host: `packs` listed, and tiles answered inside each pack's bounds and zooms only. */
function host(packs) {
  return `{
    launcher_status: () => ({ mode: 'offline', reason: 'manual' }),
    list_packs: () => ${JSON.stringify(packs)},
    read_tile: ({ packId, z, x, y }) => {
      const pack = ${JSON.stringify(packs)}.find((candidate) => candidate.id === packId);
      if (!pack || z < pack.minZoom || z > pack.maxZoom) return null;
      const [west, south, east, north] = pack.bounds;
      const column = (lng) => Math.floor(((lng + 180) / 360) * 2 ** z);
      const row = (lat) => {
        const rad = (lat * Math.PI) / 180;
        return Math.floor(((1 - Math.log(Math.tan(rad) + 1 / Math.cos(rad)) / Math.PI) / 2) * 2 ** z);
      };
      const inside = x >= column(west) && x <= Math.min(column(east), 2 ** z - 1) && y >= row(north) && y <= Math.min(row(south), 2 ** z - 1);
      return inside ? { mime: 'image/png', base64: '${PNG}' } : null;
    },
  }`;
}

let browser;
before(async () => {
  browser = await WorkspaceBrowser.start();
});
afterEach(async () => browser.closePages());
after(async () => browser.close());

const waitForCoverage = (page, state) =>
  page.waitForFunction((wanted) => document.querySelector(".map-workspace")?.dataset.coverage === wanted, state, { timeout: 10000 });
const zoomAnimationEnded = (page) => page.waitForFunction(() => !document.querySelector(".leaflet-zoom-anim"));

/** The zooms of the chart-pack tiles in the page now, and how many there are. */
const tilesInPage = (page) =>
  page.evaluate(() => {
    const zooms = [...document.querySelectorAll('img.leaflet-tile[src*="/tiles/"]')].map((image) => Number(image.getAttribute("src").split("/").at(-3)));
    return { count: zooms.length, zooms: [...new Set(zooms)].sort((a, b) => a - b) };
  });

/** Whether the drawn tiles of `pack`'s deepest drawn zoom reach all four corners of its bounds. */
const cornersDrawn = (page, chosen) =>
  page.evaluate((bounds) => {
    const drawn = [...document.querySelectorAll('img[data-local-raster="true"]')].map((image) => {
      const [z, x, y] = image.getAttribute("src").split("/").slice(-3).map(Number);
      return { z, x, y };
    });
    if (drawn.length === 0) return false;
    const z = Math.max(...drawn.map((tile) => tile.z));
    const [west, south, east, north] = bounds;
    const column = (lng) => Math.min(Math.floor(((lng + 180) / 360) * 2 ** z), 2 ** z - 1);
    const row = (lat) => {
      const rad = (lat * Math.PI) / 180;
      return Math.min(Math.floor(((1 - Math.log(Math.tan(rad) + 1 / Math.cos(rad)) / Math.PI) / 2) * 2 ** z), 2 ** z - 1);
    };
    // A box of 1280 × 860 shows the corners of a pack's bounds once the tiles over them are drawn.
    // Just inside each corner: a tile that only touches the bounds is not drawn.
    const inset = 1e-7;
    const [left, right, top, bottom] = [west + inset, east - inset, north - inset, south + inset];
    return [[left, top], [right, top], [left, bottom], [right, bottom]].every(([lng, lat]) =>
      drawn.some((tile) => tile.z === z && tile.x === column(lng) && tile.y === row(lat)));
  }, chosen.bounds);

/** `cornersDrawn` once the tiles have had time to load. */
async function allCornersDrawn(page, chosen) {
  for (let attempt = 0; attempt < 25; attempt += 1) {
    if (await cornersDrawn(page, chosen)) return true;
    await page.waitForTimeout(200);
  }
  return false;
}

describe("choosing a pack", () => {
  it("shows each pack of the list on its own area, whichever was shown before", async () => {
    const page = await browser.open({ host: host(PACKS) });
    await selectTab(page, "Lagrede kart");
    const panel = page.getByRole("complementary", { name: "Lagrede kart" });
    // Each card tells where its pack lies: a named harbour of the harbour data, else the centre's position.
    await panel.getByRole("button", { name: /Havnekart Oslo.*ved Småbåtshavn Aker Brygge/ }).waitFor();
    await panel.getByRole("button", { name: /Europa.*53° 00\.000′ N, 010° 00\.000′ E/ }).waitFor();
    // Twice through the list, so that each pack is chosen from the view of another.
    for (const chosen of [...PACKS, ...PACKS.slice().reverse()]) {
      await panel.getByRole("button", { name: new RegExp(chosen.name) }).first().click();
      await panel.getByRole("button", { name: new RegExp(`${chosen.name}.*Vises i kartet`) }).waitFor();
      await waitForCoverage(page, "none").catch(async () => {
        const state = await page.evaluate(() => document.querySelector(".map-workspace").dataset.coverage);
        assert.fail(`${chosen.name}: coverage ${state}, tiles ${JSON.stringify(await tilesInPage(page))}`);
      });
      // The world is larger than any view; every other pack is shown whole.
      if (chosen.name !== "Verden") {
        assert.ok(await allCornersDrawn(page, chosen), `${chosen.name}: the whole area in view`);
      }
      assert.equal(await page.locator(".coverage-box").count(), 0, chosen.name);
      assert.equal(await page.locator(".map-corner-label").textContent(), chosen.name);
    }
  });

  it("shows the pack chosen while a route is shown rather than the route", async () => {
    const storage = JSON.stringify({
      version: 1,
      routes: [{ id: "r", name: "Tur", createdAt: 1, points: [{ lat: 60.3, lng: 5.2 }, { lat: 60.4, lng: 5.3 }] }],
      favorites: [],
    });
    const page = await browser.open({ host: host([PACKS[2], PACKS[1]]), storage });
    await page.getByRole("navigation", { name: "Arbeidsområde" }).getByRole("button", { name: "Mine ruter" }).click();
    await page.getByRole("button", { name: /Tur/ }).first().click();
    await selectTab(page, "Lagrede kart");
    await page.getByRole("button", { name: /Europa/ }).click();
    await waitForCoverage(page, "none");
    await page.getByRole("button", { name: /Havnekart Oslo/ }).click();
    await waitForCoverage(page, "none");
    assert.ok(await allCornersDrawn(page, PACKS[2]), "the harbour pack in view, not the route near Bergen");
  });
});

describe("below a pack's lowest zoom", () => {
  // A world of zoom 5 is 1024 tiles: one step down costs four times the view's tiles, two steps sixteen.
  const deepWorld = pack(5, "Verden dypt", [-180, -WORLD_EDGE, 180, WORLD_EDGE], 5, 7);

  it("draws the lowest zoom scaled down one step, then asks to zoom in, and no tile of another zoom stays", async () => {
    const page = await browser.open({ host: host([deepWorld]) });
    await waitForCoverage(page, "none");
    const zoomOut = async () => {
      await zoomAnimationEnded(page);
      await page.getByRole("button", { name: "Zoom ut" }).click();
      await page.waitForTimeout(350);
      await zoomAnimationEnded(page);
    };
    // Opened at zoom 4 (the world does not fit, its lowest drawn zoom holds it): zoom 5 drawn half size.
    await page.waitForFunction(() => document.querySelectorAll('img[data-local-raster="true"]').length > 0);
    await page.waitForFunction(() => {
      const images = [...document.querySelectorAll('img.leaflet-tile[src*="/tiles/"]')];
      return images.length > 0 && images.every((image) => image.complete);
    });
    assert.deepEqual((await tilesInPage(page)).zooms, [5]);

    await zoomOut();
    await zoomOut();
    await waitForCoverage(page, "zoomIn");
    assert.equal(await page.locator(".coverage-text").textContent(), "Zoom inn for å se kartet.");
    assert.equal((await tilesInPage(page)).count, 0, "no tile left once the pack is not drawn");

    await page.getByRole("button", { name: "Zoom inn" }).click();
    await zoomAnimationEnded(page);
    await page.getByRole("button", { name: "Zoom inn" }).click();
    await waitForCoverage(page, "none");
    await page.waitForFunction(() => {
      const images = [...document.querySelectorAll('img.leaflet-tile[src*="/tiles/"]')];
      return images.length > 0 && images.every((image) => image.complete && image.classList.contains("leaflet-tile-loaded"));
    });
    await page.waitForTimeout(400);
    assert.deepEqual((await tilesInPage(page)).zooms, [5], "only the drawn zoom's tiles once the view is drawn");
  });
});

describe("after a reload", () => {
  /** The drawn tiles and where each is on the screen. */
  const mapState = (page) =>
    page.evaluate(() =>
      [...document.querySelectorAll('img[data-local-raster="true"]')]
        .map((image) => {
          const { x, y, width } = image.getBoundingClientRect();
          return `${image.getAttribute("src")} at ${Math.round(x)},${Math.round(y)} × ${Math.round(width)}`;
        })
        .sort());

  it("opens where the map was left, with the pack that was chosen", async () => {
    const page = await browser.open({ host: host([PACKS[1], PACKS[2], PACKS[3]]) });
    await selectTab(page, "Lagrede kart");
    await page.getByRole("button", { name: /Uten avgrensning/ }).click();
    await waitForCoverage(page, "none");
    await zoomAnimationEnded(page);
    await page.getByRole("button", { name: "Zoom inn" }).click();
    await page.waitForTimeout(350);
    await zoomAnimationEnded(page);
    const map = await page.locator(".overview-map").boundingBox();
    await page.mouse.move(map.x + map.width / 2, map.y + map.height / 2);
    await page.mouse.down();
    await page.mouse.move(map.x + map.width / 2 - 90, map.y + map.height / 2 - 40, { steps: 5 });
    await page.mouse.up();
    // The map at the width it opens with.
    await selectTab(page, "Oversikt");
    await waitForCoverage(page, "none");
    await page.waitForTimeout(500);
    const before = await mapState(page);
    assert.ok(before.length > 0);

    await page.reload();
    await waitForCoverage(page, "none");
    await page.waitForTimeout(500);
    assert.equal(await page.locator(".map-corner-label").textContent(), "Uten avgrensning");
    assert.deepEqual(await mapState(page), before);

    // The overview, once chosen, is what the next page opens with, not the first pack of the list.
    await selectTab(page, "Lagrede kart");
    await page.getByRole("button", { name: /Innebygd oversiktskart/ }).click();
    await page.reload();
    await page.getByRole("navigation", { name: "Arbeidsområde" }).waitFor();
    await page.waitForTimeout(500);
    assert.equal(await page.locator(".map-workspace").getAttribute("class"), "map-workspace has-overview");
    assert.equal(await page.evaluate(() => window.__calls.filter((call) => call.command === "tile").length), 0);
  });
});
