// The smaller panels in Chromium: the boat form across a reload, chart packs with a running
// import, the diagnostics copy when the clipboard refuses, and an accessibility scan of every
// panel and the about dialog.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { openWorkspace, selectTab, seriousViolations} from "./panels_support.mjs";
import { WorkspaceBrowser } from "./workspacePage.mjs";

const PACKS = [
  { id: "0b5c3f4e-1d2a-4c1b-9a51-0c8c2f7d9e10", name: "Oslofjorden indre", bounds: [10.4, 59.6, 10.9, 59.95], minZoom: 8, maxZoom: 14, format: "png", bytes: 1500000000, importedAt: 1765000000000, attribution: "Testkart" },
  { id: "7a1d2e3f-4b5c-4d6e-8f70-8192a3b4c5d6", name: "Hvaler", bounds: [10.8, 59.0, 11.1, 59.2], minZoom: 9, maxZoom: 15, format: "jpg", bytes: 2048000, importedAt: 1765000001000, attribution: null },
];

const PACK_IDS = PACKS.map((pack) => pack.id);

const DIAGNOSTICS = {
  version: "0.1.0-beta.5",
  build: "RelWithDebInfo",
  platform: "linux",
  os: { name: "Debian GNU/Linux", version: "12 (bookworm)" },
  gtk: "4.8.3",
  webkitgtk: "2.50.6",
  status: { mode: "offline", reason: "unreachable" },
  events: [
    { elapsedMs: 0, at: "2026-12-14T21:00:00.000Z", phase: "boot" },
    { elapsedMs: 1834, phase: "probe_finished", outcome: "http_error", httpStatus: 99 },
    { elapsedMs: 1900, phase: "sleep" },
  ],
};

const EXPECTED_DIAGNOSTICS_TEXT = JSON.stringify(
  {
    schemaVersion: 1,
    frontendVersion: "0.1.0-beta.5",
    version: "0.1.0-beta.5",
    build: "RelWithDebInfo",
    platform: "linux",
    os: { name: "Debian GNU/Linux", version: "12 (bookworm)" },
    gtk: "4.8.3",
    webkitgtk: "2.50.6",
    status: { mode: "offline", reason: "unreachable" },
    // Counted by the page, never named.
    library: { packs: 2, routes: 0 },
    events: [
      { elapsedMs: 0, at: "2026-12-14T21:00:00.000Z", phase: "boot" },
      { elapsedMs: 1834, phase: "probe_finished", outcome: "http_error" },
    ],
  },
  null,
  2,
);

describe("smaller panels", () => {
  let browser;
  before(async () => {
    browser = await WorkspaceBrowser.start();
  });
  after(async () => {
    await browser?.close();
  });

  it("saves the boat profile after refusing a bad entry, and reads it back after a reload", async () => {
    const page = await openWorkspace(browser);
    await selectTab(page, "Min båt");
    const panel = page.getByRole("complementary", { name: "Båtprofil" });
    await panel.getByLabel("Båtnavn").fill("Måke");
    await panel.getByLabel("Marsjfart").fill("7,5");
    await panel.getByLabel("Bredde").fill("0");
    await panel.getByRole("button", { name: "Lagre båtprofil" }).click();
    assert.equal(await panel.getByRole("alert").innerText(), "Bredde må være større enn 0 og høyst 50 meter.");
    await panel.getByLabel("Bredde").fill("3,2");
    assert.equal(await panel.getByRole("alert").count(), 0);
    await panel.getByRole("button", { name: "Lagre båtprofil" }).click();
    await panel.getByRole("button", { name: "Båtprofil lagret" }).waitFor();
    await page.locator(".notice").getByText("Båtprofilen er lagret lokalt.").waitFor();

    await page.reload();
    await selectTab(page, "Min båt");
    const reloaded = page.getByRole("complementary", { name: "Båtprofil" });
    await reloaded.getByText("7,5 knop marsjfart").waitFor();
    assert.equal(await reloaded.getByLabel("Båtnavn").inputValue(), "Måke");
    // Read back as the user wrote them, with the decimal comma.
    assert.equal(await reloaded.getByLabel("Marsjfart").inputValue(), "7,5");
    assert.equal(await reloaded.getByLabel("Bredde").inputValue(), "3,2");
    assert.equal(await reloaded.getByLabel("Dypgående").inputValue(), "");
  });

  it("lists packs with their sizes and keeps the page usable while an import runs", async () => {
    const host = `{
      launcher_status() { return { mode: "offline", reason: "manual" }; },
      list_packs() { return window.__packs ?? ${JSON.stringify([PACKS[0]])}; },
      import_pack() {
        return new Promise((resolve) => {
          window.__finishImport = () => { window.__packs = ${JSON.stringify(PACKS)}; resolve(${JSON.stringify(PACKS[1])}); };
        });
      },
    }`;
    const page = await openWorkspace(browser, { host });
    await selectTab(page, "Lagrede kart");
    const panel = page.getByRole("complementary", { name: "Lagrede kart" });
    await panel.getByText("1 annet lagret kart").waitFor();
    await panel.getByText("1,5 GB · zoom 8–14").waitFor();

    // The last fold-out is the panel's own; each pack has one too.
    await panel.getByText("Flere valg").last().click();
    await panel.getByRole("button", { name: "Importer kartfil (MBTiles)" }).click();
    const running = panel.getByRole("button", { name: "Kontrollerer kartfilen…" });
    await running.waitFor();
    assert.equal(await running.isDisabled(), true);
    await selectTab(page, "Havner");
    await page.getByRole("complementary", { name: "Havnekatalog" }).waitFor();

    await page.evaluate(() => window.__finishImport());
    await page.locator(".notice").getByText("Hvaler er lagret lokalt og klar uten nett.").waitFor();
    const packs = page.getByRole("complementary", { name: "Lagrede kart" });
    await packs.getByText("2 andre lagrede kart").waitFor();
    await packs.getByText("2,05 MB · zoom 9–15").waitFor();
    await packs.getByRole("button", { name: /Hvaler.*Vises i kartet/ }).waitFor();
  });

  it("answers an import of a stored pack by showing it, renames a pack and removes one after a confirmation", async () => {
    const host = `{
      launcher_status() { return { mode: "offline", reason: "manual" }; },
      list_packs() { return window.__packs ??= ${JSON.stringify(PACKS)}; },
      import_pack() { return { ...window.__packs[1], alreadyImported: true }; },
      rename_pack({ packId, name }) {
        window.__packs = window.__packs.map((pack) => (pack.id === packId ? { ...pack, name: name.trim() } : pack));
        return window.__packs.find((pack) => pack.id === packId);
      },
      remove_pack({ packId }) { window.__packs = window.__packs.filter((pack) => pack.id !== packId); return true; },
    }`;
    const page = await openWorkspace(browser, { host });
    await selectTab(page, "Lagrede kart");
    const panel = page.getByRole("complementary", { name: "Lagrede kart" });
    await panel.getByText("2 andre lagrede kart").waitFor();

    await panel.getByText("Flere valg").last().click();
    await panel.getByRole("button", { name: "Importer kartfil (MBTiles)" }).click();
    await page.locator(".notice").getByText("Hvaler er allerede lagret på denne PC-en. Den vises i kartet.").waitFor();
    await panel.getByRole("button", { name: /Hvaler.*Vises i kartet/ }).waitFor();
    await panel.getByText("2 andre lagrede kart").waitFor();

    const card = panel.locator(".pack-item").first();
    await card.getByText("Flere valg").click();
    await card.getByLabel("Navn på kartet").fill("  Indre Oslofjord ");
    await card.getByRole("button", { name: "Lagre navn" }).click();
    await panel.getByText("Indre Oslofjord", { exact: true }).waitFor();
    const renames = await page.evaluate(() => window.__calls.filter((call) => call.command === "rename_pack").map((call) => call.args));
    assert.deepEqual(renames, [{ packId: PACK_IDS[0], name: "Indre Oslofjord" }]);

    await card.getByRole("button", { name: "Fjern Indre Oslofjord" }).click();
    const confirmation = card.getByRole("group", { name: "Fjerne denne kartpakken fra PC-en?" });
    await confirmation.getByRole("button", { name: "Behold" }).click();
    await confirmation.waitFor({ state: "detached" });
    assert.equal(await page.evaluate(() => window.__calls.some((call) => call.command === "remove_pack")), false);
    await card.getByRole("button", { name: "Fjern Indre Oslofjord" }).click();
    assert.deepEqual(await seriousViolations(page, ".side-panel"), []);
    await confirmation.getByRole("button", { name: "Fjern kartpakke" }).click();
    await page.locator(".notice").getByText("Indre Oslofjord er fjernet fra denne PC-en.").waitFor();
    await panel.getByText("1 annet lagret kart").waitFor();
    assert.equal(await panel.locator(".pack-item").count(), 1);
    assert.deepEqual(page.pageErrors, []);
  });

  it("shows the diagnostics selected in a text area when the clipboard refuses", async () => {
    const host = `{
      launcher_status() { return { mode: "offline", reason: "manual" }; },
      list_packs() { return ${JSON.stringify(PACKS)}; },
      startup_diagnostics() { return ${JSON.stringify(DIAGNOSTICS)}; },
    }`;
    const page = await openWorkspace(browser, { host });
    await selectTab(page, "Lagrede kart");
    await page.locator(".pack-item").nth(1).waitFor();
    await page.evaluate(() =>
      Object.defineProperty(navigator, "clipboard", { value: { writeText: () => Promise.reject(new DOMException("nei", "NotAllowedError")) } }),
    );
    await page.getByRole("button", { name: "Om Skarvel og hjelp" }).first().click();
    const dialog = page.getByRole("dialog");
    await dialog.getByRole("button", { name: "Kopier feilsøkingsinfo" }).click();
    await dialog.getByText("Automatisk kopiering er ikke tilgjengelig. Kopier den markerte teksten med Ctrl+C.").waitFor();
    const text = dialog.getByRole("textbox", { name: "Feilsøkingsinformasjon" });
    assert.equal(await text.inputValue(), EXPECTED_DIAGNOSTICS_TEXT);
    const selection = await text.evaluate((area) => [document.activeElement === area, area.selectionStart, area.selectionEnd, area.value.length]);
    assert.deepEqual(selection, [true, 0, EXPECTED_DIAGNOSTICS_TEXT.length, EXPECTED_DIAGNOSTICS_TEXT.length]);
  });

  it("has no serious or critical accessibility violations in any panel or the about dialog", async () => {
    const host = `{
      launcher_status() { return { mode: "offline", reason: "manual" }; },
      list_packs() { return ${JSON.stringify(PACKS)}; },
    }`;
    const page = await openWorkspace(browser, { host });
    const found = {};
    for (const tab of ["Lagrede kart", "Mine ruter", "Havner", "Min båt"]) {
      await selectTab(page, tab);
      await page.locator(".panel-content").first().waitFor();
      if (tab === "Havner") await page.locator(".harbor-list button").first().click();
      found[tab] = await seriousViolations(page, ".side-panel");
    }
    await page.getByRole("button", { name: "Om Skarvel og hjelp" }).first().click();
    await page.getByRole("dialog").waitFor();
    found.about = await seriousViolations(page, "[role=dialog]");
    assert.deepEqual(found, { "Lagrede kart": [], "Mine ruter": [], Havner: [], "Min båt": [], about: [] });
  });
});
