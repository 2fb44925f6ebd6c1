/*
 * Makes fixture bytes in memory with libjpeg and zlib. grey_jpeg fills a square with a gradient
 * from left to right and hands it to grey_jpeg_of, which does the encoding. deflated stands apart
 * and compresses a byte string.
 */
#include "jpeg_image.h"

#include <jpeglib.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace fixture {

std::string grey_jpeg_of(const unsigned char* pixels, int width, int height, int quality,
                         const std::string& comment) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // With out null and size 0 the library allocates the buffer and sets both when compression
  // finishes; the buffer must be released with free, after the copy into bytes.
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = JDIMENSION(width);
  info.image_height = JDIMENSION(height);
  info.input_components = 1;
  info.in_color_space = JCS_GRAYSCALE;
  // The defaults depend on in_color_space, so that is set first; the quality comes after, as the
  // defaults would reset it.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  // A marker is accepted only between jpeg_start_compress and the first scanline.
  if (!comment.empty())
    jpeg_write_marker(&info, JPEG_COM, reinterpret_cast<const JOCTET*>(comment.data()),
                      unsigned(comment.size()));
  for (int y = 0; y < height; ++y) {
    JSAMPROW rows[1] = {const_cast<JSAMPLE*>(pixels + size_t(y) * size_t(width))};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::string bytes(reinterpret_cast<const char*>(out), size);
  std::free(out);
  return bytes;
}

std::string grey_jpeg(const std::string& comment, int side) {
  std::vector<JSAMPLE> gradient(size_t(side) * size_t(side));
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      gradient[size_t(y) * size_t(side) + size_t(x)] = JSAMPLE((x * 255) / side);
  return grey_jpeg_of(gradient.data(), side, side, 75, comment);
}

std::string deflated(const std::string& bytes) {
  // size goes in as the room available, the worst case, and comes back as the length used, to
  // which out is then cut.
  uLongf size = compressBound(uLong(bytes.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                reinterpret_cast<const Bytef*>(bytes.data()), uLong(bytes.size()), 9) != Z_OK)
    throw std::runtime_error("cannot deflate fixture data");
  out.resize(size);
  return out;
}

}  // namespace fixture
