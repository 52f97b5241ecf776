// Serves the workspace page as the program embeds it (the build's web/dist, or the folder that
// SKARVEL_WEB_DIST names, such as another build directory's) on a loopback port and
// opens it in Chromium, either as in a plain browser or with a stand-in for the program's host
// object injected before the page runs. The stand-in answers each command from a table of
// handlers the test gives, and records every call.
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { extname, join, normalize, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { launchChromium } from "./chromium.mjs";

const DIST = process.env.SKARVEL_WEB_DIST
  ? join(resolve(process.env.SKARVEL_WEB_DIST), "/")
  : fileURLToPath(new URL("../../build/web/dist/", import.meta.url));
const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".png": "image/png",
  ".svg": "image/svg+xml",
};

export async function serveDist() {
  const server = createServer(async (request, response) => {
    const path = new URL(request.url, "http://127.0.0.1").pathname;
    const file = normalize(join(DIST, path === "/" ? "index.html" : path));
    if (!file.startsWith(DIST)) {
      response.writeHead(404).end();
      return;
    }
    try {
      const body = await readFile(file);
      response.writeHead(200, { "content-type": TYPES[extname(file)] ?? "application/octet-stream" }).end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  server.unref();
  const { port } = server.address();
  return { url: `http://127.0.0.1:${port}/`, close: () => new Promise((resolve) => server.close(resolve)) };
}

/** Where the stand-in keeps the program's library file: it outlasts a reload as the file outlasts a restart. */
export const LIBRARY_FILE_KEY = "skarvel.test.library-file";

/**
 * The stand-in host: `handlers` is the source text of an object literal whose methods, named after
 * commands, take the argument object and return the answer (or throw the failure). Methods that
 * are missing answer null, except the library file's `load_library` and `save_library`, which
 * keep it under LIBRARY_FILE_KEY unless the test gives its own. Calls are kept in window.__calls.
 */
function hostScript(handlers) {
  return `
    window.__calls = [];
    const handlers = {
      load_library: () => localStorage.getItem(${JSON.stringify(LIBRARY_FILE_KEY)}),
      save_library: ({ content }) => {
        localStorage.setItem(${JSON.stringify(LIBRARY_FILE_KEY)}, content);
        return true;
      },
      ...(${handlers}),
    };
    Object.defineProperty(window, '__SKARVEL_DESKTOP__', { value: true });
    Object.defineProperty(window, '__SKARVEL_INVOKE__', { value: (command, args) => {
      window.__calls.push({ command, args, at: performance.now() });
      const handler = handlers[command];
      return Promise.resolve().then(() => (handler ? handler(args) : null));
    }});
    // The program's tile route (/tiles/<pack>/<z>/<x>/<y>), answered as the program answers it:
    // the image \`read_tile\` gives, else nothing, alike for a tile the pack lacks, a failed read
    // and an image the program would not send. Requests are kept as "tile" calls.
    window.__serveTile = async (args) => {
      window.__calls.push({ command: 'tile', args, at: performance.now() });
      const tile = await Promise.resolve().then(() => handlers.read_tile?.(args)).catch(() => null);
      const sendable = tile && ['image/png', 'image/jpeg'].includes(tile.mime) && typeof tile.base64 === 'string'
        && tile.base64 !== '' && /^[A-Za-z0-9+/]*={0,2}$/.test(tile.base64);
      return sendable ? { mime: tile.mime, base64: tile.base64 } : null;
    };
  `;
}

async function routeTiles(page) {
  await page.route(/\/tiles\//, async (route) => {
    const [packId, z, x, y] = new URL(route.request().url()).pathname.split("/").slice(2);
    const args = { packId: decodeURIComponent(packId), z: Number(z), x: Number(x), y: Number(y) };
    const tile = await page.evaluate((tileArgs) => window.__serveTile(tileArgs), args).catch(() => null);
    if (tile) await route.fulfill({ status: 200, contentType: tile.mime, body: Buffer.from(tile.base64, "base64") });
    else await route.fulfill({ status: 404, contentType: "text/plain", body: "Ikke funnet." });
  });
}

export class WorkspaceBrowser {
  contexts = [];

  static async start() {
    const browser = new WorkspaceBrowser();
    browser.server = await serveDist();
    browser.chromium = await launchChromium();
    return browser;
  }

  /**
   * A new page at 1280×860 (or `viewport`), with the stand-in host when `host` is given, and
   * `initScript` (a function) run before the page's own scripts.
   */
  async open({ host, viewport = { width: 1280, height: 860 }, storage, reducedMotion = "reduce", fakeClock = false, initScript } = {}) {
    const context = await this.chromium.newContext({ viewport, reducedMotion, locale: "nb-NO" });
    if (fakeClock) await context.clock.install();
    if (storage !== undefined) {
      await context.addInitScript(
        ([key, value]) => {
          if (!sessionStorage.getItem("seeded")) {
            localStorage.setItem(key, value);
            sessionStorage.setItem("seeded", "1");
          }
        },
        ["skarvel.desktop.library.v1", storage],
      );
    }
    if (host !== undefined) await context.addInitScript(hostScript(host));
    if (initScript !== undefined) await context.addInitScript(initScript);
    const page = await context.newPage();
    if (host !== undefined) await routeTiles(page);
    const errors = [];
    page.on("pageerror", (error) => errors.push(error));
    await page.goto(this.server.url);
    page.pageErrors = errors;
    this.contexts.push(context);
    return page;
  }

  /** Closes the pages opened so far. */
  async closePages() {
    await Promise.all(this.contexts.splice(0).map((context) => context.close()));
  }

  async close() {
    await this.chromium?.close();
    await this.server?.close();
  }
}
