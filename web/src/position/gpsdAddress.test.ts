import { describe, expect, it } from 'vitest';
import { checkGpsdAddress, GPSD_HOST_MESSAGE, GPSD_PORT_MESSAGE, readGpsdForm } from './gpsdAddress';

describe('gpsd address', () => {
  it.each([
    ['localhost', '2947', { ok: true, address: { host: 'localhost', port: 2947 } }],
    ['  10.0.0.12 ', ' 2948 ', { ok: true, address: { host: '10.0.0.12', port: 2948 } }],
    ['', '2947', { ok: false, message: GPSD_HOST_MESSAGE }],
    ['   ', '2947', { ok: false, message: GPSD_HOST_MESSAGE }],
    ['navi.local', '0', { ok: false, message: GPSD_PORT_MESSAGE }],
    ['navi.local', '65536', { ok: false, message: GPSD_PORT_MESSAGE }],
    ['navi.local', '29 47', { ok: false, message: GPSD_PORT_MESSAGE }],
    ['navi.local', '2947.5', { ok: false, message: GPSD_PORT_MESSAGE }],
    ['navi.local', '', { ok: false, message: GPSD_PORT_MESSAGE }],
  ])('the form %j : %j reads %j', (host, port, reading) => {
    expect(readGpsdForm(host, port)).toEqual(reading);
  });

  it.each([
    [{ host: 'localhost', port: 2947 }, true],
    [{ host: 'fe80::1', port: 2947 }, true],
    [{ host: 'a b', port: 2947 }, false],
    [{ host: '', port: 2947 }, false],
    [{ host: 'localhost', port: 0 }, false],
    [{ host: 'localhost', port: '2947' }, false],
    [{ host: 'localhost' }, false],
  ])('takes the program\'s answer %j: %s', (answer, accepted) => {
    if (accepted) expect(checkGpsdAddress(answer)).toEqual(answer);
    else expect(() => checkGpsdAddress(answer)).toThrow();
  });
});
