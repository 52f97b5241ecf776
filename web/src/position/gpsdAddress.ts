// Where the boat's gpsd runs, as the boat panel sets it. The program checks and keeps it; the page
// reads the form and checks what the program answers.

export interface GpsdAddress {
  readonly host: string;
  readonly port: number;
}

export const GPSD_PORT_MESSAGE = 'Porten må være et heltall fra 1 til 65535.';
export const GPSD_HOST_MESSAGE = 'Skriv vertsnavnet eller IP-adressen til maskinen der gpsd kjører.';
const LONGEST_HOST = 253;

/** The checked answer of `gpsd_address` and `set_gpsd_address`; throws when it is not one. */
export function checkGpsdAddress(answer: unknown): GpsdAddress {
  if (typeof answer !== 'object' || answer === null) throw new Error('the gpsd address is no object');
  const { host, port } = answer as Record<string, unknown>;
  if (typeof host !== 'string' || host === '' || host.length > LONGEST_HOST || /[^0-9A-Za-z.:-]/.test(host))
    throw new Error('the gpsd address has no valid host');
  if (typeof port !== 'number' || !Number.isInteger(port) || port < 1 || port > 65535) throw new Error('the gpsd address has no valid port');
  return { host, port };
}

/**
 * The form's entries as an address to send, or the message of the first wrong entry. The host is
 * only trimmed and bounded here: the program checks it as a host name or address.
 */
export function readGpsdForm(host: string, port: string): { ok: true; address: GpsdAddress } | { ok: false; message: string } {
  const name = host.trim();
  if (name === '' || name.length > LONGEST_HOST) return { ok: false, message: GPSD_HOST_MESSAGE };
  const digits = port.trim();
  const number = /^[0-9]{1,5}$/.test(digits) ? Number(digits) : Number.NaN;
  if (!(number >= 1 && number <= 65535)) return { ok: false, message: GPSD_PORT_MESSAGE };
  return { ok: true, address: { host: name, port: number } };
}
