const TABBABLE =
  'a[href], button:not([disabled]), input:not([disabled]):not([type="hidden"]), select:not([disabled]), textarea:not([disabled]), summary, [tabindex]';

function shown(element: HTMLElement): boolean {
  // jsdom has no layout and no checkVisibility: there every element counts as shown.
  return typeof element.checkVisibility !== 'function' || element.checkVisibility({ visibilityProperty: true });
}

/** A radio button Tab stops at: the checked one of its group, or the group's first when none is. */
function radioStop(element: HTMLElement, container: HTMLElement): boolean {
  if (!(element instanceof HTMLInputElement) || element.type !== 'radio' || element.name === '') return true;
  const group = [...container.querySelectorAll<HTMLInputElement>('input[type="radio"]')].filter(
    (radio) => radio.name === element.name && radio.form === element.form,
  );
  const checked = group.find((radio) => radio.checked);
  return element === (checked ?? group[0]);
}

/** The elements in `container` that Tab stops at, in document order (the page uses no positive tabindex). */
export function tabStopsIn(container: HTMLElement): HTMLElement[] {
  return [...container.querySelectorAll<HTMLElement>(TABBABLE)].filter(
    (element) =>
      element.tabIndex >= 0 && element.closest('[inert]') === null && shown(element) && radioStop(element, container),
  );
}

/**
 * Keeps Tab and Shift+Tab inside `container`: Tab from its last stop (or from outside it) lands on
 * its first, Shift+Tab from its first (or from outside) on its last. Keys another handler used
 * already, and those with Alt, Ctrl or Meta, are left alone.
 */
export function wrapTabFocus(event: KeyboardEvent, container: HTMLElement): void {
  if (event.key !== 'Tab' || event.defaultPrevented || event.altKey || event.ctrlKey || event.metaKey) return;
  const stops = tabStopsIn(container);
  const first = stops[0];
  const last = stops.at(-1);
  if (first === undefined || last === undefined) return;
  const active = document.activeElement;
  const inside = active instanceof HTMLElement && active !== container && container.contains(active);
  if (event.shiftKey && (!inside || active === first)) {
    event.preventDefault();
    last.focus();
  } else if (!event.shiftKey && (!inside || active === last)) {
    event.preventDefault();
    first.focus();
  }
}
