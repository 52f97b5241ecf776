// Pack sizes in decimal units: 1 MB is 1000000 bytes.

const upToTwoDecimals = new Intl.NumberFormat('nb-NO', { maximumFractionDigits: 2 });

export function formatPackSize(bytes: number): string {
  if (bytes >= 1_000_000_000) return `${upToTwoDecimals.format(bytes / 1_000_000_000)} GB`;
  return `${upToTwoDecimals.format(bytes / 1_000_000)} MB`;
}
