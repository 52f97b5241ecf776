import { afterEach, describe, expect, it } from 'vitest';
import { tabStopsIn, wrapTabFocus } from './focusWrap';

function page(html: string): HTMLElement {
  document.body.innerHTML = html;
  return document.body;
}

function pressTab(options: KeyboardEventInit = {}): KeyboardEvent {
  const event = new KeyboardEvent('keydown', { key: 'Tab', cancelable: true, ...options });
  wrapTabFocus(event, document.body);
  return event;
}

const CONTROLS = `
  <button id="first">Kart</button>
  <button disabled>Av</button>
  <div tabindex="-1" id="skipped">Utenfor rekkefølgen</div>
  <input type="hidden" />
  <div inert><button>Bak dialogen</button></div>
  <label><input type="radio" name="unit" value="nm" id="nm" /></label>
  <label><input type="radio" name="unit" value="km" id="km" checked /></label>
  <div class="leaflet-container" tabindex="0" id="map"></div>
  <button id="last">Om Skarvel og hjelp</button>
`;

describe('wrapTabFocus', () => {
  afterEach(() => {
    document.body.innerHTML = '';
  });

  it('stops at enabled, ordered, not inert controls and at the checked radio of a group', () => {
    const stops = tabStopsIn(page(CONTROLS)).map((element) => element.id);
    expect(stops).toEqual(['first', 'km', 'map', 'last']);
  });

  it('takes Tab from the last control to the first and Shift+Tab from the first to the last', () => {
    page(CONTROLS);
    const cases: { from: string; shift: boolean; to: string; taken: boolean }[] = [
      { from: 'last', shift: false, to: 'first', taken: true },
      { from: 'first', shift: true, to: 'last', taken: true },
      // In between, the browser moves focus itself.
      { from: 'first', shift: false, to: 'first', taken: false },
      { from: 'last', shift: true, to: 'last', taken: false },
    ];
    for (const { from, shift, to, taken } of cases) {
      document.getElementById(from)?.focus();
      const event = pressTab({ shiftKey: shift });
      expect(event.defaultPrevented, `${from} shift=${shift}`).toBe(taken);
      expect(document.activeElement?.id).toBe(to);
    }
  });

  it('brings focus back into the page from nowhere, and leaves other keys and used keys alone', () => {
    page(CONTROLS);
    (document.activeElement as HTMLElement | null)?.blur();
    pressTab();
    expect(document.activeElement?.id).toBe('first');
    (document.activeElement as HTMLElement | null)?.blur();
    pressTab({ shiftKey: true });
    expect(document.activeElement?.id).toBe('last');

    for (const options of [{ ctrlKey: true }, { altKey: true }, { key: 'Enter' }]) {
      const event = pressTab(options);
      expect(event.defaultPrevented).toBe(false);
      expect(document.activeElement?.id).toBe('last');
    }
    const used = new KeyboardEvent('keydown', { key: 'Tab', cancelable: true });
    used.preventDefault();
    wrapTabFocus(used, document.body);
    expect(document.activeElement?.id).toBe('last');
  });
});
