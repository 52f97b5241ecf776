// Arrival times along a route from a departure time the user sets, at the boat's speed: each
// leg's end is reached after the time for the distance up to it, rounded to the whole minute as
// the time estimate is.

export function arrivalTime(departure: Date, distanceNm: number, speedKnots: number): Date {
  const minutes = Math.floor((distanceNm / speedKnots) * 60 + 0.5);
  return new Date(departure.getTime() + minutes * 60_000);
}

const clock = new Intl.DateTimeFormat('nb-NO', { hour: '2-digit', minute: '2-digit', hourCycle: 'h23' });
const weekday = new Intl.DateTimeFormat('nb-NO', { weekday: 'short' });

const sameDay = (a: Date, b: Date) =>
  a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth() && a.getDate() === b.getDate();

/** "14:35" on the day of departure; "ons. 02:10" on a later day (in the computer's time zone). */
export function formatArrival(arrival: Date, departure: Date): string {
  const time = clock.format(arrival);
  return sameDay(arrival, departure) ? time : `${weekday.format(arrival)} ${time}`;
}

/**
 * The departure as an `<input type="datetime-local">` holds it ("2026-07-12T08:30"), in the
 * computer's time zone; null for an empty or unusable value.
 */
export function departureFromInput(value: string): Date | null {
  const match = /^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2})$/.exec(value);
  if (match === null) return null;
  const [year, month, day, hour, minute] = match.slice(1).map(Number) as [number, number, number, number, number];
  const date = new Date(year, month - 1, day, hour, minute);
  return date.getMonth() === month - 1 && date.getDate() === day ? date : null;
}
