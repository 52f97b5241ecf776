// The boat from the program's GPS receiver as the workspace shows it: drawn whenever gpsd has a
// fix, in numbers while followed, the GPS status in words at once and in the about dialog, the
// alarm when the fix is lost while following; and the failure banner, which moves nothing.
import assert from "node:assert/strict";
import { after, afterEach, before, describe, it } from "node:test";
import { openWorkspace } from "./panels_support.mjs";
import { WorkspaceBrowser } from "./workspacePage.mjs";

const ABOARD = { latitude: 59.9021, longitude: 10.7402, accuracy: 12 };

/** The stand-in host: gpsd's state is whatever window.__gps holds, "fix" at first. */
const GPS_HOST = `{
  launcher_status: () => ({ mode: 'offline', reason: 'manual' }),
  list_packs: () => [],
  gps_status: () => ({ state: window.__gps ?? 'fix', devices: 1 }),
}`;

async function gpsdSays(page, state) {
  await page.evaluate((next) => {
    window.__gps = next;
    window.dispatchEvent(new Event("skarvel:desktop-gps-status"));
  }, state);
}

let browser;
before(async () => {
  browser = await WorkspaceBrowser.start();
});
afterEach(async () => browser.closePages());
after(async () => browser.close());

async function openAboard() {
  const page = await browser.open({ host: GPS_HOST });
  await page.context().grantPermissions(["geolocation"]);
  await page.context().setGeolocation(ABOARD);
  await page.reload();
  await page.getByRole("navigation", { name: "Arbeidsområde" }).waitFor();
  return page;
}

describe("the boat from gpsd", () => {
  it("is drawn before any button, shown in numbers while followed, and stays when following stops", async () => {
    const page = await openAboard();
    await page.locator(".boat-marker").waitFor();
    assert.equal(await page.locator(".gps-status-chip").textContent(), "GPS: GPS-mottakeren gir posisjon");

    await page.getByRole("button", { name: "Følg båten" }).click();
    const box = page.locator(".follow-box");
    await box.locator(".follow-position").waitFor();
    assert.equal(await box.locator(".follow-position").textContent(), "59° 54.126′ N, 010° 44.412′ E");
    const figures = await box.locator(".follow-figures").innerText();
    assert.match(figures, /Fart over grunn\s+– kn/);
    assert.match(figures, /Kurs over grunn\s+–/);
    assert.match(figures, /Nøyaktighet\s+±12 m/);
    assert.match(await box.locator(".follow-text").textContent(), /^Posisjon målt for \d s siden$/);
    await box.getByRole("button", { name: "Kopier posisjon" }).click();
    await page.locator(".notice").waitFor();

    await page.getByRole("button", { name: "Følg båten" }).click();
    assert.equal(await box.count(), 0);
    assert.equal(await page.locator(".boat-marker").count(), 1);
  });

  it("tells each state of gpsd at once, in the about dialog too, and alarms when the fix goes while following", async () => {
    const page = await openAboard();
    await page.locator(".boat-marker").waitFor();
    const chip = page.locator(".gps-status-chip");
    for (const [state, text] of [
      ["no_gpsd", "GPS: Ingen kontakt med gpsd"],
      ["no_receiver", "GPS: gpsd svarer, men ingen GPS-mottaker er tilkoblet"],
      ["no_fix", "GPS: GPS-mottakeren har ingen posisjon"],
    ]) {
      await gpsdSays(page, state);
      await page.waitForFunction((wanted) => document.querySelector(".gps-status-chip")?.textContent === wanted, text);
      assert.equal(await page.locator(".boat-marker-stale").count(), 1, state);
    }
    await page.getByRole("button", { name: "Om Skarvel og hjelp" }).first().click();
    assert.equal(await page.getByRole("dialog").locator(".about-gps").textContent(), "GPS: GPS-mottakeren har ingen posisjon");
    await page.getByRole("dialog").getByRole("button", { name: "Lukk" }).click();

    await gpsdSays(page, "fix");
    await chip.getByText("GPS: GPS-mottakeren gir posisjon").waitFor();
    await page.getByRole("button", { name: "Følg båten" }).click();
    await page.locator(".follow-box .follow-position").waitFor();
    await gpsdSays(page, "no_fix");
    const alarm = page.getByRole("alert");
    await alarm.getByText(/^GPS-posisjonen er borte: GPS-mottakeren har ingen posisjon\./).waitFor();
    assert.equal(await page.locator(".follow-box .follow-status").textContent(), "GPS-mottakeren har ingen posisjon");
    await alarm.getByRole("button", { name: "Slå av alarmen" }).click();
    assert.equal(await page.getByRole("alert").count(), 0);
  });
});

describe("the failure banner", () => {
  it("comes over the map and moves neither the top bar nor the map", async () => {
    const boxes = async (reason) => {
      const page = await openWorkspace(browser, { host: `{ launcher_status: () => ({ mode: 'offline', reason: '${reason}' }) }` });
      if (reason === "unreachable") await page.locator(".failure-banner").waitFor();
      const place = (selector) => page.locator(selector).first().boundingBox();
      return { button: await place(".top-bar-actions button"), map: await place(".map-workspace") };
    };
    const without = await boxes("manual");
    const withBanner = await boxes("unreachable");
    assert.deepEqual(withBanner, without);
  });
});
