#include "jpeg_encoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

// After <cstdio>: jpeglib.h needs FILE declared before it.
#include <jpeglib.h>

namespace redact {

namespace {

// libjpeg reports a failure by calling error_exit, which must not return: it jumps back into
// compress(), whose frame holds nothing with a destructor.
struct Failure {
  jpeg_error_mgr manager;  // first member: libjpeg hands a Failure* as a jpeg_error_mgr*
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void on_error(j_common_ptr info) {
  Failure* failure = reinterpret_cast<Failure*>(info->err);
  info->err->format_message(info, failure->message);
  std::longjmp(failure->jump, 1);
}

void on_message(j_common_ptr) {}  // warnings are not printed: the engine prints nothing

J_COLOR_SPACE colour_space(int components) {
  return components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
}

bool compress(const JpegInput& in, unsigned char** out, unsigned long* size, Failure* failure) {
  jpeg_compress_struct info;
  std::memset(&info, 0, sizeof info);
  info.err = jpeg_std_error(&failure->manager);
  failure->manager.error_exit = on_error;
  failure->manager.output_message = on_message;
  if (setjmp(failure->jump)) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, out, size);
  info.image_width = JDIMENSION(in.width);
  info.image_height = JDIMENSION(in.height);
  info.input_components = in.components;
  info.in_color_space = colour_space(in.components);
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, in.quality, TRUE);
  if (in.components == 4) info.write_Adobe_marker = in.adobe_marker ? TRUE : FALSE;
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(in.samples + in.stride * info.next_scanline);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

}  // namespace

std::vector<unsigned char> encode_jpeg(const JpegInput& in) {
  if (in.components != 1 && in.components != 3 && in.components != 4)
    throw std::runtime_error("JPEG takes 1, 3 or 4 components");
  unsigned char* data = nullptr;
  unsigned long size = 0;
  Failure failure{};
  const bool ok = compress(in, &data, &size, &failure);
  if (!ok) {
    std::free(data);
    throw std::runtime_error(std::string("cannot write JPEG: ") + failure.message);
  }
  std::vector<unsigned char> bytes(data, data + size);
  std::free(data);
  return bytes;
}

bool has_adobe_marker(const unsigned char* data, size_t size) {
  // Segments follow the SOI marker until the scan starts.
  size_t at = 2;
  while (at + 4 <= size && data[at] == 0xFF) {
    const unsigned char marker = data[at + 1];
    if (marker == 0xDA || marker == 0xD9) break;  // start of scan, end of image
    const size_t length = size_t(data[at + 2]) << 8 | data[at + 3];
    if (marker == 0xEE && length >= 7 && at + 9 <= size &&
        std::memcmp(data + at + 4, "Adobe", 5) == 0)
      return true;
    at += 2 + length;
  }
  return false;
}

}  // namespace redact
