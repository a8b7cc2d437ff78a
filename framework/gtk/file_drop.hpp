#pragma once
// Files dragged onto the window from another program are taken here and
// never reach the page; drags that start inside the page stay the page's.
#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

namespace weft::gtk {

using FilesDropped = std::function<void(std::vector<std::string> paths)>;

// on_drop must live as long as view.
void take_file_drops(GtkWidget* view, FilesDropped* on_drop);

}  // namespace weft::gtk
