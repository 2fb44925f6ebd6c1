#include "update_notice.h"

namespace inkveil {

void start_update_notice(QWidget*) {}

}  // namespace inkveil
