// The library backup in Chromium: a backup taken (a download in a plain browser, the program's
// save command inside the host), the storage cleared and the backup restored gives the same
// library; a foreign or broken file is refused and changes nothing.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { openWorkspace, selectTab, seriousViolations } from "./panels_support.mjs";
import { WorkspaceBrowser } from "./workspacePage.mjs";

const LIBRARY_KEY = "skarvel.desktop.library.v1";
const route = (id, name, points) => ({
  id, name, createdAt: 1_765_000_000_000, fromName: "Start", toName: "Mål", source: "imported",
  points: points.map(([lat, lng]) => ({ lat, lng })),
});
const LIBRARY = {
  version: 1,
  boat: { name: "Sjøtroll", speed: 7.5, beamM: 3.2, draughtM: 1.6, airDraftM: null, underKeelMarginM: 0.5, overheadMarginM: 1 },
  routes: [
    route("a1", "Hvaler – Strømstad", [[59.07, 11.02], [59.03, 11.1], [58.94, 11.17]]),
    route("b2", "🚢 Tur til Drøbak", [[59.9, 10.7], [59.66, 10.63]]),
  ],
  marks: [
    { id: "m1", name: "Ankerplass Kilen", symbol: "anker", lat: 59.05, lng: 11.04, createdAt: 1_765_000_000_000, note: "God bunn.\nLe for sørvest." },
  ],
  favorites: [
    { id: "osm:node/1", name: "Skjærhalden", lat: 59.024, lng: 11.035 },
    { id: "osm:way/2", name: "Drøbak gjestehavn", lat: 59.663, lng: 10.626 },
  ],
};

const storedLibrary = (page) => page.evaluate((key) => localStorage.getItem(key), LIBRARY_KEY);

async function openFoldOut(page) {
  await selectTab(page, "Mine ruter");
  const panel = page.getByRole("complementary", { name: "Mine ruter" });
  await panel.locator(":scope .routes-panel > details.more-options > summary").click();
  await panel.getByRole("button", { name: "Ta sikkerhetskopi" }).waitFor();
  return panel;
}

describe("library backup", () => {
  let browser;
  before(async () => {
    browser = await WorkspaceBrowser.start();
  });
  after(async () => {
    await browser?.close();
  });

  it("restores a downloaded backup into a cleared library as the library it was taken from", async () => {
    const page = await openWorkspace(browser, { storage: JSON.stringify(LIBRARY) });
    const panel = await openFoldOut(page);
    assert.deepEqual(await seriousViolations(page, ".side-panel"), []);

    const [download] = await Promise.all([page.waitForEvent("download"), panel.getByRole("button", { name: "Ta sikkerhetskopi" }).click()]);
    assert.match(download.suggestedFilename(), /^Skarvel-sikkerhetskopi-\d{4}-\d{2}-\d{2}\.json$/);
    const backupPath = await download.path();
    const backup = JSON.parse(readFileSync(backupPath, "utf8"));
    assert.equal(backup.type, "skarvel.desktop.library-backup.v1");
    assert.deepEqual(backup.library, LIBRARY);
    await page.locator(".notice").getByText("Sikkerhetskopien er lastet ned.").waitFor();

    await page.evaluate(() => localStorage.clear());
    await page.reload();
    const reloaded = await openFoldOut(page);
    await reloaded.getByText("Din neste tur starter her.").waitFor();

    await page.getByLabel("Velg sikkerhetskopi").setInputFiles(backupPath);
    await page.locator(".notice").getByText("Hentet 2 ruter, 1 merke, 2 favoritter og båtprofilen fra sikkerhetskopien.", { exact: true }).waitFor();
    await reloaded.getByText("2 lagrede ruter").waitFor();
    assert.equal(await storedLibrary(page), JSON.stringify(backup.library));

    // The same backup again adds nothing and keeps every stored entry.
    await page.getByLabel("Velg sikkerhetskopi").setInputFiles(backupPath);
    await page.locator(".notice").getByText(
      "Sikkerhetskopien inneholdt ikke noe nytt. 5 oppføringer fantes fra før og er beholdt slik de var.", { exact: true }).waitFor();
    assert.equal(await storedLibrary(page), JSON.stringify(backup.library));
    assert.deepEqual(page.pageErrors, []);
  });

  it("refuses a foreign or broken file with its text and changes nothing", async () => {
    const page = await openWorkspace(browser, { storage: JSON.stringify(LIBRARY) });
    await openFoldOut(page);
    const before = await storedLibrary(page);
    const foreignRoute = { type: "skarvel.desktop.library-backup.v1", library: { ...LIBRARY, routes: [{ ...LIBRARY.routes[0], id: "ny", points: [[59.1, 10.9], [59.2, 10.9]] }] } };
    const cases = [
      ["rute.json", JSON.stringify(foreignRoute), "Sikkerhetskopien har ruter, merker, favoritter eller båtprofil i et format appen ikke kjenner. Ingenting er endret."],
      ["annet.json", JSON.stringify({ type: "noe annet", library: LIBRARY }), "Filen er ikke en sikkerhetskopi fra Skarvel. Ingenting er endret."],
      ["avkuttet.json", JSON.stringify(foreignRoute).slice(0, 80), "Filen er ikke en sikkerhetskopi fra Skarvel. Ingenting er endret."],
    ];
    for (const [name, text, message] of cases) {
      await page.getByLabel("Velg sikkerhetskopi").setInputFiles({ name, mimeType: "application/json", buffer: Buffer.from(text) });
      await page.locator(".notice").getByText(message, { exact: true }).waitFor();
      assert.equal(await storedLibrary(page), before, name);
    }
    assert.deepEqual(page.pageErrors, []);
  });

  it("takes the backup through the program's save command inside the host, and a cancel shows nothing", async () => {
    const host = `{
      launcher_status() { return { mode: "offline", reason: "manual" }; },
      list_packs() { return []; },
      save_backup() { window.__saveAnswers ??= [true, false]; return window.__saveAnswers.shift(); },
    }`;
    const page = await openWorkspace(browser, { host, storage: JSON.stringify(LIBRARY) });
    const panel = await openFoldOut(page);
    await panel.getByRole("button", { name: "Ta sikkerhetskopi" }).click();
    await page.locator(".notice").getByText("Sikkerhetskopien er lagret der du valgte.").waitFor();
    const saves = await page.evaluate(() => window.__calls.filter((call) => call.command === "save_backup"));
    assert.equal(saves.length, 1);
    assert.deepEqual(Object.keys(saves[0].args), ["content"]);
    assert.deepEqual(JSON.parse(saves[0].args.content), { type: "skarvel.desktop.library-backup.v1", library: LIBRARY });

    await page.locator(".notice").getByRole("button", { name: "Lukk melding" }).click();
    await panel.getByRole("button", { name: "Ta sikkerhetskopi" }).click();
    await page.waitForFunction(() => window.__calls.filter((call) => call.command === "save_backup").length === 2);
    await panel.getByRole("button", { name: "Ta sikkerhetskopi" }).and(page.locator(":enabled")).waitFor();
    assert.equal(await page.locator(".notice").count(), 0);
  });
});
