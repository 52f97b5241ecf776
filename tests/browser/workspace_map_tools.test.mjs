// The map's chart-plotter tools: the nautical scale bar, the pointer's position and its copy, and
// measuring courses and distances. Expected positions and figures are worked out here from the
// web Mercator projection and the haversine formula, not taken from the page.
import assert from "node:assert/strict";
import { after, afterEach, before, describe, it } from "node:test";
import { selectTab, seriousViolations } from "./panels_support.mjs";
import { WorkspaceBrowser } from "./workspacePage.mjs";

const TILE = 256;
const EARTH_RADIUS_NM = 6371008.8 / 1852;
const POSITION = /^(\d\d)° (\d\d\.\d\d\d)′ ([NS]), (\d\d\d)° (\d\d\.\d\d\d)′ ([EW])$/;

/** A page inside the program whose snapshot puts the map at `viewport`. */
async function openAt(viewport) {
  const page = await browser.open({
    host: `{
      launcher_status: () => ({ mode: 'offline', reason: 'manual' }),
      list_packs: () => [],
      get_offline_snapshot: () => (${JSON.stringify({ viewport })}),
    }`,
  });
  await page.context().grantPermissions(["clipboard-read", "clipboard-write"]);
  // Every view these tests open at shows at most a mile on the scale bar; the first view shows more.
  await page.waitForFunction(() => /^(1 nm|\d+ kbl|\d+ m)$/.test(document.querySelector(".nautical-scale-line")?.textContent ?? ""));
  return page;
}

/** Where the map's centre is on the screen, and the projection at that view. */
async function mapFrame(page, { lat, lng, zoom }) {
  const frame = await page.locator(".overview-map").evaluate((element) => {
    const rect = element.getBoundingClientRect();
    return { left: rect.left + element.clientLeft, top: rect.top + element.clientTop, width: element.clientWidth, height: element.clientHeight };
  });
  const world = TILE * 2 ** zoom;
  const centreX = ((lng + 180) / 360) * world;
  const sinLat = Math.sin((lat * Math.PI) / 180);
  const centreY = (0.5 - Math.log((1 + sinLat) / (1 - sinLat)) / (4 * Math.PI)) * world;
  return {
    /** The screen point `dx`, `dy` pixels from the map's centre. */
    screen: (dx, dy) => ({ x: frame.left + frame.width / 2 + dx, y: frame.top + frame.height / 2 + dy }),
    /** The position shown at that point. */
    position: (dx, dy) => {
      const x = centreX + dx;
      const y = centreY + dy;
      return {
        lat: (Math.atan(Math.sinh(Math.PI * (1 - (2 * y) / world))) * 180) / Math.PI,
        lng: (x / world) * 360 - 180,
      };
    },
  };
}

function parsePosition(text) {
  const match = POSITION.exec(text);
  assert.ok(match, `"${text}" is written as degrees and decimal minutes`);
  const [, latDegrees, latMinutes, north, lngDegrees, lngMinutes, east] = match;
  return {
    lat: (Number(latDegrees) + Number(latMinutes) / 60) * (north === "N" ? 1 : -1),
    lng: (Number(lngDegrees) + Number(lngMinutes) / 60) * (east === "E" ? 1 : -1),
  };
}

function assertNear(actual, expected, tolerance, what) {
  assert.ok(Math.abs(actual - expected) <= tolerance, `${what}: ${actual} is not within ${tolerance} of ${expected}`);
}

const radians = (degrees) => (degrees * Math.PI) / 180;

function haversineNm(from, to) {
  const a =
    Math.sin(radians(to.lat - from.lat) / 2) ** 2 +
    Math.cos(radians(from.lat)) * Math.cos(radians(to.lat)) * Math.sin(radians(to.lng - from.lng) / 2) ** 2;
  return 2 * EARTH_RADIUS_NM * Math.asin(Math.sqrt(a));
}

function rhumbCourse(from, to) {
  const stretched = (lat) => Math.log(Math.tan(Math.PI / 4 + radians(lat) / 2));
  const degrees = (Math.atan2(radians(to.lng - from.lng), stretched(to.lat) - stretched(from.lat)) * 180) / Math.PI;
  return (degrees + 360) % 360;
}

/** "12,34 nm" as a number. */
const nauticalMiles = (text) => {
  assert.match(text, /^\d+(,\d{1,2})? nm$/);
  return Number(text.replace(" nm", "").replace(",", "."));
};

let browser;
before(async () => {
  browser = await WorkspaceBrowser.start();
});
afterEach(async () => browser.closePages());
after(async () => browser.close());

describe("nautical scale", () => {
  // Leaflet measures its bar across the middle of the map: 100 px along the centre's parallel.
  const hundredPixelsInMetres = ({ lat, zoom }) => 6371000 * Math.cos(radians(lat)) * radians((100 * 360) / (TILE * 2 ** zoom));
  const METRES = { nm: 1852, kbl: 185.2, m: 1 };

  async function bars(page) {
    return page.evaluate(() =>
      [".nautical-scale-line", ".leaflet-control-scale-line"].map((selector) => {
        const element = document.querySelector(selector);
        const rect = element.getBoundingClientRect();
        return { text: element.textContent, left: rect.left, right: rect.right, bottom: rect.bottom, width: rect.width };
      }),
    );
  }

  it("stands beside the metric bar and follows the zoom from miles to cables", async () => {
    const view = { lat: 59.9, lng: 10.7, zoom: 12 };
    const page = await openAt(view);
    for (const [zoom, label] of [[12, "1 nm"], [14, "2 kbl"]]) {
      await page.waitForFunction((wanted) => document.querySelector(".nautical-scale-line")?.textContent === wanted, label, { timeout: 5000 });
      const [nautical, metric] = await bars(page);
      assert.ok(nautical.right <= metric.left, "the nautical bar is left of the metric one");
      assertNear(nautical.bottom, metric.bottom, 1, "both bars stand on the same line");
      const [count, unit] = label.split(" ");
      const expectedWidth = (100 * Number(count) * METRES[unit]) / hundredPixelsInMetres({ lat: view.lat, zoom });
      assertNear(nautical.width, expectedWidth, 1.5, `the width of ${label} at zoom ${zoom}`);
      // Both bars draw the same ground at the same pixels per metre.
      const metricMetres = metric.text.endsWith(" km") ? Number.parseFloat(metric.text) * 1000 : Number.parseFloat(metric.text);
      assertNear(nautical.width / (Number(count) * METRES[unit]), metric.width / metricMetres, 0.02 * (metric.width / metricMetres), "pixels per metre");
      if (zoom === 12) {
        for (let step = 0; step < 4; step += 1) {
          await page.waitForFunction(() => !document.querySelector(".leaflet-zoom-anim"));
          await page.getByRole("button", { name: "Zoom inn" }).click();
          await page.waitForTimeout(300);
        }
      }
    }
  });
});

describe("scale labels", () => {
  it("are never cut, at any zoom and width of the map", async () => {
    const cut = [];
    for (const [width, lat] of [[1280, 0], [1280, 59.9], [760, 45], [760, 78]]) {
      const page = await browser.open({
        viewport: { width, height: 800 },
        host: `{
          launcher_status: () => ({ mode: 'offline', reason: 'manual' }),
          list_packs: () => [],
          get_offline_snapshot: () => (${JSON.stringify({ viewport: { lat, lng: 10, zoom: 3 } })}),
        }`,
      });
      await page.waitForFunction(() => document.querySelector(".nautical-scale-line") !== null);
      for (let zoom = 3; zoom <= 18; zoom += 0.5) {
        await page.waitForFunction(() => !document.querySelector(".leaflet-zoom-anim"));
        await page.waitForTimeout(50);
        const found = await page.evaluate(() =>
          [".nautical-scale-line", ".leaflet-control-scale-line"].map((selector) => {
            const line = document.querySelector(selector);
            return { text: line.textContent, fits: line.scrollWidth <= line.clientWidth };
          }));
        for (const { text, fits } of found) if (!fits) cut.push(`"${text}" at ${lat}°, zoom ${zoom}, ${width} px`);
        await page.getByRole("button", { name: "Zoom inn" }).click();
        await page.waitForTimeout(300);
      }
      await page.close();
    }
    assert.deepEqual(cut, []);
  });
});

describe("pointer position", () => {
  const view = { lat: 59.9, lng: 10.7, zoom: 12 };

  it("shows where the pointer is and copies it with a Ctrl click, the context menu and, for the centre, Ctrl+C", async () => {
    const page = await openAt(view);
    const frame = await mapFrame(page, view);
    const text = page.locator(".pointer-position-text");

    const point = frame.screen(120, -80);
    await page.mouse.move(point.x, point.y);
    await text.waitFor();
    const shown = parsePosition(await text.textContent());
    const expected = frame.position(120, -80);
    assertNear(shown.lat, expected.lat, 0.0005, "latitude");
    assertNear(shown.lng, expected.lng, 0.0005, "longitude");

    await page.keyboard.down("Control");
    await page.mouse.click(point.x, point.y);
    await page.keyboard.up("Control");
    await page.locator(".pointer-position-label", { hasText: "Kopiert" }).waitFor();
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    assert.equal(copied, await text.textContent());
    assert.deepEqual(parsePosition(copied), shown);

    const other = frame.screen(-150, 60);
    await page.mouse.click(other.x, other.y, { button: "right" });
    const menu = page.locator(".map-context-menu");
    const menuText = await menu.locator(".map-context-menu-text").textContent();
    assertNear(parsePosition(menuText).lng, frame.position(-150, 60).lng, 0.0005, "the context menu's longitude");
    await menu.getByRole("button", { name: "Kopier posisjon" }).click();
    await menu.waitFor({ state: "detached" });
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), menuText);

    // The keyboard's position is the map's centre.
    await page.mouse.move(5, 5);
    await page.locator(".overview-map").focus();
    await page.locator(".pointer-position-label", { hasText: "Midtpunkt" }).waitFor();
    assert.equal(await text.textContent(), "59° 54.000′ N, 010° 42.000′ E");
    assert.equal(await page.locator(".map-centre-mark").count(), 1);
    await page.keyboard.press("Control+c");
    await page.waitForFunction(() => document.querySelector(".pointer-position-label")?.textContent === "Kopiert");
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), "59° 54.000′ N, 010° 42.000′ E");
    assert.deepEqual(page.pageErrors, []);
  });

  it("shows the position selected for copying by hand when the clipboard refuses", async () => {
    const page = await openAt(view);
    const frame = await mapFrame(page, view);
    await page.evaluate(() => {
      navigator.clipboard.writeText = () => Promise.reject(new DOMException("Ikke tillatt", "NotAllowedError"));
    });
    const point = frame.screen(40, 40);
    await page.mouse.move(point.x, point.y);
    const shownText = await page.locator(".pointer-position-text").textContent();
    await page.keyboard.down("Control");
    await page.mouse.click(point.x, point.y);
    await page.keyboard.up("Control");
    const field = page.getByRole("alert").getByRole("textbox");
    await field.waitFor();
    assert.equal(await field.inputValue(), shownText);
    const selection = await field.evaluate((input) => [document.activeElement === input, input.selectionStart, input.selectionEnd]);
    assert.deepEqual(selection, [true, 0, shownText.length]);
    assert.deepEqual(await seriousViolations(page, "body"), []);
    await page.getByRole("button", { name: "Lukk", exact: true }).click();
    assert.equal(await page.getByRole("alert").count(), 0);
  });
});

describe("measuring", () => {
  // Open sea west of Norway: no harbour marker under the clicks.
  const view = { lat: 58.2, lng: 2.5, zoom: 12 };
  const panel = (page) => page.locator(".measure-panel");
  const total = (page) => page.getByTestId("measure-total");

  it("gives each leg's course and distance and the total, follows a dragged point and ends with Escape", async () => {
    const page = await openAt(view);
    const frame = await mapFrame(page, view);
    const tool = page.getByRole("group", { name: "Kartverktøy" }).getByRole("button", { name: "Mål avstand" });
    await tool.click();
    assert.equal(await tool.getAttribute("aria-pressed"), "true");
    await panel(page).waitFor();
    assert.equal(await total(page).textContent(), "0 nm");

    const offsets = [[-200, 120], [90, -150], [210, 140]];
    for (const [dx, dy] of offsets) {
      const point = frame.screen(dx, dy);
      await page.mouse.click(point.x, point.y);
    }
    await page.locator(".measure-point").nth(2).waitFor();
    const check = async (pixelOffsets) => {
      const positions = pixelOffsets.map(([dx, dy]) => frame.position(dx, dy));
      const legs = positions.slice(1).map((to, index) => ({ distance: haversineNm(positions[index], to), course: rhumbCourse(positions[index], to) }));
      const expectedTotal = legs.reduce((sum, leg) => sum + leg.distance, 0);
      await page.waitForFunction((count) => document.querySelectorAll(".measure-legs tbody tr").length === count, legs.length);
      // One pixel here is about 0,01 nm; the page rounds to two decimals.
      assertNear(nauticalMiles(await total(page).textContent()), expectedTotal, 0.015, "the total");
      const rows = await panel(page).locator(".measure-legs tbody tr").evaluateAll((trs) => trs.map((tr) => [...tr.cells].map((cell) => cell.textContent)));
      rows.forEach(([number, course, distance], index) => {
        assert.equal(number, String(index + 1));
        assert.match(course, /^\d{3}°$/);
        const degrees = Number(course.slice(0, 3));
        const off = Math.abs(((degrees - legs[index].course + 540) % 360) - 180);
        assert.ok(off <= 1, `leg ${index + 1}: ${course} for ${legs[index].course.toFixed(2)}°`);
        assertNear(nauticalMiles(distance), legs[index].distance, 0.015, `leg ${index + 1}'s distance`);
      });
      return expectedTotal;
    };
    const before = await check(offsets);

    // Drag the middle point 150 px down.
    const from = frame.screen(90, -150);
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    for (let step = 1; step <= 10; step += 1) await page.mouse.move(from.x, from.y + step * 15);
    await page.mouse.up();
    const moved = [[-200, 120], [90, 0], [210, 140]];
    await page.waitForFunction((old) => document.querySelector("[data-testid=measure-total]")?.textContent !== old, `${before}`);
    const afterDrag = await check(moved);
    assert.ok(afterDrag < before - 1, `the total shrinks from ${before} to ${afterDrag}`);
    assert.equal(await page.locator(".measure-point").count(), 3, "the drag moved a point and added none");

    assert.deepEqual(await seriousViolations(page, "body"), []);

    await page.keyboard.press("Escape");
    await panel(page).waitFor({ state: "detached" });
    assert.equal(await page.locator(".measure-point").count(), 0);
    assert.equal(await tool.getAttribute("aria-pressed"), "false");
    assert.deepEqual(page.pageErrors, []);
  });

  it("adds the map's centre from the keyboard, and Escape ends it with the side panel left open", async () => {
    const page = await openAt(view);
    await selectTab(page, "Havner");
    await page.locator(".side-panel").waitFor();
    const tool = page.getByRole("button", { name: "Mål avstand" });
    await tool.click();
    await page.locator(".overview-map").focus();
    await page.keyboard.press("Enter");
    await page.keyboard.press("ArrowUp");
    await page.waitForTimeout(400);
    await page.keyboard.press("Enter");
    await page.getByRole("button", { name: "Legg til kartets midtpunkt" }).click();
    await page.locator(".measure-point").nth(2).waitFor();
    const rows = await panel(page).locator(".measure-legs tbody tr").evaluateAll((trs) => trs.map((tr) => [...tr.cells].map((cell) => cell.textContent)));
    // Arrow up pans the map north: the first leg runs due north, the second does not move.
    assert.equal(rows[0][1], "000°");
    assert.ok(nauticalMiles(rows[0][2]) > 0);
    assert.deepEqual(rows[1].slice(1), ["—", "0 nm"]);
    assert.match(await page.getByRole("status").filter({ hasText: "punkter" }).textContent(), /^3 punkter, totalt \d+(,\d+)? nm\.$/);
    await page.locator(".overview-map").focus();
    await page.keyboard.press("Escape");
    await panel(page).waitFor({ state: "detached" });
    assert.equal(await page.locator(".measure-point").count(), 0);
    assert.equal(await page.locator(".side-panel").count(), 1, "the side panel stays open");
    await tool.click();
    await panel(page).waitFor();
    await tool.click();
    await panel(page).waitFor({ state: "detached" });
  });

  it("takes a click on a harbour as a point and leaves the harbour closed", async () => {
    // The harbour marker of Småbåtshavn Aker Brygge at the map's centre.
    const harbor = { lat: 59.9075443, lng: 10.7247122, zoom: 13 };
    const page = await openAt(harbor);
    const frame = await mapFrame(page, harbor);
    const centre = frame.screen(0, 0);
    await page.getByRole("button", { name: "Mål avstand" }).click();
    await page.mouse.click(centre.x, centre.y);
    await page.locator(".measure-point").first().waitFor();
    await page.waitForTimeout(300);
    assert.equal(await page.locator(".harbor-detail").count(), 0, "no harbour card while measuring");
    await page.keyboard.press("Escape");
    await panel(page).waitFor({ state: "detached" });
    // The same click without the tool opens the harbour.
    await page.mouse.click(centre.x, centre.y);
    await page.locator(".harbor-detail").waitFor({ timeout: 5000 });
  });
});
