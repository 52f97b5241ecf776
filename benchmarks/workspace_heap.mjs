// The workspace page's JavaScript heap after load with the basemap drawn, after a garbage
// collection, in Chromium: PEAK_MB workspace_heap.
import { WorkspaceBrowser } from "../tests/browser/workspacePage.mjs";

const browser = await WorkspaceBrowser.start();
try {
  const page = await browser.open();
  await page.locator(".leaflet-offlineOverview-pane canvas").waitFor({ state: "attached" });
  await page.waitForTimeout(1000);
  const session = await page.context().newCDPSession(page);
  await session.send("HeapProfiler.collectGarbage");
  const { usedSize } = await session.send("Runtime.getHeapUsage");
  console.log(`PEAK_MB workspace_heap ${(usedSize / 1048576).toFixed(1)}`);
} finally {
  await browser.close();
}
