// The harbour catalogue in Chromium over the committed dataset: search with "nb-NO" lower case,
// opening a place, and a favourite that survives a reload.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { HARBOR_DATA, openBrowser, openWorkspace, selectTab, servePage } from "./panels_support.mjs";

const lower = (text) => text.toLocaleLowerCase("nb-NO");
const matching = (query) =>
  HARBOR_DATA.places.filter((place) => lower(`${place.name} ${place.municipality ?? ""}`).includes(lower(query).trim()));
const namedPlace = HARBOR_DATA.places.find((place) => !place.name.includes("navn ikke registrert")) ?? HARBOR_DATA.places[0];

describe("harbour catalogue", () => {
  let browser;
  let served;
  before(async () => {
    browser = await openBrowser();
    served = await servePage();
  });
  after(async () => {
    await browser?.close();
    served?.server.close();
  });

  it("searches by name with nb-NO lower case and says what the data covers", async () => {
    const { page } = await openWorkspace(browser, served.url);
    await selectTab(page, "Havner");
    const panel = page.getByRole("complementary", { name: "Havnekatalog" });
    await panel.getByText(`${HARBOR_DATA.places.length} treff`).waitFor();
    await panel.getByText(HARBOR_DATA.coverageNote).waitFor();

    const search = panel.getByRole("searchbox", { name: "Søk i lokal havnekatalog" });
    await search.fill("  BODØ ");
    const bodo = matching("bodø");
    await panel.getByText(`${bodo.length} treff`).waitFor();
    if (bodo.length === 0) await panel.getByText("Ingen treff. Prøv et annet navn eller fjern favorittfilteret.").waitFor();

    await search.fill(` ${namedPlace.name.toLocaleUpperCase("nb-NO")} `);
    const found = matching(namedPlace.name);
    await panel.getByText(`${found.length} treff`).waitFor();
    assert.equal(await panel.locator(".harbor-list li").count(), Math.min(found.length, 40));
    await panel.locator(".harbor-list").getByRole("button", { name: namedPlace.name }).first().click();
    const detail = panel.locator(".harbor-detail");
    assert.equal(await detail.getByRole("heading").innerText(), namedPlace.name);
    await detail.getByText("Koordinater og kilde").click();
    assert.match(await detail.locator(".coordinates").innerText(), /^\d\d° \d\d\.\d{3}′ [NS]\n\d{3}° \d\d\.\d{3}′ [EW]$/);

    await panel.getByRole("button", { name: "Tøm søk" }).click();
    assert.equal(await search.inputValue(), "");
  });

  it("keeps a favourite across a reload and filters to it", async () => {
    const { page } = await openWorkspace(browser, served.url);
    await selectTab(page, "Havner");
    const panel = page.getByRole("complementary", { name: "Havnekatalog" });
    await panel.locator(".harbor-list").getByRole("button", { name: namedPlace.name }).first().click();
    await panel.getByRole("button", { name: "Lagre som favoritt" }).click();
    await panel.getByRole("button", { name: "Lagret som favoritt" }).waitFor();
    await panel.getByRole("button", { name: "Favoritter 1" }).waitFor();

    await page.reload();
    await selectTab(page, "Havner");
    const reloaded = page.getByRole("complementary", { name: "Havnekatalog" });
    await reloaded.getByRole("button", { name: "Favoritter 1" }).click();
    await reloaded.getByText("1 treff").waitFor();
    await reloaded.locator(".harbor-list").getByRole("button", { name: namedPlace.name }).click();
    await reloaded.getByRole("button", { name: "Lagret som favoritt" }).click();
    await reloaded.getByText("0 treff").waitFor();
    await reloaded.getByText("Ingen treff. Prøv et annet navn eller fjern favorittfilteret.").waitFor();
  });
});
