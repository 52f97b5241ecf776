// The workspace frame: notice, about dialog and its focus rules, tabs and side panel, the two
// layouts, and the accessibility scan.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { after, afterEach, before, describe, it } from "node:test";
import { requireFromWebPackages } from "./chromium.mjs";
import { WorkspaceBrowser } from "./workspacePage.mjs";

// axe-core comes with the workspace page's npm packages; `source` is its script text.
const AXE_SOURCE = requireFromWebPackages("axe-core").source;
const LOAD_FAILED = "Lokal lagring kunne ikke åpnes. Eksporter viktige ruter som GPX før du lukker appen.";

let browser;
before(async () => {
  browser = await WorkspaceBrowser.start();
});
afterEach(async () => browser.closePages());
after(async () => browser.close());

function box(page, selector) {
  return page.locator(selector).first().boundingBox();
}

describe("notice", () => {
  it("keeps stored text that does not parse past the first change, and saves a copy of it as a file", async () => {
    const unreadable = '{"version":1,"routes":[{"id":"tur","name":"Tur til Hvaler"';
    const page = await browser.open({ storage: unreadable });
    const notice = page.locator(".notice");
    await notice.getByText(LOAD_FAILED).waitFor();
    const [download] = await Promise.all([
      page.waitForEvent("download"),
      notice.getByRole("button", { name: "Lagre kopi som fil" }).click(),
    ]);
    assert.equal(readFileSync(await download.path(), "utf8"), unreadable);

    await page.getByRole("navigation", { name: "Arbeidsområde" }).getByRole("button", { name: "Havner" }).click();
    await page.locator(".harbor-list button").first().click();
    await page.getByRole("button", { name: "Lagre som favoritt" }).click();
    await page.getByRole("button", { name: "Lagret som favoritt" }).waitFor();
    const stored = await page.evaluate(() => ({ ...localStorage }));
    assert.equal(JSON.parse(stored["skarvel.desktop.library.v1"]).favorites.length, 1);
    const kept = Object.entries(stored).filter(([key]) => key.startsWith("skarvel.desktop.library.v1.unreadable."));
    assert.deepEqual(kept.map(([, text]) => text), [unreadable]);
  });

  it("shows the load error as an alert until its close button is pressed, keeping the stored text", async () => {
    const page = await browser.open({ storage: "{" });
    const notice = page.locator(".notice");
    await notice.waitFor();
    assert.equal(await notice.getAttribute("class"), "notice error");
    assert.equal(await notice.getAttribute("role"), "alert");
    assert.equal(await notice.locator(".notice-text").textContent(), LOAD_FAILED);

    await page.getByRole("button", { name: "Lukk melding" }).click();
    assert.equal(await notice.count(), 0);
    assert.equal(await page.evaluate(() => localStorage.getItem("skarvel.desktop.library.v1")), "{");
  });

  it("shows a failed pack list inside the program with the program's text", async () => {
    const page = await browser.open({
      host: `{ launcher_status: () => ({ mode: 'online', reason: null }), list_packs: () => { throw 'Kartbiblioteket kunne ikke leses.'; } }`,
    });
    await page.locator(".notice.error").waitFor();
    assert.equal(await page.locator(".notice-text").textContent(), "Kartbiblioteket kunne ikke leses.");
  });
});

describe("about dialog", () => {
  it("closes on Escape after a press on its text and after the copy button was disabled, and keeps Tab inside", async () => {
    const host = `{
      launcher_status() { return { mode: "offline", reason: "manual" }; },
      list_packs() { return []; },
      startup_diagnostics() { return new Promise(() => {}); },
    }`;
    const page = await browser.open({ host });
    const dialog = page.getByRole("dialog");
    const insideDialog = () => page.evaluate(() => document.querySelector('[role="dialog"]').contains(document.activeElement));

    await page.getByRole("button", { name: "Om Skarvel og hjelp" }).first().click();
    await dialog.locator(".about-note").click();
    await page.keyboard.press("Tab");
    assert.equal(await insideDialog(), true);
    await dialog.locator(".about-note").click();
    await page.keyboard.press("Escape");
    assert.equal(await dialog.count(), 0);

    await page.getByRole("button", { name: "Om Skarvel og hjelp" }).first().click();
    await dialog.getByRole("button", { name: /Kopier feilsøkingsinfo/ }).click();
    await dialog.getByRole("button", { name: /Henter feilsøkingsinfo…/ }).waitFor();
    await page.keyboard.press("Shift+Tab");
    assert.equal(await insideDialog(), true);
    await page.evaluate(() => document.activeElement.blur());
    await page.keyboard.press("Escape");
    assert.equal(await dialog.count(), 0);
  });

  it("takes focus to its close button, traps Tab both ways, closes on Escape and gives focus back", async () => {
    const page = await browser.open();
    const opener = page.getByRole("button", { name: "Om Skarvel og hjelp" }).first();
    await opener.focus();
    await page.keyboard.press("Enter");

    const dialog = page.getByRole("dialog");
    await dialog.waitFor();
    assert.equal(await dialog.getAttribute("aria-modal"), "true");
    const headingId = await dialog.getAttribute("aria-labelledby");
    assert.equal(await page.locator(`[id="${headingId}"]`).textContent(), "Skarvel.På PC-en din.");
    assert.ok((await dialog.textContent()).includes("Skarvel for Linux · v0.1.0-beta.5"));
    const focusedLabel = () => page.evaluate(() => document.activeElement?.getAttribute("aria-label") ?? document.activeElement?.textContent);
    assert.equal(await focusedLabel(), "Lukk");

    await page.keyboard.press("Shift+Tab");
    assert.equal(await focusedLabel(), "Tilbake til kartet ");
    await page.keyboard.press("Tab");
    assert.equal(await focusedLabel(), "Lukk");

    await page.keyboard.press("Escape");
    assert.equal(await dialog.count(), 0);
    assert.equal(await focusedLabel(), "Om Skarvel og hjelp");
  });

  it("closes on a press on the backdrop but not inside", async () => {
    const page = await browser.open();
    await page.locator(".workspace-footer .link-button").click();
    const dialog = page.getByRole("dialog");
    await dialog.click({ position: { x: 200, y: 120 } });
    assert.equal(await dialog.count(), 1);
    await page.mouse.click(10, 10);
    assert.equal(await dialog.count(), 0);
  });
});

describe("focus order", () => {
  // What has focus: a control's name, or null when focus left the page's controls (in the program
  // it then sits in the window around the page, where Tab, Shift+Tab and Enter do nothing).
  const focusedName = (page) =>
    page.evaluate(() => {
      const active = document.activeElement;
      if (active === null || active === document.body || active === document.documentElement) return null;
      return active.getAttribute("aria-label") ?? active.textContent.trim();
    });

  // Presses `key` until focus is back where it started; answers the names passed on the way.
  async function walk(page, key) {
    const start = await page.evaluate(() => (window.__start = document.activeElement) && true);
    assert.ok(start);
    const names = [];
    for (let step = 0; step < 300; step += 1) {
      await page.keyboard.press(key);
      const name = await focusedName(page);
      assert.notEqual(name, null, `${key} left the page after ${names.join(" → ")}`);
      if (await page.evaluate(() => document.activeElement === window.__start)) return names;
      names.push(name);
    }
    assert.fail(`${key} never came back to where it started`);
  }

  // Each side panel with a text it shows once its content is there: the harbour list comes with
  // the harbour data, after the panel itself, and a walk must not start before it.
  for (const [panel, shownText] of [[null, null], ["Havner", "Småbåtshavn Aker Brygge"]]) {
    it(`never leaves the page: Tab from the last control lands on the first, Shift+Tab the other way${panel ? ` (side panel ${panel})` : ""}`, async () => {
      const page = await browser.open();
      if (panel) {
        await page.getByRole("navigation", { name: "Arbeidsområde" }).getByRole("button", { name: panel }).click();
        await page.getByText(shownText).first().waitFor();
      }
      await page.evaluate(() => document.activeElement?.blur());
      await page.keyboard.press("Tab");
      const first = await focusedName(page);
      assert.notEqual(first, null);

      await page.keyboard.press("Shift+Tab");
      assert.equal(await focusedName(page), "Om Skarvel og hjelp");
      await page.keyboard.press("Tab");
      assert.equal(await focusedName(page), first);

      const forward = await walk(page, "Tab");
      assert.ok(forward.length > 5, forward.join(" → "));
      assert.equal(forward.at(-1), "Om Skarvel og hjelp");
      const backward = await walk(page, "Shift+Tab");
      assert.deepEqual(backward, forward.toReversed());
      assert.deepEqual(page.pageErrors, []);
    });
  }
});

describe("tabs and side panel", () => {
  it("selects tabs from the rail, marks the current one, and closes the panel back to the map", async () => {
    const stored = JSON.stringify({
      routes: [{ id: "a", name: "Tur", points: [{ lat: 60, lng: 5 }, { lat: 61, lng: 5 }], createdAt: 1 }],
    });
    const page = await browser.open({ storage: stored });
    const rail = page.getByRole("navigation", { name: "Arbeidsområde" });
    assert.equal(await rail.locator(".rail-badge").textContent(), "1");
    assert.equal(await rail.locator('[aria-current="page"]').textContent(), "Oversikt");
    assert.equal(await page.locator(".side-panel").count(), 0);

    for (const [label, name] of [["Lagrede kart", "Lagrede kart"], ["1Mine ruter", "Mine ruter"], ["Havner", "Havnekatalog"], ["Min båt", "Båtprofil"]]) {
      await rail.locator(".rail-item", { hasText: label.replace(/^1/, "") }).click();
      await page.getByRole("complementary", { name }).waitFor();
      assert.equal(await rail.locator('[aria-current="page"]').textContent(), label);
    }
    await page.getByRole("button", { name: "Lukk panelet og vis kartet" }).click();
    assert.equal(await page.locator(".side-panel").count(), 0);
    assert.equal(await page.getByRole("button", { name: "Finn havn" }).isVisible(), true);
    await page.getByRole("button", { name: "Finn havn" }).click();
    await page.getByRole("complementary", { name: "Havnekatalog" }).waitFor();
    assert.equal(await page.locator(".top-bar-subtitle").textContent(), "Lokal havnekatalog");
  });

  it("closes the side panel on Escape, unless a search field uses the key to empty itself", async () => {
    const page = await browser.open();
    const rail = page.getByRole("navigation", { name: "Arbeidsområde" });
    await rail.getByRole("button", { name: "Havner" }).click();
    const search = page.getByRole("searchbox", { name: "Søk i lokal havnekatalog" });
    await search.fill("bodø");
    await page.keyboard.press("Escape");
    assert.equal(await search.inputValue(), "");
    await page.getByRole("complementary", { name: "Havnekatalog" }).waitFor();

    await page.keyboard.press("Escape");
    assert.equal(await page.locator(".side-panel").count(), 0);
    assert.equal(await page.evaluate(() => document.activeElement?.textContent), "Havner");
  });

  it("opens each panel at its top, not where the previous one was scrolled to", async () => {
    const page = await browser.open({ viewport: { width: 1280, height: 600 } });
    const rail = page.getByRole("navigation", { name: "Arbeidsområde" });
    await rail.getByRole("button", { name: "Min båt" }).click();
    await page.locator(".side-panel-content").evaluate((content) => content.scrollTo(0, content.scrollHeight));
    assert.ok((await page.locator(".side-panel-content").evaluate((content) => content.scrollTop)) > 0);
    await rail.getByRole("button", { name: "Havner" }).click();
    await page.getByRole("complementary", { name: "Havnekatalog" }).waitFor();
    assert.equal(await page.locator(".side-panel-content").evaluate((content) => content.scrollTop), 0);
  });
});

describe("layout", () => {
  it("at 1280×860: header 82 px, rail 90 px, panel 355 px, footer shown", async () => {
    const page = await browser.open();
    assert.equal((await box(page, ".workspace-header")).height, 82);
    assert.equal((await box(page, ".navigation-rail")).width, 90);
    assert.equal(await page.locator(".workspace-footer").isVisible(), true);
    assert.equal(await page.locator(".workspace-title").isVisible(), true);
    await page.getByRole("button", { name: "Min båt" }).click();
    assert.equal((await box(page, ".side-panel")).width, 355);
    assert.equal(await page.evaluate(() => getComputedStyle(document.documentElement).fontSize), "14px");
  });

  it("at 700×800: bottom bar of five cells, panel sheet with handle, no footer", async () => {
    const page = await browser.open({ viewport: { width: 700, height: 800 } });
    assert.equal((await box(page, ".workspace-header")).height, 61);
    const rail = await box(page, ".navigation-rail");
    assert.deepEqual([rail.y + rail.height, rail.height, rail.width], [800, 65, 700]);
    const cells = await page.locator(".rail-item").evaluateAll((items) => items.map((item) => Math.round(item.getBoundingClientRect().width)));
    assert.deepEqual(cells, [140, 140, 140, 140, 140]);
    assert.equal(await page.locator(".workspace-footer").isVisible(), false);
    assert.equal(await page.locator(".find-harbor").isVisible(), false);
    assert.equal(await page.locator(".rail-foot").isVisible(), false);

    await page.getByRole("button", { name: "Havner" }).click();
    const handle = page.locator(".panel-handle");
    assert.equal(await handle.textContent(), "Vis kartet");
    assert.equal(await handle.getAttribute("aria-expanded"), "true");
    const open = await box(page, ".side-panel");
    assert.equal(Math.round(open.height), Math.round(0.52 * (800 - 61 - 65)));
    assert.equal(Math.round(open.y + open.height), 800 - 65);
    await handle.click();
    assert.equal(await handle.textContent(), "Vis innhold");
    assert.equal(await handle.getAttribute("aria-expanded"), "false");
    assert.equal((await box(page, ".side-panel")).height, 40);
  });

  for (const [width, height, header, rail] of [[1500, 900, 82, 94], [1000, 800, 70, 74], [1200, 600, 59, 90]]) {
    it(`at ${width}×${height}: header ${header} px, rail ${rail} px`, async () => {
      const page = await browser.open({ viewport: { width, height } });
      assert.equal((await box(page, ".workspace-header")).height, header);
      assert.equal((await box(page, ".navigation-rail")).width, rail);
      assert.equal(await page.locator(".workspace-title").isVisible(), width > 1050);
    });
  }
});

describe("accessibility", () => {
  async function seriousViolations(page) {
    await page.addScriptTag({ content: AXE_SOURCE });
    const result = await page.evaluate(() => window.axe.run(document, { resultTypes: ["violations"] }));
    return result.violations
      .filter((violation) => violation.impact === "serious" || violation.impact === "critical")
      .map((violation) => `${violation.id}: ${violation.nodes.map((node) => node.target.join(" ")).join(", ")}`);
  }

  it("has no serious or critical violations in a plain browser, with a panel and with the about dialog", async () => {
    const page = await browser.open({ storage: "{" });
    await page.locator(".notice").waitFor();
    assert.deepEqual(await seriousViolations(page), []);
    await page.getByRole("button", { name: "Mine ruter" }).click();
    assert.deepEqual(await seriousViolations(page), []);
    await page.getByRole("button", { name: "Om Skarvel og hjelp" }).first().click();
    assert.deepEqual(await seriousViolations(page), []);
  });

  it("has no serious or critical violations inside the program with the failure banner", async () => {
    const page = await browser.open({ host: `{ launcher_status: () => ({ mode: 'offline', reason: 'connection_lost' }) }` });
    await page.locator(".failure-banner").waitFor();
    assert.deepEqual(await seriousViolations(page), []);
  });
});
