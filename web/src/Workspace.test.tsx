import { render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { Workspace } from './Workspace';

// Leaflet needs a canvas and layout that jsdom does not have; the map is tested in Chromium.
vi.mock('./map/OverviewMap', () => ({ OverviewMap: () => null }));

afterEach(() => {
  delete window.__SKARVEL_DESKTOP__;
  delete window.__SKARVEL_INVOKE__;
  localStorage.clear();
});

describe('Workspace', () => {
  it('starts busy inside the program while the launcher decides', () => {
    window.__SKARVEL_DESKTOP__ = true;
    window.__SKARVEL_INVOKE__ = () => new Promise(() => {});
    render(<Workspace />);

    expect(screen.getByText('Åpner sjøkartet…')).toBeTruthy();
    expect((screen.getByRole('button', { name: 'Åpner sjøkart…' }) as HTMLButtonElement).disabled).toBe(true);
  });

  it('starts offline without a failure in a plain browser', () => {
    render(<Workspace />);

    expect(screen.getAllByText('Oversiktskart uten nett').length).toBeGreaterThan(0);
    expect((screen.getByRole('button', { name: 'Sjøkart' }) as HTMLButtonElement).disabled).toBe(false);
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('shows the load notice for stored text that is not JSON, and keeps the text', async () => {
    localStorage.setItem('skarvel.desktop.library.v1', '{');
    render(<Workspace />);

    expect((await screen.findByRole('alert')).textContent).toContain('Lokal lagring kunne ikke åpnes.');
    expect(localStorage.getItem('skarvel.desktop.library.v1')).toBe('{');
  });
});
