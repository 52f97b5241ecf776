// Writing text to the clipboard: true when the page's clipboard took it, false when it refused or
// the page has none (then the caller shows the text for the user to copy).

export async function writeClipboard(text: string): Promise<boolean> {
  try {
    if (navigator.clipboard === undefined) return false;
    await navigator.clipboard.writeText(text);
    return true;
  } catch {
    return false;
  }
}
