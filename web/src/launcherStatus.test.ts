import { describe, expect, it } from 'vitest';
import { checkLauncherStatus } from './launcherStatus';

describe('checkLauncherStatus', () => {
  it.each([
    [{ mode: 'starting', reason: null }],
    [{ mode: 'loading', reason: 'manual' }],
    [{ mode: 'online', reason: 'startup' }],
    [{ mode: 'offline', reason: 'connection_lost' }],
    [{ mode: 'offline', reason: 'unreachable' }],
    [{ mode: 'offline', reason: 'load_failed' }],
  ])('accepts %j', (answer) => {
    expect(checkLauncherStatus(answer)).toStrictEqual(answer);
  });

  it.each<[string, unknown]>([
    ['mode "paused"', { mode: 'paused', reason: null }],
    ['reason "timeout"', { mode: 'offline', reason: 'timeout' }],
    ['a missing reason', { mode: 'offline' }],
    ['a mode in capitals', { mode: 'OFFLINE', reason: null }],
    ['null', null],
    ['an array', ['offline', null]],
    ['a string', 'offline'],
  ])('refuses %s with "Ugyldig oppstartsstatus."', (_, answer) => {
    expect(() => checkLauncherStatus(answer)).toThrow('Ugyldig oppstartsstatus.');
  });

  it('keeps only mode and reason', () => {
    expect(checkLauncherStatus({ mode: 'online', reason: null, generation: 4 })).toStrictEqual({ mode: 'online', reason: null });
  });
});
