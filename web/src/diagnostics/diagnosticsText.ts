// The start-up diagnostics as the user copies them: the native answer checked against fixed sets,
// then written as indented JSON.

import { PAGE_VERSION } from '../platform';

const MODES = ['starting', 'loading', 'online', 'offline'];
const REASONS = ['startup', 'manual', 'unreachable', 'load_failed', 'connection_lost'];
const PLATFORMS = ['windows', 'macos', 'linux'];
const PHASES = [
  'boot', 'online_requested', 'retry_requested', 'probe_started', 'probe_finished', 'online_creating',
  'handlers_installed', 'handler_install_failed', 'window_create_failed', 'navigation_queued',
  'navigation_started', 'navigation_finished', 'online_shown', 'offline_shown', 'watchdog_elapsed',
  'dispatch_full', 'dispatch_closed', 'callback_received', 'network_lost', 'network_restored',
  'snapshot_received',
];
const OUTCOMES = [
  'reachable', 'timeout', 'tls_or_connect', 'http_error', 'invalid_body', 'redirect', 'body_too_large',
  'read_error', 'client_error', 'success', 'failed', 'cancelled', 'stale', 'busy', 'manual',
];
const VERSION = /^\d{1,4}\.\d{1,4}\.\d{1,4}([-+][A-Za-z0-9.-]{1,40})?$/;
const TOOLKIT_VERSION = /^\d{1,4}\.\d{1,4}\.\d{1,4}$/;
const UTC_TIME = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z$/;
// Names of the build and of the operating system: printable, short.
const NAME_TEXT = /^[\x20-\x7E\u00A0-\u024F]{1,100}$/;
const EVENTS_LOOKED_AT = 64;

export interface DiagnosticsEvent {
  readonly elapsedMs: number;
  /** When it happened, in UTC (ISO 8601). */
  readonly at?: string;
  readonly phase: string;
  readonly outcome?: string;
  readonly httpStatus?: number;
  readonly webErrorStatus?: number;
}

/** Where positions come from: the boat's receiver through gpsd, or the desktop's location service. */
export type PositionSource = { readonly source: 'gpsd'; readonly devices: number } | { readonly source: 'desktop' };

export interface OperatingSystem {
  readonly name: string;
  readonly version?: string;
}

export interface Diagnostics {
  readonly version: string;
  readonly build?: string;
  readonly platform: string;
  readonly os?: OperatingSystem;
  readonly gtk?: string;
  readonly webkitgtk?: string;
  readonly status: { readonly mode: string; readonly reason: string | null };
  readonly events: readonly DiagnosticsEvent[];
  /** Absent when the answer names none or one the page does not know. */
  readonly positionSource?: PositionSource;
}

function isPlainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function isIntegerIn(value: unknown, low: number, high: number): value is number {
  return typeof value === 'number' && Number.isInteger(value) && value >= low && value <= high;
}

function isOneOf(value: unknown, set: readonly string[]): value is string {
  return typeof value === 'string' && set.includes(value);
}

function matches(value: unknown, pattern: RegExp): value is string {
  return typeof value === 'string' && pattern.test(value);
}

function keptOperatingSystem(value: unknown): OperatingSystem | null {
  if (!isPlainObject(value) || !matches(value.name, NAME_TEXT)) return null;
  return { name: value.name, ...(matches(value.version, NAME_TEXT) ? { version: value.version } : {}) };
}

function keptEvent(entry: unknown): DiagnosticsEvent | null {
  if (!isPlainObject(entry)) return null;
  const { elapsedMs, at, phase, outcome, httpStatus, webErrorStatus } = entry;
  if (!isIntegerIn(elapsedMs, 0, Number.MAX_SAFE_INTEGER) || !isOneOf(phase, PHASES)) return null;
  return {
    elapsedMs,
    ...(matches(at, UTC_TIME) ? { at } : {}),
    phase,
    ...(isOneOf(outcome, OUTCOMES) ? { outcome } : {}),
    ...(isIntegerIn(httpStatus, 100, 599) ? { httpStatus } : {}),
    ...(isIntegerIn(webErrorStatus, -2147483648, 2147483647) ? { webErrorStatus } : {}),
  };
}

const MOST_RECEIVERS = 64;

function keptPositionSource(value: unknown): PositionSource | null {
  if (!isPlainObject(value)) return null;
  if (value.source === 'desktop') return { source: 'desktop' };
  if (value.source === 'gpsd' && isIntegerIn(value.devices, 0, MOST_RECEIVERS)) return { source: 'gpsd', devices: value.devices };
  return null;
}

/** What the workspace holds, counted; never a name or a position. */
export interface LibraryCounts {
  readonly packs: number;
  readonly routes: number;
}
/** The checked diagnostics, or null when the answer as a whole is refused. */
export function validateDiagnostics(answer: unknown): Diagnostics | null {
  if (!isPlainObject(answer)) return null;
  const { version, platform, status, events } = answer;
  if (typeof version !== 'string' || !VERSION.test(version)) return null;
  if (!isOneOf(platform, PLATFORMS)) return null;
  if (!isPlainObject(status) || !isOneOf(status.mode, MODES)) return null;
  const reason = status.reason;
  if (reason !== null && !isOneOf(reason, REASONS)) return null;
  if (!Array.isArray(events)) return null;
  const kept = events.slice(0, EVENTS_LOOKED_AT).map(keptEvent).filter((event) => event !== null);
  const positionSource = keptPositionSource(answer.positionSource);
  const os = keptOperatingSystem(answer.os);
  return {
    version,
    ...(matches(answer.build, NAME_TEXT) ? { build: answer.build } : {}),
    platform,
    ...(os === null ? {} : { os }),
    ...(matches(answer.gtk, TOOLKIT_VERSION) ? { gtk: answer.gtk } : {}),
    ...(matches(answer.webkitgtk, TOOLKIT_VERSION) ? { webkitgtk: answer.webkitgtk } : {}),
    status: { mode: status.mode, reason },
    events: kept,
    ...(positionSource === null ? {} : { positionSource }),
  };
}

/** The text the user copies: the checked answer, with what the workspace holds counted when given. */
export function diagnosticsText(diagnostics: Diagnostics, library?: LibraryCounts): string {
  const { build, os, gtk, webkitgtk } = diagnostics;
  return JSON.stringify(
    {
      schemaVersion: 1,
      frontendVersion: PAGE_VERSION,
      version: diagnostics.version,
      ...(build === undefined ? {} : { build }),
      platform: diagnostics.platform,
      ...(os === undefined ? {} : { os }),
      ...(gtk === undefined ? {} : { gtk }),
      ...(webkitgtk === undefined ? {} : { webkitgtk }),
      status: { mode: diagnostics.status.mode, reason: diagnostics.status.reason },
      ...(library === undefined ? {} : { library: { packs: library.packs, routes: library.routes } }),
      events: diagnostics.events,
      ...(diagnostics.positionSource === undefined ? {} : { positionSource: diagnostics.positionSource }),
    },
    null,
    2,
  );
}
