#pragma once
#include <string>
#include <vector>

namespace inkveil {

// Builds the main window with the initial files, runs the event loop, returns when the window
// has been destroyed. Creates the QApplication itself.
void main_gui(const std::vector<std::string>& initial_files, bool recursive = false);

}  // namespace inkveil
