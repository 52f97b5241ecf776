import { describe, expect, it } from 'vitest';
import { formatCourse, rhumbLineCourse } from './rhumbLineCourse';

describe('rhumb-line course', () => {
  it.each([
    ['due north', { lat: 59, lng: 10 }, { lat: 60, lng: 10 }, 0],
    ['due east', { lat: 59, lng: 10 }, { lat: 59, lng: 11 }, 90],
    ['due south', { lat: -20, lng: 10 }, { lat: -21, lng: 10 }, 180],
    ['due west', { lat: -20, lng: 10 }, { lat: -20, lng: 9 }, 270],
    ['north-east off the equator', { lat: 0, lng: 0 }, { lat: 1, lng: 1 }, 44.998545],
    ['north-east at 60° N, bent by the chart', { lat: 60, lng: 10 }, { lat: 61, lng: 12 }, 44.559961],
    ['Oslofjord, south-east', { lat: 59.9, lng: 10.7 }, { lat: 59.8, lng: 10.9 }, 134.870513],
    ['southern hemisphere, east by south', { lat: -33.86, lng: 151.21 }, { lat: -36.85, lng: 174.76 }, 98.85035],
    ['east across the 180° meridian', { lat: 10, lng: 179.5 }, { lat: 10.5, lng: -179.5 }, 63.064385],
    ['west across the 180° meridian', { lat: -10, lng: -179.5 }, { lat: -10.5, lng: 179.5 }, 243.064385],
  ])('%s', (_, from, to, course) => {
    expect(rhumbLineCourse(from, to)).toBeCloseTo(course, 5);
  });

  it('has no course for a leg that does not move', () => {
    expect(rhumbLineCourse({ lat: 59.9, lng: 10.7 }, { lat: 59.9, lng: 10.7 })).toBeNull();
  });

  it.each([
    [87.2, '087°'],
    [0, '000°'],
    [359.6, '000°'],
    [359.4, '359°'],
    [180.5, '181°'],
    [null, '—'],
  ])('writes %j as %j', (course, text) => {
    expect(formatCourse(course)).toBe(text);
  });
});
