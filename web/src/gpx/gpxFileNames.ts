// Names going into and out of GPX files: the route name taken from an imported file's name, and
// the file name proposed for an exported route.

import { cutText } from '../text/cutText';

const IMPORTED_NAME_LIMIT = 80;
const EXPORT_NAME_LIMIT = 70;
const CONTROL_CHARACTERS = /[\u0000-\u001F\u007F]/g;
const UNSAFE_IN_FILE_NAMES = /[<>:"/\\|?*\u0000-\u001F\u007F]/g;
// Names that Windows reserves for devices, alone or before an extension.
const DEVICE_NAME = /^(con|prn|aux|nul|com[1-9]|lpt[1-9])(\.|$)/i;

/** Keeps whole characters: a cut never splits a surrogate pair. */
function firstCharacters(text: string, limit: number): string {
  return Array.from(text).slice(0, limit).join('');
}

export function importedRouteName(fileName: string): string {
  const withoutExtension = fileName.replace(/\.gpx$/i, '');
  const cleaned = cutText(withoutExtension.replace(CONTROL_CHARACTERS, '').trim(), IMPORTED_NAME_LIMIT);
  return cleaned === '' ? 'Importert rute' : cleaned;
}

export function exportFileName(routeName: string): string {
  const safe = routeName.normalize('NFC').replace(UNSAFE_IN_FILE_NAMES, '-');
  let base = firstCharacters(safe.trim(), EXPORT_NAME_LIMIT).replace(/[. ]+$/, '');
  if (base === '') base = 'skarvel-rute';
  if (DEVICE_NAME.test(base)) base = `skarvel-${base}`;
  return `${base}.gpx`;
}
