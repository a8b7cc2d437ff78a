/*
 * Decides which framework commands a page may run. parse_allowed_commands turns the JSON table
 * into a map from each "set.name" command to its grants. check_allowed lets a caller through only
 * when it comes from the local origin and its window or webview label matches a pattern of some
 * grant for that command. Patterns use "*" for any run of characters and "?" for exactly one.
 */
#include "weft/acl.hpp"

namespace weft {

bool glob_match(std::string_view pattern, std::string_view text) {
  // Iterative matching with one backtrack point for the last '*'.
  size_t p = 0, t = 0, star = std::string_view::npos, resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
      ++p;
      ++t;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (star != std::string_view::npos) {
      // On a mismatch after a "*", the star takes one more text character and matching resumes
      // just past it; "a*c" against "abbc" retries at t=2 and t=3 before the final "c" matches.
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

namespace {

bool any_match(const std::vector<std::string>& patterns, std::string_view label) {
  for (const std::string& pattern : patterns) {
    if (glob_match(pattern, label)) return true;
  }
  return false;
}

Result<std::vector<std::string>> patterns(const Json& grant, const char* field, const std::string& command) {
  std::vector<std::string> out;
  // An absent field is an empty list, which matches no label, so a grant admits nobody unless it
  // has windows or webviews.
  if (!grant.contains(field)) return out;
  if (!grant[field].is_array()) return fail("grant of " + command + ": \"" + field + "\" must be a list");
  for (const Json& pattern : grant[field]) {
    if (!pattern.is_string()) return fail("grant of " + command + ": \"" + field + "\" must hold strings");
    out.push_back(pattern.get<std::string>());
  }
  return out;
}

}  // namespace

Result<void> check_allowed(const AllowedCommands& table, std::string_view command, const Caller& caller) {
  // An unknown command and a caller not from the local origin both fall through to the refusal;
  // the first grant that matches ends the search.
  if (auto entry = table.find(command); entry != table.end() && caller.local_origin) {
    for (const Grant& grant : entry->second) {
      if (any_match(grant.windows, caller.window) || any_match(grant.webviews, caller.webview)) return {};
    }
  }
  return fail("Command " + std::string(command) + " not allowed by ACL");
}

Result<AllowedCommands> parse_allowed_commands(const Json& table) {
  if (!table.is_object()) return fail("the allowed-command table must be an object");
  AllowedCommands out;
  for (const auto& [command, grants] : table.items()) {
    // A name without a dot could not be reached here anyway, since on_page_message sends undotted
    // commands to the application's handler.
    if (command.find('.') == std::string::npos) return fail("\"" + command + "\" names no command set");
    if (!grants.is_array() || grants.empty()) return fail(command + ": a list of grants is needed");
    std::vector<Grant>& parsed = out[command];
    for (const Json& grant : grants) {
      if (!grant.is_object()) return fail(command + ": a grant must be an object");
      // Remote documents are never granted anything.
      if (grant.value("origin", "") != "local") return fail(command + ": a grant's origin must be \"local\"");
      auto windows = patterns(grant, "windows", command);
      if (!windows) return Error{windows.error()};
      auto webviews = patterns(grant, "webviews", command);
      if (!webviews) return Error{webviews.error()};
      parsed.push_back(Grant{std::move(windows.value()), std::move(webviews.value())});
    }
  }
  return out;
}

}  // namespace weft
