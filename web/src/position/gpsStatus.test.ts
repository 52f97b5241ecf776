import { describe, expect, it } from 'vitest';
import { checkReceiverReport, gpsStatusOf, type ReceiverReport } from './gpsStatus';

const now = 1_800_000_000_000;
const fresh = { measuredAt: now - 1_200, receivedAt: now - 900 };
const silent = { measuredAt: now - 10_300, receivedAt: now - 10_000 };
const gpsd = (state: ReceiverReport['state'], devices = 1): ReceiverReport => ({ state, devices });

describe('GPS status', () => {
  it.each([
    ['no gpsd, though a fix came before', gpsd('no_gpsd', 0), fresh, 'no_gpsd'],
    ['gpsd without a receiver', gpsd('no_receiver', 0), fresh, 'no_receiver'],
    ['a receiver without a fix at once, however fresh the last one', gpsd('no_fix'), fresh, 'no_fix'],
    ['gpsd has a fix, the page none yet', gpsd('fix'), null, 'waiting'],
    ['a good fix', gpsd('fix'), fresh, 'good'],
    ['a fix ten seconds old', gpsd('fix'), silent, 'stale'],
    ['a plain browser before any fix', null, null, 'waiting'],
    ['a plain browser with a fresh fix', null, fresh, 'good'],
    ['a plain browser with a silent source', null, silent, 'stale'],
  ] as const)('%s', (_case, receiver, fix, status) => {
    expect(gpsStatusOf(receiver, fix, now)).toBe(status);
  });

  it.each([
    [{ state: 'fix', devices: 2 }, true],
    [{ state: 'no_gpsd', devices: 0 }, true],
    [{ state: 'lost', devices: 0 }, false],
    [{ state: 'fix', devices: -1 }, false],
    [{ state: 'fix', devices: 1.5 }, false],
    [{ state: 'fix' }, false],
    [null, false],
    ['fix', false],
  ])('accepts only a known state with a whole number of receivers: %j', (answer, accepted) => {
    if (accepted) expect(checkReceiverReport(answer)).toEqual(answer);
    else expect(() => checkReceiverReport(answer)).toThrow();
  });
});
