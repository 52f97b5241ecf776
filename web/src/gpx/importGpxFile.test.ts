import { describe, expect, it } from 'vitest';
import { GPX_IMPORT_MESSAGES, GPX_MAX_FILE_BYTES, importedNotice, importFailureText, importGpxFile, type ChosenFile } from './importGpxFile';
import { GpxReadError } from './readGpx';
import handheldLog from './fixtures/Hvaler 2025-07-12.gpx?raw';


function chosen(name: string, text: string, size = new TextEncoder().encode(text).length): ChosenFile & { reads: number } {
  const file = {
    name,
    size,
    reads: 0,
    arrayBuffer: async () => {
      file.reads += 1;
      return new TextEncoder().encode(text).buffer;
    },
  };
  return file;
}

describe('GPX import', () => {
  it('turns a handheld GPS log into one route and says what it joined and left out', async () => {
    const { route, reading } = await importGpxFile(chosen('Hvaler 2025-07-12.gpx', handheldLog), 3, 1_752_300_000_000);
    expect(route).toMatchObject({ name: 'Hvaler 2025-07-12', createdAt: 1_752_300_000_000, fromName: 'Start', toName: 'Mål', source: 'imported' });
    expect(route.id).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    expect(route.points).toHaveLength(37);
    expect(reading).toMatchObject({ joinedSegments: 2, ignoredWaypoints: 4 });
    expect(importedNotice(reading)).toBe(
      'GPX-ruten er importert og lagret på denne PC-en. 3 sporstrekninger som møttes, er slått sammen til én rute. 4 veipunkter i filen er ikke tatt med.',
    );
  });

  it('passes exactly 5000000 bytes on to the reader and refuses one more unread', async () => {
    const exact = chosen('stor.gpx', ' ', GPX_MAX_FILE_BYTES);
    await expect(importGpxFile(exact, 0, 0)).rejects.toThrow('GPX-filen er tom eller for stor (maks 5 MB).');
    const over = chosen('stor.gpx', ' ', GPX_MAX_FILE_BYTES + 1);
    await expect(importGpxFile(over, 0, 0)).rejects.toThrow(GPX_IMPORT_MESSAGES.tooLarge);
    expect(over.reads).toBe(0);
  });

  it('refuses a 101st route before reading the file', async () => {
    const file = chosen('tur.gpx', handheldLog);
    await expect(importGpxFile(file, 100, 0)).rejects.toThrow(GPX_IMPORT_MESSAGES.tooManyRoutes);
    expect(file.reads).toBe(0);
  });

  it('shows the reader\'s text, and the fixed text for anything else', () => {
    expect(importFailureText(new GpxReadError('Filen inneholder ikke gyldig GPX.'))).toBe('Filen inneholder ikke gyldig GPX.');
    expect(importFailureText(new DOMException('The file could not be read', 'NotReadableError'))).toBe(GPX_IMPORT_MESSAGES.unreadable);
  });
});
