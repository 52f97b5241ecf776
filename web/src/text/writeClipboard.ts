// Writing text to the clipboard, which the browser may refuse (no permission, no user gesture,
// no clipboard at all): the caller then shows the text for the user to copy by hand.

/** True when the text was written. */
export async function writeClipboard(text: string): Promise<boolean> {
  try {
    if (navigator.clipboard === undefined) return false;
    await navigator.clipboard.writeText(text);
    return true;
  } catch {
    return false;
  }
}
