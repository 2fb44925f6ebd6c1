#pragma once
class QWidget;

namespace inkveil {

// Starts the one background update check of this start of the window (no-op without
// update_url); a newer version is offered with a question box owned by main_window.
void start_update_notice(QWidget* main_window);

}  // namespace inkveil
