// The program holds the online page's first load until the workspace has drawn its map, so that
// the two pages do not share the processor while the user waits for the map.

import { invoke, isDesktopHost } from '../desktop';

let announced = false;

/** Tells the program, once per page, that the map has been drawn: after the frame that draws it is painted. */
export function announceMapDrawn(): void {
  if (announced || !isDesktopHost()) return;
  announced = true;
  requestAnimationFrame(() => {
    setTimeout(() => {
      invoke('offline_page_drawn').catch(() => undefined);
    }, 0);
  });
}
