#include "job_json.h"

namespace redact {

const char* images_name(ImageHandling images) {
  return images == ImageHandling::Pixels ? "pixels" : "remove";
}

ImageHandling unwire_images(const json_bytes::Json& value) {
  const std::string name = value.get<std::string>();
  if (name == "remove") return ImageHandling::Remove;
  if (name == "pixels") return ImageHandling::Pixels;
  throw json_bytes::Json::other_error::create(501, "not a way of handling images", nullptr);
}

}  // namespace redact
