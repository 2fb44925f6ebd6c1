/*
 * Opens PDF files for MuPDF, by path or through callbacks over a TemporaryFile. For reading, MuPDF
 * calls next_bytes when its buffer runs dry and seek_bytes to move; for writing, it calls
 * write_bytes, seek_output and tell_output. Each callback runs its file operation inside failed(),
 * then raises any error with fz_throw.
 */
#include "pdf_file.h"

#include <cstdint>
#include <cstdio>
#include <exception>

#include "platform/files.h"
#include "redact_pdf/mupdf/guard.h"
#include "redact_pdf/mupdf/owned.h"

namespace redact {

namespace {

// The callbacks below are called by MuPDF: a failure of the file layer becomes a MuPDF error,
// thrown once the C++ exception is gone.
using Message = char[512];

// Returns true if step threw, with the text, cut to 511 characters, in the caller's buffer.
// fz_throw leaves by longjmp, which runs no destructors, so it must not be called from inside a
// catch block or from step.
template <typename Step>
bool failed(Step step, Message& message) {
  try {
    step();
    return false;
  } catch (const std::exception& e) {
    std::snprintf(message, sizeof message, "%s", e.what());
  } catch (...) {
    std::snprintf(message, sizeof message, "%s", "the file layer failed");
  }
  return true;
}

// Owned by the stream and freed by drop_read_state; the file is only borrowed.
struct ReadState {
  const platform::TemporaryFile* file;
  unsigned char buffer[1 << 16];
};

// stm->pos is the file offset just after the buffered bytes, not that of the next byte to be read.
// With full reads, a file of 70000 bytes arrives as 65536, then 4464, then 0, which is reported as
// EOF.
int next_bytes(fz_context* ctx, fz_stream* stm, size_t) {
  auto* state = static_cast<ReadState*>(stm->state);
  std::size_t got = 0;
  Message message;
  if (failed(
          [&] {
            got =
                state->file->read_at(static_cast<std::uint64_t>(stm->pos),
                                     reinterpret_cast<char*>(state->buffer), sizeof state->buffer);
          },
          message))
    fz_throw(ctx, FZ_ERROR_GENERIC, "%s", message);
  stm->rp = state->buffer;
  stm->wp = state->buffer + got;
  stm->pos += static_cast<int64_t>(got);
  if (got == 0) return EOF;
  // MuPDF expects the first new byte as the result, already consumed from the buffer.
  return *stm->rp++;
}

// fz_seek has turned SEEK_CUR into SEEK_SET before this is called.
void seek_bytes(fz_context* ctx, fz_stream* stm, int64_t offset, int whence) {
  auto* state = static_cast<ReadState*>(stm->state);
  std::uint64_t size = 0;
  Message message;
  if (whence == SEEK_END && failed([&] { size = state->file->size(); }, message))
    fz_throw(ctx, FZ_ERROR_GENERIC, "%s", message);
  // With a size of 1000, SEEK_END and offset -200 lead to 800.
  const int64_t to = whence == SEEK_END ? static_cast<int64_t>(size) + offset : offset;
  if (to < 0) fz_throw(ctx, FZ_ERROR_GENERIC, "cannot seek before the start of the file");
  stm->pos = to;
  // Emptying the buffer makes the next read call next_bytes at the new position; otherwise old
  // bytes would be served.
  stm->rp = stm->wp = state->buffer;
}

void drop_read_state(fz_context*, void* state) { delete static_cast<ReadState*>(state); }

void write_bytes(fz_context* ctx, void* opaque, const void* data, size_t size) {
  auto* file = static_cast<platform::TemporaryFile*>(opaque);
  Message message;
  if (failed([&] { file->write({static_cast<const char*>(data), size}); }, message))
    fz_throw(ctx, FZ_ERROR_GENERIC, "%s", message);
}

void seek_output(fz_context* ctx, void* opaque, int64_t offset, int whence) {
  auto* file = static_cast<platform::TemporaryFile*>(opaque);
  Message message;
  if (failed(
          [&] {
            const int64_t base = whence == SEEK_END   ? static_cast<int64_t>(file->size())
                                 : whence == SEEK_CUR ? static_cast<int64_t>(file->position())
                                                      : 0;
            file->seek(static_cast<std::uint64_t>(base + offset));
          },
          message))
    fz_throw(ctx, FZ_ERROR_GENERIC, "%s", message);
}

// Counts only bytes that have reached the file; fz_tell_output adds those still waiting in the
// output's buffer.
int64_t tell_output(fz_context* ctx, void* opaque) {
  auto* file = static_cast<platform::TemporaryFile*>(opaque);
  std::uint64_t at = 0;
  Message message;
  if (failed([&] { at = file->position(); }, message))
    fz_throw(ctx, FZ_ERROR_GENERIC, "%s", message);
  return static_cast<int64_t>(at);
}

}  // namespace

fz_stream* open_temporary_stream(fz_context* ctx, const platform::TemporaryFile& file) {
  auto* state = new ReadState{&file, {}};
  // fz_new_stream drops the state itself when it fails.
  fz_stream* stm = fz_new_stream(ctx, state, next_bytes, drop_read_state);
  stm->seek = seek_bytes;
  return stm;
}

fz_output* new_temporary_output(fz_context* ctx, platform::TemporaryFile& file) {
  // No close or drop callback is given, so dropping the output leaves the file to its owner.
  fz_output* out = fz_new_output(ctx, 1 << 16, &file, write_bytes, nullptr, nullptr);
  out->seek = seek_output;
  out->tell = tell_output;
  return out;
}

pdf_document* PdfFile::open(fz_context* ctx) const {
  if (!temporary_)
    return mupdf::guarded(ctx, [&] { return pdf_open_document(ctx, path_.c_str()); });
  // The wrapper gives up this function's reference on return, also when opening the document
  // throws.
  const mupdf::Stream stream(
      ctx, mupdf::guarded(ctx, [&] { return open_temporary_stream(ctx, *temporary_); }));
  // The document keeps a reference to the stream of its own.
  return mupdf::guarded(ctx, [&] { return pdf_open_document_with_stream(ctx, stream.get()); });
}

}  // namespace redact
