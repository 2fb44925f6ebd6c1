// Placeholder until the real pre-pass lands.
#include "content_prepass.h"
namespace redact {
void prepare_page_for_redaction(fz_context*, pdf_document*, pdf_page*, const std::vector<fz_rect>&) {}
void tidy_page_content(fz_context*, pdf_document*, pdf_page*) {}
}  // namespace redact
