#pragma once
// The allowed-command table: reading it from its JSON form and the one check
// that every framework command passes before anything runs.
#include <string_view>

#include "weft/context.hpp"
#include "weft/json.hpp"
#include "weft/result.hpp"

namespace weft {

// '*' matches any run of characters, '?' any one; everything else itself.
bool glob_match(std::string_view pattern, std::string_view text);

struct Caller {
  bool local_origin = false;  // the document was served from the local origin
  std::string_view window;
  std::string_view webview;
};

// Allowed when the table has an entry for command and one of its grants
// matches the caller; otherwise "Command <command> not allowed by ACL".
Result<void> check_allowed(const AllowedCommands& table, std::string_view command, const Caller& caller);

// {"<set>.<name>": [{"origin": "local", "windows": ["main"], "webviews": []}, ...], ...}
Result<AllowedCommands> parse_allowed_commands(const Json& table);

}  // namespace weft
