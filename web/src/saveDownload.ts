// Offers a text as a file download: through a temporary object address on a hidden link that is
// clicked once and removed. The program's window answers a download with its save dialog.

const OBJECT_URL_LIFETIME_MS = 1000;

export function saveDownload(fileName: string, content: string, type: string): void {
  const address = URL.createObjectURL(new Blob([content], { type }));
  const link = document.createElement('a');
  link.href = address;
  link.download = fileName;
  link.hidden = true;
  document.body.append(link);
  link.click();
  link.remove();
  window.setTimeout(() => URL.revokeObjectURL(address), OBJECT_URL_LIFETIME_MS);
}
