#pragma once
#include <nlohmann/json.hpp>

class QString;
class QWidget;

namespace inkveil {

// Starts the one background update check of this start of the window (no-op without
// update_url); a newer version is offered with a question box owned by main_window.
void start_update_notice(QWidget* main_window);

// On the window thread: asks whether to download the announced version and, on yes, opens the
// document's "url" in the default browser.
void ask(QWidget* parent, const nlohmann::ordered_json& document);

// The question, in the current language, with the announced version filled in.
QString update_question(const nlohmann::ordered_json& document);

}  // namespace inkveil
