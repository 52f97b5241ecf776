import { defineConfig } from 'vite';

// The benchmark page: the real panels and readers, measured in the engine that ships them.
export default defineConfig({
  base: './',
  esbuild: { jsx: 'automatic' },
  build: { emptyOutDir: true, modulePreload: { polyfill: false }, target: 'es2022' },
  logLevel: 'warn',
});
