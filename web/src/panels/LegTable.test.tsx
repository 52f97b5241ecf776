import { fireEvent, render, screen, within } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { LegTable } from './LegTable';

const today = new Date(Date.UTC(2026, 6, 1));
const north = (degrees: number, count: number) => Array.from({ length: count }, (_, i) => ({ lat: 50 + (i * degrees) / 60.0405, lng: 5 }));

const footer = () => within(screen.getByRole('region', { name: 'Etapper i ruten' })).getAllByRole('row').at(-1)!.textContent;
const bodyRows = () =>
  within(screen.getByRole('region', { name: 'Etapper i ruten' }))
    .getAllByRole('row')
    .filter((row) => row.closest('tbody') !== null && row.getAttribute('aria-hidden') !== 'true');

describe('LegTable', () => {
  it('always sums the route it is given: a switch of route, an edit, then a shorter route scrolled past its end', () => {
    const long = north(1, 200);
    const { rerender } = render(<LegTable points={long} speedKnots={6} today={today} departure={null} />);
    expect(footer()).toContain('Sum · 199 etapper');
    const region = screen.getByRole('region', { name: 'Etapper i ruten' });
    region.scrollTop = 180 * 30;
    fireEvent.scroll(region);
    expect(bodyRows()[0]!.textContent).toMatch(/^17[0-9]/);

    const short = north(0.5, 3);
    rerender(<LegTable points={short} speedKnots={6} today={today} departure={null} />);
    expect(footer()).toBe('Sum · 2 etapper1 nm10 min');
    expect(bodyRows()).toHaveLength(2);
    expect(bodyRows()[0]!.textContent).toMatch(/^1000°\d{3}°0,5 nm5 min$/);

    rerender(<LegTable points={[...short, { lat: 51, lng: 5 }]} speedKnots={6} today={today} departure={null} />);
    expect(footer()).toMatch(/^Sum · 3 etapper/);
    expect(bodyRows()).toHaveLength(3);
  });

  it('gives the arrival at each leg end from a departure, and a 99 hour leg', () => {
    const departure = new Date(2026, 6, 12, 8, 30);
    const points = [{ lat: 50, lng: 5 }, { lat: 50 + 1 / 60.0405, lng: 5 }, { lat: 50 + 595 / 60.0405, lng: 5 }];
    render(<LegTable points={points} speedKnots={6} today={today} departure={departure} />);
    expect(screen.getByRole('columnheader', { name: 'ETA' })).toBeTruthy();
    expect(bodyRows().map((row) => row.lastChild!.textContent)).toEqual(['08:40', 'tor. 11:40']);
    expect(footer()).toMatch(/595 nmtor\. 11:40$/);
  });

  it('gives the time of each leg without a departure', () => {
    const points = [{ lat: 50, lng: 5 }, { lat: 50 + 594 / 60.0405, lng: 5 }];
    render(<LegTable points={points} speedKnots={6} today={today} departure={null} />);
    expect(bodyRows()[0]!.lastChild!.textContent).toBe('99 t 0 min');
    expect(screen.getByRole('columnheader', { name: 'Tid' })).toBeTruthy();
  });
});
