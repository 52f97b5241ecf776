// The pack list inside the program follows the library folder: a pack the pack tool adds or removes
// while the page runs shows or goes within a second or two, without a reload; and a pack whose file
// the program cannot read is said to be unreadable on its card and on the map, not "not covered".
import assert from "node:assert/strict";
import { after, afterEach, before, describe, it } from "node:test";
import { openWorkspace, selectTab } from "./panels_support.mjs";
import { WorkspaceBrowser } from "./workspacePage.mjs";

const PACK = {
  id: "9f1c2d3e-0000-4000-8000-000000000001",
  name: "Vestlandet",
  bounds: [4, 58, 12, 64],
  minZoom: 3,
  maxZoom: 12,
  format: "png",
  bytes: 2048000,
  importedAt: 1700000000000,
  attribution: null,
};

// The library folder as the test sets it: its packs and its version, changed together as a tool's
// import or removal changes them.
const HOST = `{
  launcher_status: () => ({ mode: 'offline', reason: 'manual' }),
  list_packs: () => window.__folder?.packs ?? [],
  library_version: () => window.__folder?.version ?? '1',
  read_tile: () => { throw 'Den lokale kartpakken er endret eller skadet. Importer den på nytt.'; },
}`;

const setFolder = (page, packs, version) => page.evaluate(([held, token]) => { window.__folder = { packs: held, version: token }; }, [packs, version]);
const listCalls = (page) => page.evaluate(() => window.__calls.filter((call) => call.command === "list_packs").length);

let browser;
before(async () => {
  browser = await WorkspaceBrowser.start();
});
afterEach(async () => browser.closePages());
after(async () => browser.close());

describe("pack list", () => {
  it("shows a pack added to the folder and drops one removed, listing again only when the folder changed", async () => {
    const page = await openWorkspace(browser, { host: HOST });
    await selectTab(page, "Lagrede kart");
    const panel = page.getByRole("complementary", { name: "Lagrede kart" });
    await page.waitForTimeout(2500);
    assert.equal(await listCalls(page), 1, "the list was asked again although the folder did not change");

    await setFolder(page, [PACK], "2");
    await panel.getByText("Vestlandet").waitFor({ timeout: 2500 });
    await setFolder(page, [], "3");
    await panel.getByText("Vestlandet").waitFor({ state: "detached", timeout: 2500 });
    assert.equal(await listCalls(page), 3);
    assert.deepEqual(page.pageErrors, []);
  });

  it("says on the card and on the map that a pack's file cannot be read", async () => {
    const page = await openWorkspace(browser, { host: HOST, initScript: `window.__folder = { packs: [${JSON.stringify(PACK)}], version: "1" };` });
    await page.locator(".coverage-box").getByText("Kartpakken kan ikke leses").waitFor();
    assert.equal(await page.getByText("Det valgte kartet dekker ikke dette utsnittet.").count(), 0);
    await selectTab(page, "Lagrede kart");
    const card = page.locator(".pack-item", { hasText: "Vestlandet" });
    await card.getByText("Kan ikke leses – importer den på nytt").waitFor();
    assert.equal(await card.getByText("Vises i kartet").count(), 0);
  });
});
