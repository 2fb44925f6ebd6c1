#include "main_gui.h"

namespace inkveil {

void main_gui(const std::vector<std::string>&) {}

}  // namespace inkveil
