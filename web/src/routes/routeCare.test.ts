import { describe, expect, it } from 'vitest';
import type { StoredRoute } from '../library/libraryDocument';
import { cleanRouteName, keptHandoffRoute, reversedRoute } from './routeCare';

const route: StoredRoute = {
  id: 'a', name: 'Aker brygge – Drøbak', createdAt: 1, fromName: 'Aker brygge', toName: 'Drøbak', source: 'imported',
  points: [{ lat: 59.91, lng: 10.73, name: 'Start' }, { lat: 59.8, lng: 10.62 }, { lat: 59.66, lng: 10.63 }],
};

describe('route care', () => {
  it.each([
    ['  Helgetur ', 'Helgetur'],
    ['Tur\u0007 til\nHvaler', 'Tur tilHvaler'],
    ['x'.repeat(100), 'x'.repeat(80)],
    [`x${'🚢'.repeat(60)}`, `x${'🚢'.repeat(39)}`],
    ['   ', null],
    ['\u0001', null],
  ])('a typed name %j is stored as %j', (typed, stored) => {
    expect(cleanRouteName(typed)).toBe(stored);
  });

  it('reverses a route into a new one with start and goal swapped', () => {
    const reversed = reversedRoute(route, 'b', 5);
    expect(reversed).toEqual({
      id: 'b', name: 'Aker brygge – Drøbak (motsatt vei)', createdAt: 5, fromName: 'Drøbak', toName: 'Aker brygge', source: 'manual',
      points: [{ lat: 59.66, lng: 10.63 }, { lat: 59.8, lng: 10.62 }, { lat: 59.91, lng: 10.73, name: 'Start' }],
    });
    expect(route.points[0]!.name).toBe('Start');
    expect(reversedRoute({ ...route, name: '🚢'.repeat(40) }, 'c', 5).name).toBe('🚢'.repeat(40));
    const { fromName: _, ...withoutStart } = route;
    expect(reversedRoute(withoutStart, 'c', 5)).not.toHaveProperty('toName');
  });

  it('keeps the handed-over route under an id of its own', () => {
    const handoff: StoredRoute = { ...route, id: 'handoff:r1', createdAt: 0, source: 'saved' };
    expect(keptHandoffRoute(handoff, 'n', 9)).toEqual({ ...handoff, id: 'n', createdAt: 9, source: 'saved' });
  });
});
