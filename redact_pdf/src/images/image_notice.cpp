#include "image_notice.h"

namespace redact {

std::string lost_image_notice(int page_index, ImageHandling images) {
  const std::string page = "page " + std::to_string(page_index + 1) + ": ";
  if (images == ImageHandling::Pixels)
    return page +
           "an image covering most of the page could not be blanked in part and was removed, so "
           "the page may now be blank: it is not a finished drawing";
  return page +
         "an image covering most of the page was removed, so the page may now be blank: it is "
         "not a finished drawing (--images pixels keeps what the marks do not cover)";
}

}  // namespace redact
