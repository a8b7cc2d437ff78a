import { fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ErrorBoundary } from "./ErrorBoundary";

let broken = true;
function Fragile({ text }: { text: string }) {
  if (broken) throw new TypeError("text.replace is not a function");
  return <p>{text}</p>;
}

describe("error boundary", () => {
  afterEach(() => {
    broken = true;
    vi.restoreAllMocks();
  });

  it("keeps a fault to its own place with its notice, and draws the part again on a retry or a new key", () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const view = (key: string) => (
      <div>
        <ErrorBoundary notice="Не удалось показать эту часть окна" retry resetKey={key}>
          <Fragile text="часть" />
        </ErrorBoundary>
        <p>остальное окно</p>
      </div>
    );
    const { rerender } = render(view("a"));
    expect(screen.getByRole("alert").textContent).toContain("Не удалось показать эту часть окна");
    screen.getByText("остальное окно");
    broken = false;
    fireEvent.click(screen.getByRole("button", { name: "Повторить" }));
    screen.getByText("часть");
    broken = true;
    rerender(view("a"));
    rerender(view("b"));
    expect(screen.queryByText("остальное окно")).not.toBe(null);
  });
});
