import { fireEvent, render, screen, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { Header } from './Header';
import type { LauncherStatus } from './launcherStatus';

function renderHeader(status: LauncherStatus, onSelectMap = vi.fn()) {
  render(<Header status={status} onSelectMap={onSelectMap} />);
  return within(screen.getByRole('banner'));
}

describe('Header', () => {
  it('shows the brand, the title with its tag and the info button', () => {
    const header = renderHeader({ mode: 'offline', reason: null });

    const brand = header.getByRole('link', { name: 'Skarvel, kart' });
    expect(brand.getAttribute('href')).toBe('#');
    expect(brand.textContent).toBe('Skarvel');
    expect(header.getByText('Oversiktskart uten nett')).toBeTruthy();
    expect(header.getByText('Linux beta')).toBeTruthy();
    expect(header.getByRole('button', { name: 'Om Skarvel og hjelp' })).toBeTruthy();
  });

  it.each<[LauncherStatus, string, string, boolean]>([
    [{ mode: 'starting', reason: null }, 'Åpner sjøkartet…', 'Åpner sjøkart…', true],
    [{ mode: 'loading', reason: 'manual' }, 'Åpner sjøkartet…', 'Åpner sjøkart…', true],
    [{ mode: 'offline', reason: 'connection_lost' }, 'Oversiktskart uten nett', 'Prøv sjøkartet igjen', false],
    [{ mode: 'offline', reason: 'unreachable' }, 'Oversiktskart uten nett', 'Prøv sjøkartet igjen', false],
    [{ mode: 'offline', reason: 'load_failed' }, 'Oversiktskart uten nett', 'Prøv sjøkartet igjen', false],
    [{ mode: 'offline', reason: 'manual' }, 'Oversiktskart uten nett', 'Sjøkart', false],
    [{ mode: 'offline', reason: 'startup' }, 'Oversiktskart uten nett', 'Sjøkart', false],
    [{ mode: 'offline', reason: null }, 'Oversiktskart uten nett', 'Sjøkart', false],
    [{ mode: 'online', reason: 'connection_lost' }, 'Oversiktskart uten nett', 'Sjøkart', false],
  ])('for %j reads "%s" and offers "%s" (disabled: %s)', (status, title, label, disabled) => {
    const header = renderHeader(status);

    expect(header.getByText(title)).toBeTruthy();
    const online = header.getByRole('button', { name: label });
    expect((online as HTMLButtonElement).disabled).toBe(disabled);
  });

  it('selects the map from the brand link without navigating', () => {
    const onSelectMap = vi.fn();
    const header = renderHeader({ mode: 'offline', reason: null }, onSelectMap);

    const click = new MouseEvent('click', { bubbles: true, cancelable: true });
    fireEvent(header.getByRole('link', { name: 'Skarvel, kart' }), click);

    expect(onSelectMap).toHaveBeenCalledOnce();
    expect(click.defaultPrevented).toBe(true);
  });
});
