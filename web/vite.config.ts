import { defineConfig } from 'vitest/config';

// The page is served from the program's own origin under a content-security policy that allows
// only the origin's own scripts, styles, images and fonts. So: absolute paths from the origin's
// root, no inlined assets (a font as a data URL would be refused), and no module-preload
// polyfill (it fetches scripts, and the policy allows no fetches but to the command channel).
export default defineConfig({
  base: '/',
  esbuild: { jsx: 'automatic' },
  build: {
    outDir: 'dist',
    assetsInlineLimit: 0,
    modulePreload: { polyfill: false },
    sourcemap: false,
    target: 'es2022',
    // The basemap (about 1 MB of JSON, parsed with JSON.parse) is part of the script: the policy
    // allows the page no fetch of its own.
    chunkSizeWarningLimit: 1600,
  },
  test: {
    environment: 'jsdom',
    setupFiles: ['src/testSetup.ts'],
    include: ['src/**/*.test.{ts,tsx}'],
  },
});
