/*
 * Decides what happens when a window's page ends and builds the page shown once reloading stops.
 * ended drops end times older than kSpell, records this one and asks for a reload until
 * kEndsBeforeStopping ends fall inside that span; it then stops and answers every later end with
 * None until page_started clears the record. stopped_page_html escapes the app name as HTML text
 * and hands the page URL to the retry button as a script string literal, so neither can add markup
 * or code.
 */
#include "weft/page_recovery.hpp"

#include "weft/json.hpp"

namespace weft {
namespace {

// The double quote is escaped too, so the result also holds inside an attribute value.
std::string html_text(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// A JS string literal that cannot end the script element it stands in.
std::string script_string(std::string_view text) {
  std::string literal = Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
  std::string out;
  for (const char c : literal) {
    if (c == '<') out += "\\u003c";
    else out += c;
  }
  return out;
}

}  // namespace

PageRecovery::Step PageRecovery::ended(Clock::time_point now) {
  if (stopped_) return Step::None;
  while (!ends_.empty() && now - ends_.front() >= kSpell) ends_.pop_front();
  ends_.push_back(now);
  if (static_cast<int>(ends_.size()) < kEndsBeforeStopping) return Step::Reload;
  stopped_ = true;
  return Step::ShowStopped;
}

void PageRecovery::page_started() {
  // The history is cleared only after a stop: a page that starts between quick ends keeps its
  // count, so a repeating end-and-reload cycle still reaches the limit.
  if (stopped_) ends_.clear();
  stopped_ = false;
}

std::string stopped_page_html(std::string_view app_name, std::string_view page_url) {
  const std::string name = html_text(app_name);
  // The window has no frame of its own here: the tray and the keyboard still reach it.
  return R"(<!doctype html>
<html lang="ru">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1.0">
<title>)" + name + R"(</title>
<style>
  :root { color-scheme: dark; }
  html, body { height: 100%; margin: 0; }
  body {
    display: flex; align-items: center; justify-content: center;
    background: radial-gradient(760px 420px at 50% 34%, rgba(109, 94, 252, .15), transparent), #09080f;
    color: #ecebf3; font: 15px/1.5 "Inter", "Segoe UI", system-ui, sans-serif;
  }
  main { max-width: 440px; padding: 24px; text-align: center; }
  h1 { margin: 0 0 10px; font-size: 1.35rem; font-weight: 650; }
  p { margin: 0 0 24px; color: #9a97ab; }
  button {
    padding: 10px 22px; border: 0; border-radius: 10px; cursor: pointer;
    background: linear-gradient(135deg, #6d5efc, #b14ef5); color: #fff; font: inherit; font-weight: 600;
  }
  button:hover { filter: brightness(1.08); }
  button:focus-visible { outline: 2px solid #b14ef5; outline-offset: 3px; }
</style>
</head>
<body>
<main>
  <h1>Не удаётся показать )" + name + R"(</h1>
  <p>Содержимое окна несколько раз подряд аварийно завершилось, поэтому )" + name +
         R"( больше не перезапускает его сам.</p>
  <button id="retry" type="button" autofocus>Попробовать снова</button>
</main>
<script>document.getElementById("retry").addEventListener("click", () => location.replace()" +
         script_string(page_url) + R"());</script>
</body>
</html>
)";
}

}  // namespace weft
