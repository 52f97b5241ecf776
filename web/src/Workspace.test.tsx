import { render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { Workspace } from './Workspace';

afterEach(() => {
  delete window.__SKARVEL_DESKTOP__;
});

describe('Workspace', () => {
  it('starts busy inside the program while the launcher decides', () => {
    window.__SKARVEL_DESKTOP__ = true;
    render(<Workspace />);

    expect(screen.getByText('Åpner sjøkartet…')).toBeTruthy();
    expect((screen.getByRole('button', { name: 'Åpner sjøkart…' }) as HTMLButtonElement).disabled).toBe(true);
  });

  it('starts offline without a failure in a plain browser, with an empty map column', () => {
    render(<Workspace />);

    expect(screen.getByText('Oversiktskart uten nett')).toBeTruthy();
    expect((screen.getByRole('button', { name: 'Sjøkart' }) as HTMLButtonElement).disabled).toBe(false);
    expect(screen.getByRole('main').childElementCount).toBe(0);
  });
});
