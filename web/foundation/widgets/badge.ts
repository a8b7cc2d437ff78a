/** A count as a badge shows it. */
export const badgeText = (count: number) => (count > 99 ? "99+" : String(count));
