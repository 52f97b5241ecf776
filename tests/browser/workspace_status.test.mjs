// The launcher's mode as the workspace shows it: banners, the online button, the status poll.
import assert from "node:assert/strict";
import { after, afterEach, before, describe, it } from "node:test";
import { WorkspaceBrowser } from "./workspacePage.mjs";

const LOST =
  "Du er frakoblet. Oversiktskart, havner og lokale ruter er klare. Detaljerte sjøkart, AIS og vær trenger nett.";
const FAILED =
  "Sjøkartet kunne ikke åpnes. Oversiktskartet og dine lokale opplysninger fungerer fortsatt uten nett.";

let browser;
before(async () => {
  browser = await WorkspaceBrowser.start();
});
afterEach(async () => browser.closePages());
after(async () => browser.close());

async function bannerText(page) {
  const banner = page.locator(".failure-banner");
  return (await banner.count()) === 0 ? null : banner.textContent();
}

function onlineButton(page) {
  return page.locator(".online-button");
}

function callsOf(page, command) {
  return page.evaluate((name) => window.__calls.filter((call) => call.command === name).length, command);
}

describe("inside the program", () => {
  const cases = [
    ["offline", "connection_lost", LOST, "Prøv sjøkartet igjen", false],
    ["offline", "unreachable", FAILED, "Prøv sjøkartet igjen", false],
    ["offline", "load_failed", FAILED, "Prøv sjøkartet igjen", false],
    ["offline", "manual", null, "Sjøkart", false],
    ["offline", "startup", null, "Sjøkart", false],
    ["offline", null, null, "Sjøkart", false],
    ["loading", "startup", null, "Åpner sjøkart…", true],
    // Answers outside the known sets never show their values.
    ["paused", null, null, "Sjøkart", false],
    ["offline", "timeout", null, "Sjøkart", false],
  ];
  for (const [mode, reason, banner, label, disabled] of cases) {
    it(`mode ${mode}, reason ${reason}: banner ${banner === null ? "none" : "shown"}, button "${label}"`, async () => {
      const page = await browser.open({
        host: `{ launcher_status: () => (${JSON.stringify({ mode, reason })}) }`,
      });
      await page.getByRole("button", { name: label }).waitFor();
      assert.equal(await bannerText(page), banner);
      assert.equal(await onlineButton(page).isDisabled(), disabled);
      if (banner !== null) assert.equal(await page.locator(".failure-banner").getAttribute("role"), "status");
    });
  }

  it("polls every second while loading, then gives up after 25 s with load_failed and stops", async () => {
    const page = await browser.open({
      fakeClock: true,
      host: `{ launcher_status: () => ({ mode: 'loading', reason: 'startup' }) }`,
    });
    await page.getByText("Åpner sjøkartet…").waitFor();
    await page.clock.runFor(10000);
    const afterTen = await callsOf(page, "launcher_status");
    assert.ok(afterTen >= 10 && afterTen <= 12, `${afterTen} queries in 10 s`);

    await page.clock.runFor(17000);
    await page.getByRole("button", { name: "Prøv sjøkartet igjen" }).waitFor();
    assert.equal(await bannerText(page), FAILED);
    const atGiveUp = await callsOf(page, "launcher_status");
    await page.clock.runFor(5000);
    assert.equal(await callsOf(page, "launcher_status"), atGiveUp);
  });

  it("stops polling at an answer outside the known sets", async () => {
    const page = await browser.open({ fakeClock: true, host: `{ launcher_status: () => ({ mode: 'paused', reason: null }) }` });
    await page.getByRole("button", { name: "Sjøkart" }).waitFor();
    await page.clock.runFor(5000);
    assert.equal(await callsOf(page, "launcher_status"), 1);
  });

  it("the online button reads busy at once, calls open_online and starts a new poll", async () => {
    const page = await browser.open({
      host: `{
        launcher_status: () => window.__status ?? ({ mode: 'offline', reason: 'connection_lost' }),
        open_online: () => { window.__status = { mode: 'loading', reason: 'manual' }; return null; },
      }`,
    });
    await page.getByRole("button", { name: "Prøv sjøkartet igjen" }).click();
    await page.getByRole("button", { name: "Åpner sjøkart…" }).waitFor();
    assert.equal(await callsOf(page, "open_online"), 1);
    await page.waitForFunction(() => window.__calls.filter((call) => call.command === "launcher_status").length >= 2);
    assert.equal(await bannerText(page), null);
  });

  it("a failed open_online leaves load_failed", async () => {
    const page = await browser.open({
      host: `{
        launcher_status: () => ({ mode: 'offline', reason: 'manual' }),
        open_online: () => { throw 'Vent litt og prøv igjen.'; },
      }`,
    });
    await page.getByRole("button", { name: "Sjøkart" }).click();
    await page.getByRole("button", { name: "Prøv sjøkartet igjen" }).waitFor();
    assert.equal(await bannerText(page), FAILED);
  });

  it("asks again when the window gains focus, and not while hidden", async () => {
    const page = await browser.open({ host: `{ launcher_status: () => ({ mode: 'online', reason: null }) }` });
    await page.waitForFunction(() => window.__calls.some((call) => call.command === "get_offline_snapshot"));
    const before = await callsOf(page, "launcher_status");

    await page.evaluate(() => {
      Object.defineProperty(document, "visibilityState", { value: "hidden", configurable: true });
      window.dispatchEvent(new Event("focus"));
    });
    await page.waitForTimeout(300);
    assert.equal(await callsOf(page, "launcher_status"), before);

    await page.evaluate(() => {
      Object.defineProperty(document, "visibilityState", { value: "visible", configurable: true });
      document.dispatchEvent(new Event("visibilitychange"));
    });
    await page.waitForFunction((count) => window.__calls.filter((call) => call.command === "launcher_status").length > count, before);
    assert.ok((await callsOf(page, "get_offline_snapshot")) >= 2);
  });
});

describe("in a plain browser", () => {
  it("stays offline without a reason: no poll, no banner, the button opens the service in a new tab", async () => {
    const page = await browser.open();
    await page.evaluate(() => {
      window.__opened = [];
      window.open = (...args) => {
        window.__opened.push(args);
        return null;
      };
    });
    const button = page.getByRole("button", { name: "Sjøkart" });
    assert.equal(await button.isDisabled(), false);
    assert.equal(await bannerText(page), null);
    assert.equal(await page.title(), "Skarvel · Linux");
    await button.click();
    const opened = await page.evaluate(() => window.__opened);
    assert.equal(opened.length, 1);
    assert.equal(new URL(opened[0][0]).pathname, "/");
    assert.deepEqual(opened[0].slice(1), ["_blank", "noopener,noreferrer"]);
    assert.deepEqual(page.pageErrors, []);
  });
});
