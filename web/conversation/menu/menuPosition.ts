const EDGE = 8;

/** Where a menu of the given size opens at the pointer, kept 8 px inside the window. */
export function placeMenu(
  x: number,
  y: number,
  width: number,
  height: number,
  windowWidth: number,
  windowHeight: number,
): { left: number; top: number; origin: string } {
  const overflowRight = x + width > windowWidth - EDGE;
  const overflowBottom = y + height > windowHeight - EDGE;
  if (overflowRight) x = windowWidth - width - EDGE;
  if (overflowBottom) y = windowHeight - height - EDGE;
  return {
    left: Math.max(EDGE, x),
    top: Math.max(EDGE, y),
    // the menu grows out of the corner nearest the pointer
    origin: `${overflowBottom ? "bottom" : "top"} ${overflowRight ? "right" : "left"}`,
  };
}
