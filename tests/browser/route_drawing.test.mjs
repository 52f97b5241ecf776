// Planning on the chart: a route drawn by clicks whose stored points are the positions the pointer
// readout showed at each click; inserting, dragging, deleting, undoing and redoing while editing it;
// marks placed, kept across a reload and snapped into a new route with their names.
import assert from "node:assert/strict";
import { after, afterEach, before, describe, it } from "node:test";
import { selectTab, seriousViolations } from "./panels_support.mjs";
import { LIBRARY_FILE_KEY, WorkspaceBrowser } from "./workspacePage.mjs";

const POSITION = /^(\d\d)° (\d\d\.\d\d\d)′ ([NS]), (\d\d\d)° (\d\d\.\d\d\d)′ ([EW])$/;
// Open sea west of Norway: no harbour under the clicks.
const VIEW = { lat: 58.2, lng: 2.5, zoom: 12 };
// The readout gives thousandths of a minute: half of one, in degrees.
const READOUT_STEP = 0.0005 / 60;

let browser;
before(async () => {
  browser = await WorkspaceBrowser.start();
});
afterEach(async () => browser.closePages());
after(async () => browser.close());

async function openAtSea() {
  const page = await browser.open({
    host: `{
      launcher_status: () => ({ mode: 'offline', reason: 'manual' }),
      list_packs: () => [],
      get_offline_snapshot: () => (${JSON.stringify({ viewport: VIEW })}),
    }`,
  });
  await page.waitForFunction(() => /^(1 nm|\d+ kbl|\d+ m)$/.test(document.querySelector(".nautical-scale-line")?.textContent ?? ""));
  return page;
}

async function mapCentre(page) {
  return page.locator(".overview-map").evaluate((element) => {
    const rect = element.getBoundingClientRect();
    return { x: rect.left + element.clientLeft + element.clientWidth / 2, y: rect.top + element.clientTop + element.clientHeight / 2 };
  });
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

/** Clicks the map at the point and answers the position the readout showed there. */
async function clickReading(page, point) {
  await page.mouse.move(point.x, point.y);
  const text = page.locator(".pointer-position-text");
  const shown = parsePosition((await text.textContent()).trim());
  await page.mouse.click(point.x, point.y);
  return shown;
}

/** Where the element's centre is on the screen. */
async function centreOf(locator) {
  const box = await locator.boundingBox();
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

const storedLibrary = async (page) => JSON.parse((await page.evaluate((key) => localStorage.getItem(key), LIBRARY_FILE_KEY)) ?? "{}");
const editPoints = (page) => page.locator(".route-edit-point");

function assertSamePlace(stored, shown, what) {
  assert.ok(Math.abs(stored.lat - shown.lat) <= READOUT_STEP && Math.abs(stored.lng - shown.lng) <= READOUT_STEP,
    `${what}: stored ${stored.lat}, ${stored.lng}; shown ${shown.lat}, ${shown.lng}`);
}

describe("drawing a route", () => {
  it("stores the points clicked where the readout showed them, then inserts, drags, deletes, undoes and redoes while editing", async () => {
    const page = await openAtSea();
    const centre = await mapCentre(page);
    const tools = page.getByRole("group", { name: "Kartverktøy" });
    await tools.getByRole("button", { name: "Ny rute" }).click();
    const panel = page.locator(".route-draw-panel");
    await panel.getByRole("heading", { name: "Ny rute" }).waitFor();

    const clicks = [[-200, 120], [60, -140], [220, 130]].map(([dx, dy]) => ({ x: centre.x + dx, y: centre.y + dy }));
    const shown = [];
    for (const [index, point] of clicks.entries()) {
      shown.push(await clickReading(page, point));
      await editPoints(page).nth(index).waitFor();
    }
    await panel.getByRole("region", { name: "Etapper i ruten" }).locator("tfoot").getByText("Sum · 2 etapper").waitFor();
    await panel.getByLabel("Navn").fill("Ut til feltet");
    assert.deepEqual(await seriousViolations(page, "body"), []);
    await panel.getByRole("button", { name: "Ferdig" }).click();
    await page.locator(".notice").getByText("Ruten er lagret på denne PC-en.").waitFor();
    await panel.waitFor({ state: "detached" });

    let [route] = (await storedLibrary(page)).routes;
    assert.equal(route.name, "Ut til feltet");
    assert.equal(route.source, "manual");
    assert.equal(route.points.length, 3);
    route.points.forEach((point, index) => assertSamePlace(point, shown[index], `point ${index + 1}`));

    // Edit it (the map now shows the whole route, beside the panel): a click in the middle of the
    // first leg inserts a point there.
    await selectTab(page, "Mine ruter");
    await page.getByRole("complementary", { name: "Mine ruter" }).getByRole("button", { name: "Rediger rute" }).click();
    await panel.getByRole("heading", { name: "Rediger rute" }).waitFor();
    await editPoints(page).nth(2).waitFor();
    const [first, second] = [await centreOf(editPoints(page).nth(0)), await centreOf(editPoints(page).nth(1))];
    // A quarter along the first leg: clear of the drawing panel on the map's right.
    await page.mouse.click(first.x + (second.x - first.x) / 4, first.y + (second.y - first.y) / 4);
    await editPoints(page).nth(3).waitFor();

    // Drag the first point 100 px up (the first is at the map's lower left, clear of the panels).
    await page.mouse.move(first.x, first.y);
    await page.mouse.down();
    for (let step = 1; step <= 10; step += 1) await page.mouse.move(first.x, first.y - step * 10);
    await page.mouse.up();
    // The readout beside the dropped point (the marker itself keeps the pointer from the map), at
    // its height: the latitude it was dropped at; and 50 px lower, for the size of a pixel.
    const readAt = async (x, y) => {
      await page.mouse.move(x, y);
      return parsePosition((await page.locator(".pointer-position-text").textContent()).trim());
    };
    const dragged = await readAt(first.x + 14, first.y - 100);
    const pixel = Math.abs((await readAt(first.x + 14, first.y - 50)).lat - dragged.lat) / 50;

    // Delete the inserted point from the keyboard.
    await editPoints(page).nth(1).focus();
    await page.keyboard.press("Delete");
    await page.waitForFunction(() => document.querySelectorAll(".route-edit-point").length === 3);
    await page.keyboard.press("Control+z");
    await page.waitForFunction(() => document.querySelectorAll(".route-edit-point").length === 4);
    await page.keyboard.press("Control+Shift+z");
    await page.waitForFunction(() => document.querySelectorAll(".route-edit-point").length === 3);
    await panel.getByRole("button", { name: "Ferdig" }).click();
    await panel.waitFor({ state: "detached" });

    [route] = (await storedLibrary(page)).routes;
    assert.equal(route.points.length, 3);
    assertSamePlace(route.points[1], shown[1], "the second point stays");
    assertSamePlace(route.points[2], shown[2], "the third point stays");
    // A drag ends within a pixel or two of the pointer.
    assert.ok(Math.abs(route.points[0].lat - dragged.lat) < 3 * pixel, `dragged to ${dragged.lat}, stored ${route.points[0].lat}`);
    assert.ok(Math.abs(route.points[0].lat - shown[0].lat) > 50 * pixel, "the first point moved");

    // An edit thrown away with Escape asks first and leaves the stored route as it was.
    await page.getByRole("complementary", { name: "Mine ruter" }).getByRole("button", { name: "Rediger rute" }).click();
    await editPoints(page).nth(2).waitFor();
    const start = await centreOf(editPoints(page).nth(0));
    await page.mouse.click(start.x - 40, start.y + 40);
    await editPoints(page).nth(3).waitFor();
    await page.locator(".overview-map").focus();
    await page.keyboard.press("Escape");
    await panel.getByRole("alertdialog").getByRole("button", { name: "Forkast" }).click();
    await panel.waitFor({ state: "detached" });
    assert.deepEqual((await storedLibrary(page)).routes[0].points, route.points);
    assert.deepEqual(page.pageErrors, []);
  });
});

describe("marks", () => {
  it("places a mark, keeps it across a reload, and snaps a new route's point to it with its name", async () => {
    const page = await openAtSea();
    const centre = await mapCentre(page);
    const tools = page.getByRole("group", { name: "Kartverktøy" });
    await tools.getByRole("button", { name: "Nytt merke" }).click();
    const at = { x: centre.x - 120, y: centre.y + 80 };
    const shown = await clickReading(page, at);
    const panel = page.getByRole("complementary", { name: "Mine ruter" });
    const form = panel.getByRole("form", { name: /^Rediger merket/ });
    await form.getByLabel("Navn").fill("Ankerplass Kilen");
    await form.getByLabel("Symbol").selectOption("anker");
    await form.getByLabel("Notat").fill("God bunn.\nLe for sørvest.");
    await form.getByRole("button", { name: "Lagre merke" }).click();
    await page.locator(".notice").getByText("Merket er lagret.").waitFor();
    const [mark] = (await storedLibrary(page)).marks;
    assert.deepEqual({ name: mark.name, symbol: mark.symbol, note: mark.note }, { name: "Ankerplass Kilen", symbol: "anker", note: "God bunn.\nLe for sørvest." });
    assertSamePlace(mark, shown, "the mark");
    assert.deepEqual(await seriousViolations(page, "body"), []);

    await page.reload();
    await selectTab(page, "Mine ruter");
    await panel.getByRole("button", { name: /^Ankerplass Kilen/ }).waitFor();
    await page.locator(".mark-icon[title^='Ankerplass Kilen']").waitFor();

    // A click 6 px from the mark takes the mark's place and name.
    await page.getByRole("group", { name: "Kartverktøy" }).getByRole("button", { name: "Ny rute" }).click();
    await page.locator(".route-draw-panel").waitFor();
    const markAt = await centreOf(page.locator(".mark-icon[title^='Ankerplass Kilen']"));
    await page.mouse.click(markAt.x + 4, markAt.y + 4);
    await editPoints(page).first().waitFor();
    await page.mouse.click(markAt.x - 100, markAt.y + 60);
    await editPoints(page).nth(1).waitFor();
    await page.locator(".route-draw-panel").getByRole("button", { name: "Ferdig" }).click();
    await page.locator(".notice").getByText("Ruten er lagret på denne PC-en.").waitFor();
    const [route] = (await storedLibrary(page)).routes;
    assert.deepEqual(route.points[0], { lat: mark.lat, lng: mark.lng, name: "Ankerplass Kilen" });
    assert.equal(route.points[1].name, undefined);
    assert.deepEqual(page.pageErrors, []);
  });
});
