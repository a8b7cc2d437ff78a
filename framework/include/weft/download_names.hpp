#pragma once
// Names of downloaded files: what the page suggests becomes a plain file name
// inside the download folder, and a name that is taken gets a free variant.
// No toolkit here, so the rules are tested without a display.
#include <functional>
#include <string>
#include <string_view>

namespace weft {

// The last component of a suggested name ("/" and "\" both separate), without
// control characters (C0, DEL, C1 and the bidirectional ones), bytes that are
// no UTF-8 and surrounding blanks or dots, within 200 bytes; "download" when
// nothing usable is left ("", "..", "a/"), and "download" before the extension
// when that is all that cleaning left ("\u202E.txt" -> "download.txt").
std::string safe_file_name(std::string_view suggested);

// safe_file_name, and also a name that Windows takes as a plain file: the
// characters it refuses (<>:"|?*) become "_" (a ":" would write into a hidden
// stream of another file), and a device's name ("CON", "CONIN$", "nul.txt",
// "COM1.log", "LPT0", "COM\u00B9") gets a "_" in front.
std::string windows_file_name(std::string_view suggested);

// The n-th variant of a file name: 0 is the name itself, then "name (1).ext",
// "name (2).ext"; the extension is the text after the last dot that is not
// the first character ("archive.tar.gz" -> "archive.tar (1).gz", ".profile" -> ".profile (1)").
std::string name_variant(std::string_view name, unsigned n);

// The first variant of name that taken() refuses.
std::string free_name(std::string_view name, const std::function<bool(const std::string&)>& taken);

}  // namespace weft
