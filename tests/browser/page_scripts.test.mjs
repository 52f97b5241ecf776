// The two scripts injected into the online page (reference data, connectivity monitor), run in
// Chromium against a local HTTP server that plays the service origin. A stand-in for the host's
// page-message channel records what the monitor posts. Timers run on Playwright's fake clock, so
// the 1.5 s, 10 s, 4 s and 250 ms steps are taken at once and exactly.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import http from "node:http";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { launchChromium } from "./chromium.mjs";

const repository = fileURLToPath(new URL("../../", import.meta.url));
const HEALTHY = JSON.stringify({ app: "Skarvel", online: true });

// Answers of the connectivity resource, chosen per test by `service.answer`.
const answers = {
  healthy: (response) => response.writeHead(200, { "content-type": "application/json" }).end(HEALTHY),
  down: (response) => response.writeHead(503).end("nede"),
  onlineAsText: (response) =>
    response.writeHead(200, { "content-type": "application/json" }).end('{"app":"Skarvel","online":"true"}'),
  // 1025 bytes sent without a length, so only the counting of the streamed body catches it.
  body1025: (response) => {
    const text = HEALTHY + " ".repeat(1025 - HEALTHY.length);
    response.writeHead(200, { "content-type": "application/json", "transfer-encoding": "chunked" });
    response.write(text.slice(0, 600));
    response.end(text.slice(600));
  },
  declared2000: (response) =>
    response
      .writeHead(200, { "content-type": "application/json", "content-length": "2000" })
      .end(HEALTHY + " ".repeat(2000 - HEALTHY.length)),
  redirect: (response) => response.writeHead(302, { location: "/healthy.json" }).end(),
  silent: () => {},
};

const service = { answer: "healthy", probes: 0, held: [] };
const CLOCK_START = new Date("2026-06-01T08:00:00Z");

function serve(request, response) {
  const { pathname } = new URL(request.url, "http://127.0.0.1");
  if (pathname === "/desktop-connectivity.json") {
    service.probes += 1;
    if (service.answer === "silent") service.held.push(response);
    answers[service.answer](response);
  } else if (pathname === "/healthy.json") {
    answers.healthy(response);
  } else if (pathname === "/with-frame") {
    response.writeHead(200, { "content-type": "text/html" }).end('<!doctype html><iframe src="/"></iframe>');
  } else {
    response.writeHead(200, { "content-type": "text/html" }).end("<!doctype html><title>Skarvel</title><p>Kart</p>");
  }
}

// The host's channel as the page sees it: window.chrome.webview.postMessage. It records each
// message and its type in this document.
const CHANNEL_STAND_IN = `
  window.__posted = [];
  window.__events = [];
  window.chrome = { webview: { postMessage(message) { window.__posted.push(message); } } };
  window.addEventListener('skarvel:desktop-connectivity', (event) => window.__events.push(event.detail));
`;

let server;
let origin;
let browser;
let scriptsDir;
let referenceScript;
let monitorScript;
// Each page's context closes with the page; the browser waits for them before it closes.
const contextsClosing = [];

before(async () => {
  server = http.createServer(serve);
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  origin = `http://127.0.0.1:${server.address().port}`;
  scriptsDir = mkdtempSync(path.join(tmpdir(), "skarvel-page-scripts-"));
  execFileSync("python3", [
    path.join(repository, "src/page_bridge/generate_page_scripts.py"),
    "--service-origin", origin,
    "--scripts", path.join(repository, "src/page_bridge/scripts"),
    "--data", path.join(repository, "data"),
    "--out-dir", scriptsDir,
  ]);
  referenceScript = readFileSync(path.join(scriptsDir, "reference_data.js"), "utf8");
  monitorScript = readFileSync(path.join(scriptsDir, "connectivity_monitor.js"), "utf8");
  browser = await launchChromium();
});

after(async () => {
  for (const response of service.held) response.destroy();
  await Promise.allSettled(contextsClosing);
  await browser?.close();
  await new Promise((resolve) => server?.close(resolve));
  if (scriptsDir) rmSync(scriptsDir, { recursive: true, force: true });
});

// A page of the service origin (or `url`) with, in this order: the page's own early code, the
// channel stand-in, the reference data and the monitor, as the program installs them.
async function openPage({ url = "/", pageFirst = null, channel = true, monitor = monitorScript } = {}) {
  service.answer = "healthy";
  service.probes = 0;
  const context = await browser.newContext();
  const page = await context.newPage();
  // The clock stands still unless a test moves it.
  await page.clock.install({ time: CLOCK_START });
  await page.clock.pauseAt(new Date(CLOCK_START.getTime() + 60000));
  if (pageFirst) await page.addInitScript(pageFirst);
  if (channel) await page.addInitScript(CHANNEL_STAND_IN);
  await page.addInitScript(referenceScript);
  await page.addInitScript(monitor);
  await page.goto(url.startsWith("http") ? url : origin + url);
  page.once("close", () => contextsClosing.push(context.close()));
  return page;
}

const posted = (page) => page.evaluate(() => window.__posted.map((message) => JSON.parse(message)));

// Waits (in real time) until the page has posted `count` messages, and answers them.
async function postedCount(page, count) {
  for (let waited = 0; waited < 5000; waited += 25) {
    const messages = await posted(page);
    if (messages.length >= count) return messages;
    await new Promise((resolve) => setTimeout(resolve, 25));
  }
  assert.fail(`expected ${count} messages, have ${(await posted(page)).length}`);
}

// Lets a probe that the server has answered finish in the page: waits for the request, then a
// short real pause for the response to be read.
async function probeAnswered(expectedProbes) {
  for (let waited = 0; service.probes < expectedProbes; waited += 10) {
    if (waited > 5000) assert.fail(`expected ${expectedProbes} probes, saw ${service.probes}`);
    await new Promise((resolve) => setTimeout(resolve, 10));
  }
  await new Promise((resolve) => setTimeout(resolve, 150));
}

const checkNow = (page) => page.evaluate(() => window.dispatchEvent(new Event("skarvel:desktop-check-connection")));
const offerSnapshot = (page, detail) =>
  page.evaluate((value) => window.dispatchEvent(new CustomEvent("skarvel:desktop-snapshot", { detail: value })), detail);

const VIEWPORT = { lat: 59.91, lng: 10.73, zoom: 12 };
const route = (pointCount, extra = {}) => ({
  id: "rute-1",
  name: "Til Drøbak",
  points: Array.from({ length: pointCount }, (_, index) => ({ lat: 59.9 - index * 1e-4, lng: 10.7 })),
  ...extra,
});

describe("guard", () => {
  test("a frame of the service and another origin get nothing; the top document gets everything", async () => {
    const page = await openPage({ url: "/with-frame" });
    const frame = page.frames().find((candidate) => candidate !== page.mainFrame());
    await frame.waitForLoadState();
    const stateOf = (target) =>
      target.evaluate(() => ({
        names: ["__SKARVEL_DESKTOP_CONNECTION__", "__SKARVEL_DESKTOP_BASEMAP__", "__SKARVEL_DESKTOP_HARBORS__"]
          .filter((name) => Object.prototype.hasOwnProperty.call(window, name)),
        posted: window.__posted.length,
      }));
    assert.deepEqual(await stateOf(frame), { names: [], posted: 0 });
    assert.equal((await stateOf(page)).names.length, 3);
    assert.equal((await stateOf(page)).posted, 1);
    await page.close();

    const elsewhere = await openPage({ url: origin.replace("127.0.0.1", "localhost") + "/" });
    assert.deepEqual(await stateOf(elsewhere), { names: [], posted: 0 });
    await elsewhere.clock.runFor(20000);
    assert.equal(service.probes, 0);
    await elsewhere.close();
  });

  test("without the host's channel the monitor defines and probes nothing", async () => {
    const page = await openPage({ channel: false });
    assert.equal(await page.evaluate(() => "__SKARVEL_DESKTOP_CONNECTION__" in window), false);
    assert.equal(await page.evaluate(() => typeof window.__SKARVEL_DESKTOP_BASEMAP__), "object");
    await page.clock.runFor(20000);
    assert.equal(service.probes, 0);
    await page.close();
  });
});

describe("connectivity", () => {
  test("the first message goes at once, as text, and says offline when the browser is", async () => {
    const page = await openPage();
    assert.deepEqual(await posted(page), [{ type: "skarvel.runtime.v1", connected: true, snapshot: null }]);
    assert.deepEqual(await page.evaluate(() => window.__posted.map((message) => typeof message)), ["string"]);
    assert.deepEqual(await page.evaluate(() => window.__events), [{ connected: true }]);
    assert.equal(await page.evaluate(() => window.__SKARVEL_DESKTOP_CONNECTION__), true);
    await page.close();

    const offline = await openPage({
      pageFirst: "Object.defineProperty(Navigator.prototype, 'onLine', { get: () => false });",
    });
    assert.deepEqual(await posted(offline), [{ type: "skarvel.runtime.v1", connected: false, snapshot: null }]);
    assert.equal(await offline.evaluate(() => window.__SKARVEL_DESKTOP_CONNECTION__), false);
    await offline.close();
  });

  test("one failed probe changes nothing, the second posts false, a success posts true", async () => {
    const page = await openPage();
    service.answer = "down";
    await page.clock.runFor(1499);
    assert.equal(service.probes, 0);
    await page.clock.runFor(1);
    await probeAnswered(1);
    assert.equal((await posted(page)).length, 1);
    assert.equal(await page.evaluate(() => window.__SKARVEL_DESKTOP_CONNECTION__), true);

    await page.clock.runFor(10000);
    const afterSecond = await postedCount(page, 2);
    assert.equal(service.probes, 2);
    assert.equal(afterSecond[1].connected, false);
    assert.deepEqual(await page.evaluate(() => window.__events), [{ connected: true }, { connected: false }]);

    await page.clock.runFor(10000);
    await probeAnswered(3);
    assert.equal((await posted(page)).length, 2, "a third failure posts nothing new");

    service.answer = "healthy";
    await page.clock.runFor(10000);
    const restored = await postedCount(page, 3);
    assert.equal(restored[2].connected, true);
    await page.close();
  });

  // Two scheduled probes in a row (the first after 1.5 s, the next 10 s later) with one answer.
  async function twoProbes(page) {
    await page.clock.runFor(1500);
    await probeAnswered(1);
    await page.clock.runFor(10000);
    await probeAnswered(2);
  }

  test("answers that are not a healthy 200 of at most 1024 bytes fail the probe", async () => {
    for (const answer of ["onlineAsText", "body1025", "declared2000", "redirect"]) {
      const page = await openPage();
      service.answer = answer;
      await twoProbes(page);
      const messages = await postedCount(page, 2);
      assert.equal(messages[1].connected, false, answer);
      await page.close();
    }
  });

  test("a probe without an answer fails at its 4000 ms deadline", async () => {
    const page = await openPage();
    service.answer = "silent";
    await page.clock.runFor(1500);
    await probeAnswered(1);
    await page.clock.runFor(3999);
    assert.equal((await posted(page)).length, 1);
    await page.clock.runFor(1 + 10000);
    await probeAnswered(2);
    await page.clock.runFor(4000);
    const messages = await postedCount(page, 2);
    assert.equal(messages[1].connected, false);
    await page.close();
  });

  test("a check request probes at once and starts the count of failures anew", async () => {
    const page = await openPage();
    service.answer = "down";
    await checkNow(page);
    await probeAnswered(1);
    await checkNow(page);
    await probeAnswered(2);
    assert.equal((await posted(page)).length, 1);
    await page.clock.runFor(10000);
    const messages = await postedCount(page, 2);
    assert.equal(messages[1].connected, false);
    await page.close();
  });

  test("a browser offline event posts false at once, online probes again", async () => {
    const page = await openPage();
    await page.context().setOffline(true);
    const messages = await postedCount(page, 2);
    assert.equal(messages[1].connected, false);
    assert.equal(service.probes, 0);
    await page.context().setOffline(false);
    await probeAnswered(1);
    const restored = await postedCount(page, 3);
    assert.equal(restored[2].connected, true);
    await page.close();
  });
});

describe("snapshots", () => {
  test("snapshots every 100 ms give one message 250 ms after the last", async () => {
    const page = await openPage();
    for (let step = 1; step <= 5; step += 1) {
      await offerSnapshot(page, { viewport: { ...VIEWPORT, zoom: 5 + step } });
      await page.clock.runFor(100);
    }
    await page.clock.runFor(149);
    assert.equal((await posted(page)).length, 1);
    await page.clock.runFor(1);
    const messages = await posted(page);
    assert.equal(messages.length, 2);
    assert.deepEqual(messages[1], { type: "skarvel.runtime.v1", connected: true, snapshot: { viewport: { ...VIEWPORT, zoom: 10 } } });
    await page.close();
  });

  test("offered snapshots are cleaned before they are posted", async () => {
    const cases = [
      ["zoom 20 gives no snapshot", { viewport: { ...VIEWPORT, zoom: 20 } }, null],
      ["a viewport with extra fields is cut to lat, lng, zoom", { viewport: { ...VIEWPORT, tilt: 3 } }, { viewport: VIEWPORT }],
      ["5001 points drop the route, not the viewport", { viewport: VIEWPORT, route: route(5001) }, { viewport: VIEWPORT }],
      ["a line feed in the name drops the route", { viewport: VIEWPORT, route: route(2, { name: "Til\nDrøbak" }) }, { viewport: VIEWPORT }],
      ["an unpaired surrogate drops the route", { viewport: VIEWPORT, route: route(2, { toName: "Dr\uD800" }) }, { viewport: VIEWPORT }],
      [
        "a name of 80 ships (160 code units) is 80 characters and keeps the route",
        { viewport: VIEWPORT, route: route(2, { name: "\u{1F6A2}".repeat(80) }) },
        { viewport: VIEWPORT, route: route(2, { name: "\u{1F6A2}".repeat(80) }) },
      ],
      ["a name of 81 ships drops the route", { viewport: VIEWPORT, route: route(2, { name: "\u{1F6A2}".repeat(81) }) }, { viewport: VIEWPORT }],
      ["an id of 201 characters drops the route", { viewport: VIEWPORT, route: route(2, { id: "r".repeat(201) }) }, { viewport: VIEWPORT }],
      ["a point beyond 85 degrees drops the route", { viewport: VIEWPORT, route: { ...route(2), points: [{ lat: 85.5, lng: 0 }, { lat: 0, lng: 0 }] } }, { viewport: VIEWPORT }],
      [
        "a good route keeps its texts untrimmed, in the fixed key order",
        { viewport: VIEWPORT, route: { toName: " Drøbak ", points: route(5000).points, name: " Tur ", fromName: "Oslo", id: "r" } },
        { viewport: VIEWPORT, route: { id: "r", name: " Tur ", points: route(5000).points, fromName: "Oslo", toName: " Drøbak " } },
      ],
    ];
    const page = await openPage();
    let count = 1;
    for (const [label, offered, expected] of cases) {
      await offerSnapshot(page, offered);
      await page.clock.runFor(250);
      count += 1;
      const messages = await postedCount(page, count);
      assert.equal(JSON.stringify(messages[count - 1].snapshot), JSON.stringify(expected), label);
    }
    // Withdrawing the snapshot posts null at once, without the 250 ms wait.
    await offerSnapshot(page, null);
    const messages = await posted(page);
    assert.equal(messages.length, count + 1);
    assert.equal(messages[count].snapshot, null);
    await page.close();
  });

  test("fields are read once, so a getter cannot swap a checked value for another", async () => {
    const page = await openPage();
    await page.evaluate((viewport) => {
      let reads = 0;
      const sly = { get name() { reads += 1; return reads === 1 ? "Tur" : "x".repeat(100000); }, id: "r",
        points: [{ lat: 1, lng: 1 }, { lat: 2, lng: 2 }] };
      window.dispatchEvent(new CustomEvent("skarvel:desktop-snapshot", { detail: { viewport, route: sly } }));
    }, VIEWPORT);
    await page.clock.runFor(250);
    const messages = await postedCount(page, 2);
    assert.equal(messages[1].snapshot.route.name, "Tur");
    await page.close();
  });

  test("the largest valid snapshot fits in 512 KiB; a message over the cap goes without its snapshot", async () => {
    // The longest JSON numbers within the bounds, on the most points a route may have.
    const points = Array.from({ length: 5000 }, () => ({ lat: -1.2345678901234567e-100, lng: -1.2345678901234567e-100 }));
    const largest = { viewport: VIEWPORT, route: { id: "\u{1F6A2}".repeat(100), name: "\u{1F6A2}".repeat(40), points } };
    const page = await openPage();
    await offerSnapshot(page, largest);
    await page.clock.runFor(250);
    const [, message] = await postedCount(page, 2);
    assert.equal(message.snapshot.route.points.length, 5000);
    assert.ok(Buffer.byteLength((await page.evaluate(() => window.__posted[1])), "utf8") < 524288);
    await page.close();

    // The cap itself, lowered so that an ordinary route passes it.
    const capped = monitorScript.replace("const MAX_MESSAGE_BYTES = 524288;", "const MAX_MESSAGE_BYTES = 4096;");
    assert.notEqual(capped, monitorScript);
    const small = await openPage({ monitor: capped });
    await offerSnapshot(small, { viewport: VIEWPORT, route: route(200) });
    await small.clock.runFor(250);
    const [, over] = await postedCount(small, 2);
    assert.deepEqual(over, { type: "skarvel.runtime.v1", connected: true, snapshot: null });
    await small.close();
  });

  test("a page kept for back-and-forward navigation posts nothing until it returns", async () => {
    const page = await openPage();
    await page.evaluate(() => window.dispatchEvent(new PageTransitionEvent("pagehide", { persisted: true })));
    await offerSnapshot(page, { viewport: VIEWPORT });
    await page.clock.runFor(30000);
    assert.equal((await posted(page)).length, 1);
    assert.equal(service.probes, 0);
    await page.evaluate(() => window.dispatchEvent(new PageTransitionEvent("pageshow", { persisted: true })));
    const messages = await postedCount(page, 2);
    assert.deepEqual(messages[1].snapshot, { viewport: VIEWPORT });
    await probeAnswered(1);
    await page.close();
  });
});

describe("window properties", () => {
  test("the connection property survives a page that defined the name first", async () => {
    const configurable = await openPage({ pageFirst: "window.__SKARVEL_DESKTOP_CONNECTION__ = 'sidens egen';" });
    assert.equal(await configurable.evaluate(() => window.__SKARVEL_DESKTOP_CONNECTION__), true);
    const descriptor = await configurable.evaluate(() => {
      const own = Object.getOwnPropertyDescriptor(window, "__SKARVEL_DESKTOP_CONNECTION__");
      return { getter: typeof own.get, setter: typeof own.set, configurable: own.configurable };
    });
    assert.deepEqual(descriptor, { getter: "function", setter: "undefined", configurable: false });
    await configurable.close();

    const fixed = await openPage({
      pageFirst: "Object.defineProperty(window, '__SKARVEL_DESKTOP_CONNECTION__', { value: 'sidens egen' });",
    });
    assert.equal(await fixed.evaluate(() => window.__SKARVEL_DESKTOP_CONNECTION__), "sidens egen");
    assert.equal((await posted(fixed)).length, 1, "the monitor goes on without the property");
    await fixed.close();
  });

  // Walks everything reachable from both properties (reading each layer's coordinates, which
  // the page first parses then) and counts what is not frozen.
  const walkReferenceData = () => {
    const names = ["__SKARVEL_DESKTOP_BASEMAP__", "__SKARVEL_DESKTOP_HARBORS__"];
    let unfrozen = 0;
    let objects = 0;
    const pending = names.map((name) => window[name]);
    while (pending.length) {
      const value = pending.pop();
      objects += 1;
      if (!Object.isFrozen(value)) unfrozen += 1;
      for (const item of Object.values(value)) if (typeof item === "object" && item !== null) pending.push(item);
    }
    return { unfrozen, objects };
  };

  test("the reference data is the committed data, deep-frozen, read-only and hidden from enumeration", async () => {
    const page = await openPage();
    const facts = await page.evaluate((walk) => {
      "use strict";
      const names = ["__SKARVEL_DESKTOP_BASEMAP__", "__SKARVEL_DESKTOP_HARBORS__"];
      const basemap = window.__SKARVEL_DESKTOP_BASEMAP__;
      const geometry = basemap.features[0].geometry;
      const coordinates = Object.getOwnPropertyDescriptor(geometry, "coordinates");
      const attempts = [
        () => { window.__SKARVEL_DESKTOP_BASEMAP__ = null; },
        () => { window.__SKARVEL_DESKTOP_HARBORS__.places.push({}); },
        () => { basemap.features[0].geometry.coordinates[0][0][0][0] = 0; },
        () => { basemap.features[1].geometry.coordinates = []; },
        () => { Object.defineProperty(geometry, "coordinates", { value: [] }); },
        () => { window.__SKARVEL_DESKTOP_HARBORS__.places[0].name = "Endret"; },
        () => { delete window.__SKARVEL_DESKTOP_HARBORS__.source; },
      ];
      const refused = attempts.filter((attempt) => {
        try { attempt(); return false; } catch (error) { return error instanceof TypeError; }
      }).length;
      return {
        ...eval(walk)(),
        descriptors: names.map((name) => {
          const own = Object.getOwnPropertyDescriptor(window, name);
          return [own.writable, own.configurable, own.enumerable];
        }),
        coordinatesDescriptor: [coordinates.set, coordinates.configurable, coordinates.enumerable],
        sameLayerEachRead: geometry.coordinates === basemap.features[0].geometry.coordinates,
        enumerated: Object.keys(window).filter((name) => names.includes(name)),
        refused,
        texts: names.map((name) => JSON.stringify(window[name])),
      };
    }, `(${walkReferenceData})`);
    const committed = ["basemap.json", "harbors.json"].map((name) =>
      JSON.stringify(JSON.parse(readFileSync(path.join(repository, "data", name), "utf8"))));
    assert.deepEqual(facts.descriptors, [[false, false, false], [false, false, false]]);
    assert.deepEqual(facts.coordinatesDescriptor, [undefined, false, true]);
    assert.equal(facts.sameLayerEachRead, true);
    assert.deepEqual(facts.enumerated, []);
    assert.equal(facts.unfrozen, 0);
    assert.ok(facts.objects > 60000);
    assert.equal(facts.refused, 7, "strict code gets a TypeError for every change");
    assert.ok(facts.texts[0] === committed[0], "the basemap reads as data/basemap.json, key order included");
    assert.ok(facts.texts[1] === committed[1], "the harbours read as data/harbors.json");
    await page.close();
  });

  test("a page that replaces built-ins before it first reads the basemap still gets it frozen", async () => {
    const page = await openPage();
    const facts = await page.evaluate((walk) => {
      const builtIns = [[Object, "freeze"], [Object, "keys"], [Array, "isArray"], [JSON, "parse"], [Array.prototype, "push"]];
      const originals = builtIns.map(([owner, name]) => owner[name]);
      for (const [owner, name] of builtIns) owner[name] = () => [];
      Object.defineProperty(Array.prototype, "0", { set() {}, configurable: true });
      const layers = window.__SKARVEL_DESKTOP_BASEMAP__.features.map((feature) => feature.geometry.coordinates);
      delete Array.prototype[0];
      builtIns.forEach(([owner, name], index) => { owner[name] = originals[index]; });
      return { ...eval(walk)(), positions: layers.map((layer) => layer.flat(2).length) };
    }, `(${walkReferenceData})`);
    assert.equal(facts.unfrozen, 0);
    assert.ok(facts.positions.every((count) => count > 0), `positions per layer: ${facts.positions}`);
    await page.close();
  });

  test("a page that owns one name keeps it and still gets the other", async () => {
    const page = await openPage({ pageFirst: "window.__SKARVEL_DESKTOP_HARBORS__ = { places: 'sidens egne' };" });
    const state = await page.evaluate(() => ({
      harbors: window.__SKARVEL_DESKTOP_HARBORS__.places,
      basemap: window.__SKARVEL_DESKTOP_BASEMAP__.type,
      frozenBasemap: Object.isFrozen(window.__SKARVEL_DESKTOP_BASEMAP__),
    }));
    assert.deepEqual(state, { harbors: "sidens egne", basemap: "FeatureCollection", frozenBasemap: true });
    await page.close();
  });
});
