import { describe, expect, it } from 'vitest';
import { diagnosticsText, validateDiagnostics } from './diagnosticsText';

const base = {
  version: '0.1.0-beta.5',
  platform: 'linux',
  status: { mode: 'offline', reason: 'load_failed' },
  events: [{ elapsedMs: 0, phase: 'boot' }],
};

describe('diagnostics validation', () => {
  it.each([
    ['not an object', [], false],
    ['platform "android"', { ...base, platform: 'android' }, false],
    ['version without patch', { ...base, version: '0.1' }, false],
    ['version with a long suffix', { ...base, version: `1.2.3-${'a'.repeat(41)}` }, false],
    ['version with a build suffix', { ...base, version: '10.20.30+build.7' }, true],
    ['unknown mode', { ...base, status: { mode: 'paused', reason: null } }, false],
    ['unknown reason', { ...base, status: { mode: 'offline', reason: 'timeout' } }, false],
    ['missing reason', { ...base, status: { mode: 'offline' } }, false],
    ['null reason', { ...base, status: { mode: 'online', reason: null } }, true],
    ['events not an array', { ...base, events: {} }, false],
  ])('%s accepted: %s', (_case, answer, accepted) => {
    expect(validateDiagnostics(answer) !== null).toBe(accepted);
  });

  it('looks at the first 64 of 100 events and drops bad ones silently', () => {
    const events = Array.from({ length: 100 }, (_, i) => ({ elapsedMs: i, phase: i === 3 ? 'sleep' : 'probe_started' }));
    const kept = validateDiagnostics({ ...base, events })!.events;
    expect(kept).toHaveLength(63);
    expect(kept.at(-1)!.elapsedMs).toBe(63);
    expect(kept.some((event) => event.elapsedMs === 3)).toBe(false);
  });

  it.each([
    [{ elapsedMs: 5, phase: 'probe_finished', outcome: 'http_error', httpStatus: 99 }, { elapsedMs: 5, phase: 'probe_finished', outcome: 'http_error' }],
    [{ elapsedMs: 5, phase: 'probe_finished', outcome: 'nope', httpStatus: 503 }, { elapsedMs: 5, phase: 'probe_finished', httpStatus: 503 }],
    [{ phase: 'navigation_finished', webErrorStatus: -2147483648, elapsedMs: 9 }, { elapsedMs: 9, phase: 'navigation_finished', webErrorStatus: -2147483648 }],
    [{ elapsedMs: 9, phase: 'navigation_finished', webErrorStatus: 2147483648 }, { elapsedMs: 9, phase: 'navigation_finished' }],
    [{ elapsedMs: 1.5, phase: 'boot' }, null],
    [{ elapsedMs: -1, phase: 'boot' }, null],
    [{ elapsedMs: 9007199254740992, phase: 'boot' }, null],
    [{ elapsedMs: 9007199254740991, phase: 'boot', extra: 1 }, { elapsedMs: 9007199254740991, phase: 'boot' }],
    ['boot', null],
  ])('event %o is kept as %o', (event, kept) => {
    const events = validateDiagnostics({ ...base, events: [event] })!.events;
    expect(events).toEqual(kept === null ? [] : [kept]);
  });
});

describe('diagnostics text', () => {
  it('is indented JSON with fields in their fixed order and no final line break', () => {
    const diagnostics = validateDiagnostics({
      events: [{ outcome: 'reachable', phase: 'probe_finished', httpStatus: 200, elapsedMs: 1834 }],
      status: { reason: null, mode: 'online' },
      platform: 'linux',
      version: '0.1.0-beta.5',
      extra: 'dropped',
    })!;
    expect(diagnosticsText(diagnostics)).toBe(
      [
        '{',
        '  "schemaVersion": 1,',
        '  "frontendVersion": "0.1.0-beta.5",',
        '  "version": "0.1.0-beta.5",',
        '  "platform": "linux",',
        '  "status": {',
        '    "mode": "online",',
        '    "reason": null',
        '  },',
        '  "events": [',
        '    {',
        '      "elapsedMs": 1834,',
        '      "phase": "probe_finished",',
        '      "outcome": "reachable",',
        '      "httpStatus": 200',
        '    }',
        '  ]',
        '}',
      ].join('\n'),
    );
  });

  it('names the build, the system and the toolkits, counts packs and routes, and dates events in UTC', () => {
    const diagnostics = validateDiagnostics({
      ...base,
      build: 'RelWithDebInfo',
      os: { name: 'Debian GNU/Linux', version: '12 (bookworm)' },
      gtk: '4.8.3',
      webkitgtk: '2.50.6',
      events: [{ elapsedMs: 1834, at: '2026-12-14T21:00:01.834Z', phase: 'callback_received' }],
    })!;
    expect(JSON.parse(diagnosticsText(diagnostics, { packs: 2, routes: 5 }))).toEqual({
      schemaVersion: 1,
      frontendVersion: '0.1.0-beta.5',
      version: '0.1.0-beta.5',
      build: 'RelWithDebInfo',
      platform: 'linux',
      os: { name: 'Debian GNU/Linux', version: '12 (bookworm)' },
      gtk: '4.8.3',
      webkitgtk: '2.50.6',
      status: { mode: 'offline', reason: 'load_failed' },
      library: { packs: 2, routes: 5 },
      events: [{ elapsedMs: 1834, at: '2026-12-14T21:00:01.834Z', phase: 'callback_received' }],
    });
  });

  it.each([
    ['a build with a line break', { build: 'Release\nfalsk linje' }, 'build'],
    ['an operating system without a name', { os: { version: '12' } }, 'os'],
    ['an operating system name that is not text', { os: { name: 12 } }, 'os'],
    ['a GTK version with words', { gtk: '4.8.3 (ekte)' }, 'gtk'],
    ['a WebKitGTK version that is a number', { webkitgtk: 2.5 }, 'webkitgtk'],
    ['an event time that is not UTC', { events: [{ elapsedMs: 0, at: '2026-12-14 22:00:00+01:00', phase: 'boot' }] }, '"at"'],
  ])('leaves out %s and keeps the rest', (_case, fields, left) => {
    const text = diagnosticsText(validateDiagnostics({ ...base, ...fields })!);
    expect(text).not.toContain(left);
    expect(text).toContain('"phase": "boot"');
  });

  it('writes an empty event list as []', () => {
    expect(diagnosticsText(validateDiagnostics({ ...base, events: [] })!)).toContain('"events": []\n}');
  });

  it.each([
    ['gpsd with its receivers', { source: 'gpsd', devices: 2 }, '"positionSource": {\n    "source": "gpsd",\n    "devices": 2\n  }\n}'],
    ["the desktop's service", { source: 'desktop' }, '"positionSource": {\n    "source": "desktop"\n  }\n}'],
  ])('names the position source after the events: %s', (_case, positionSource, ending) => {
    expect(diagnosticsText(validateDiagnostics({ ...base, positionSource })!).endsWith(ending)).toBe(true);
  });

  it.each([
    ['an unknown source', { source: 'satellite' }],
    ['a device count out of range', { source: 'gpsd', devices: -1 }],
    ['not an object', 'gpsd'],
  ])('leaves out a position source with %s and keeps the rest', (_case, positionSource) => {
    const text = diagnosticsText(validateDiagnostics({ ...base, positionSource })!);
    expect(text).not.toContain('positionSource');
  });

  it('copies no position that an answer smuggles into the source', () => {
    const text = diagnosticsText(validateDiagnostics({ ...base, positionSource: { source: 'gpsd', devices: 1, lat: 59.9 } })!);
    expect(text).toContain('"source": "gpsd"');
    expect(text).not.toContain('59.9');
  });
});
