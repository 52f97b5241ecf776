import { describe, expect, it } from 'vitest';
import { courseText, knotsText, motionOf } from './boatMotion';

describe('boat motion', () => {
  it.each([
    ['under way', 2.984, 213.2, '5,8 kn', '213° rettvisende'],
    ['a course near north', 3, 359.6, '5,8 kn', '000° rettvisende'],
    ['a small course', 3, 5, '5,8 kn', '005° rettvisende'],
    ['lying still: no course', 0.2, 90, '0,4 kn', '–'],
    ['no course given', 3, null, '5,8 kn', '–'],
    ['no speed given', null, 213, '– kn', '–'],
    ['speed not a number', Number.NaN, 213, '– kn', '–'],
    ['negative speed', -1, 213, '– kn', '–'],
  ])('%s', (_case, speed, heading, speedText, course) => {
    const motion = motionOf(speed, heading);
    expect([knotsText(motion.knots), courseText(motion.course)]).toEqual([speedText, course]);
  });

  it('points the marker only while moving', () => {
    expect(motionOf(3, 213.4).course).toBe(213);
    expect(motionOf(0.25, 213).course).toBeNull();
    expect(motionOf(0.26, 213).course).toBe(213);
  });
});
