// The library inside the program: read from and written to the program's library file, each change
// reported only once the program answers that it is on disk; a refused write keeps what the page
// shows and says why; a library an earlier version kept in the page's storage is moved over once.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { GPX_FIXTURE, openWorkspace, selectTab } from "./panels_support.mjs";
import { LIBRARY_FILE_KEY, WorkspaceBrowser } from "./workspacePage.mjs";

const EARLIER = {
  version: 1,
  boat: { name: "Sjøstjerna", speed: 7, draughtM: null, airDraftM: null, beamM: null, underKeelMarginM: 0.5, overheadMarginM: 1 },
  routes: [{ id: "r1", name: "Til Hvaler", createdAt: 1, points: [{ lat: 59.1, lng: 10.9 }, { lat: 59.2, lng: 10.8 }] }],
  favorites: [],
};

const libraryFile = (page) => page.evaluate((key) => localStorage.getItem(key), LIBRARY_FILE_KEY);
const calls = (page, command) => page.evaluate((name) => window.__calls.filter((call) => call.command === name), command);

describe("library file", () => {
  let browser;
  before(async () => {
    browser = await WorkspaceBrowser.start();
  });
  after(async () => {
    await browser?.close();
  });

  it("moves a library from the page's storage into the program's file once, and reads the file from then on", async () => {
    const host = `{ launcher_status: () => ({ mode: "offline", reason: "manual" }), list_packs: () => [] }`;
    const page = await openWorkspace(browser, { host, storage: JSON.stringify(EARLIER) });
    await selectTab(page, "Mine ruter");
    await page.getByRole("complementary", { name: "Mine ruter" }).getByText("Til Hvaler").waitFor();
    await page.waitForFunction((key) => localStorage.getItem(key) !== null, LIBRARY_FILE_KEY);
    // Written as this version writes a library: the same content, with its (empty) list of marks.
    assert.deepEqual(JSON.parse(await libraryFile(page)), { ...EARLIER, marks: [] });
    assert.equal((await calls(page, "save_library")).length, 1);

    // The page's own copy stays as it was; the file is what counts now.
    await page.evaluate((key) => localStorage.setItem(key, JSON.stringify({ routes: [] })), "skarvel.desktop.library.v1");
    await page.reload();
    await selectTab(page, "Mine ruter");
    await page.getByRole("complementary", { name: "Mine ruter" }).getByText("Til Hvaler").waitFor();
    assert.equal((await calls(page, "save_library")).length, 0);
    assert.deepEqual(page.pageErrors, []);
  });

  it("reports an import only once the program has stored it, and a refused write says why and keeps the library", async () => {
    const host = `{
      launcher_status: () => ({ mode: "offline", reason: "manual" }),
      list_packs: () => [],
      load_library: () => ${JSON.stringify(JSON.stringify(EARLIER))},
      save_library() {
        window.__saveAttempts = (window.__saveAttempts ?? 0) + 1;
        // The first write waits until the test lets it finish; the second finds the disk full.
        if (window.__saveAttempts === 1) return new Promise((resolve) => { window.__finishSave = () => resolve(true); });
        throw "Kunne ikke lagre: disken er full. Endringen er ikke lagret.";
      },
    }`;
    const page = await openWorkspace(browser, { host });
    await selectTab(page, "Mine ruter");
    const panel = page.getByRole("complementary", { name: "Mine ruter" });
    await panel.getByText("Til Hvaler").waitFor();

    await page.getByLabel("Velg GPX-fil").setInputFiles(GPX_FIXTURE);
    await page.waitForFunction(() => typeof window.__finishSave === "function");
    assert.equal(await page.locator(".notice").count(), 0, "success shown before the program answered");
    assert.equal(await panel.getByText("4 lagrede ruter").count(), 0);
    await page.evaluate(() => window.__finishSave());
    await page.locator(".notice").getByText("3 GPX-ruter og 4 merker er importert og lagret på denne PC-en.", { exact: false }).waitFor();
    await panel.getByText("4 lagrede ruter").waitFor();

    await page.locator(".notice").getByRole("button", { name: "Lukk melding" }).click();
    await page.getByLabel("Velg GPX-fil").setInputFiles(GPX_FIXTURE);
    await page.locator(".notice").getByText("Kunne ikke lagre: disken er full. Endringen er ikke lagret.").waitFor();
    assert.equal(await panel.getByText("4 lagrede ruter").count(), 1);
    assert.deepEqual(page.pageErrors, []);
  });

  it("changes nothing when the program could not read its file", async () => {
    const host = `{
      launcher_status: () => ({ mode: "offline", reason: "manual" }),
      list_packs: () => [],
      load_library() { throw "Biblioteket på denne PC-en kunne ikke leses."; },
    }`;
    const page = await openWorkspace(browser, { host });
    await page.locator(".notice").getByText("Biblioteket på denne PC-en kunne ikke leses.").waitFor();
    await page.locator(".notice").getByRole("button", { name: "Lukk melding" }).click();
    await selectTab(page, "Mine ruter");
    await page.getByLabel("Velg GPX-fil").setInputFiles(GPX_FIXTURE);
    await page.locator(".notice").getByText("Biblioteket på denne PC-en kunne ikke leses, så endringen er ikke lagret.", { exact: false }).waitFor();
    assert.equal((await calls(page, "save_library")).length, 0);
  });
});
