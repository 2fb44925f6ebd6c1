#include "title_block.h"

namespace redact {

std::vector<fz_rect> find_title_blocks(fz_context*, pdf_page*, const PageGeometry&) { return {}; }

}  // namespace redact
