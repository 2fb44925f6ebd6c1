#pragma once
// Qt's own texts (the file dialogs, the Yes, No and OK of message boxes) in the window's
// language, from Qt's translations as the system installs them.
#include <string>

namespace inkveil {

// Replaces the Qt translation in use by the one of `lang`; English, or a language whose file is
// not installed, leaves Qt's own English. True when a translation was loaded.
bool use_qt_translation(const std::string& lang);

}  // namespace inkveil
