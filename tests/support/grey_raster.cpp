/*
 * Turns PDF content into grey pixels and pixels into an image object that a page can paint. The
 * content is wrapped in a temporary one-page PDF, which MuPDF opens from memory and renders. The
 * pixels are then copied out row by row, compressed for the image object, and placed by a short
 * piece of content.
 */
#include "grey_raster.h"

#include <cstring>

#include "jpeg_image.h"
#include "pdf_builder.h"
#include "redact_pdf/mupdf/guard.h"
#include "redact_pdf/mupdf/owned.h"

namespace fixture {

namespace {

using redact::mupdf::guarded;
using Stream = redact::mupdf::Owned<fz_stream, fz_drop_stream>;

}  // namespace

GreyPixels render_grey(fz_context* ctx, const std::string& content, const UserBox& area, int dpi) {
  PdfBuilder pdf;
  Page& page = pdf.add_page();
  // The page box is the area itself, so the content keeps its user space coordinates and whatever
  // lies outside is cut off.
  page.x0 = area.x0, page.y0 = area.y0, page.x1 = area.x1, page.y1 = area.y1;
  page.content = content;
  const std::string bytes = pdf.bytes();

  // The owners below are destroyed in reverse order: pixmap, page, document, stream, then this
  // buffer.
  const redact::mupdf::Buffer buffer(
      ctx, guarded(ctx, [&] {
        return fz_new_buffer_from_copied_data(
            ctx, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
      }));
  const Stream stream(ctx, guarded(ctx, [&] { return fz_open_buffer(ctx, buffer.get()); }));
  const redact::mupdf::Document doc(
      ctx, guarded(ctx, [&] { return pdf_open_document_with_stream(ctx, stream.get()); }));
  const redact::mupdf::FzPage fz_page(
      ctx, guarded(ctx, [&] { return fz_load_page(ctx, &doc->super, 0); }));
  // User space has 72 points to the inch: at 150 dpi the scale is about 2.08, and 842 points
  // become roughly 1754 pixels.
  const float scale = float(dpi) / 72.0f;
  const redact::mupdf::Pixmap pixmap(ctx, guarded(ctx, [&] {
                                       return fz_new_pixmap_from_page(ctx, fz_page.get(),
                                                                      fz_scale(scale, scale),
                                                                      fz_device_gray(ctx), 0);
                                     }));

  GreyPixels out;
  out.width = fz_pixmap_width(ctx, pixmap.get());
  out.height = fz_pixmap_height(ctx, pixmap.get());
  const ptrdiff_t stride = fz_pixmap_stride(ctx, pixmap.get());
  const unsigned char* samples = fz_pixmap_samples(ctx, pixmap.get());
  out.data.resize(size_t(out.width) * size_t(out.height));
  // A pixmap row may be longer than its visible width, so rows are copied one at a time to leave
  // out the padding.
  for (int y = 0; y < out.height; ++y)
    std::memcpy(&out.data[size_t(y) * size_t(out.width)], samples + y * stride, size_t(out.width));
  return out;
}

std::string grey_image_object(const GreyPixels& pixels, ImageCoding coding, int jpeg_quality) {
  const std::string raw(pixels.data.begin(), pixels.data.end());
  const bool jpeg = coding == ImageCoding::jpeg;
  // The filter named in the dictionary must match how the data is coded. The quality counts for
  // JPEG only.
  return stream("/Type /XObject /Subtype /Image /Width " + std::to_string(pixels.width) +
                    " /Height " + std::to_string(pixels.height) +
                    " /ColorSpace /DeviceGray /BitsPerComponent 8 /Filter " +
                    (jpeg ? "/DCTDecode" : "/FlateDecode"),
                jpeg ? grey_jpeg_of(pixels.data.data(), pixels.width, pixels.height, jpeg_quality)
                     : deflated(raw));
}

// An image fills the unit square, so the matrix scales it to the area's width and height and moves
// it to the lower left corner. The q and Q keep that matrix from later content.
std::string draw_image(const std::string& name, const UserBox& area) {
  return "q " + pdf_number(area.x1 - area.x0) + " 0 0 " + pdf_number(area.y1 - area.y0) + " " +
         pdf_number(area.x0) + " " + pdf_number(area.y0) + " cm /" + name + " Do Q\n";
}

}  // namespace fixture
