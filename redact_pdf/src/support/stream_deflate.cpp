#include "stream_deflate.h"

#include <libdeflate.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <new>
#include <thread>

namespace redact {

namespace {

// Level 1 deflates content streams at several hundred MB/s and leaves them about a tenth
// larger than zlib's default level does.
constexpr int kLevel = 1;
// Streams smaller than this are not worth a thread of their own.
constexpr size_t kBytesPerThread = 256 * 1024;

struct CompressorDeleter {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};
using Compressor = std::unique_ptr<libdeflate_compressor, CompressorDeleter>;

Compressor new_compressor(int level = kLevel) {
  Compressor c(libdeflate_alloc_compressor(level));
  if (!c) throw std::bad_alloc();
  return c;
}

std::vector<unsigned char> deflate_into(libdeflate_compressor* c, std::span<const unsigned char> in,
                                        size_t room) {
  std::vector<unsigned char> out(room);
  const size_t n = libdeflate_zlib_compress(c, in.data(), in.size(), out.data(), out.size());
  out.resize(n);
  return out;
}

// Content deflates to a fraction of its size: room for a quarter first, which keeps a dense
// sheet's peak memory down, and for the worst case only when that is not enough.
std::vector<unsigned char> deflate_one(libdeflate_compressor* c, std::span<const unsigned char> in) {
  std::vector<unsigned char> out = deflate_into(c, in, in.size() / 4 + 1024);
  if (out.empty()) out = deflate_into(c, in, libdeflate_zlib_compress_bound(c, in.size()));
  if (out.empty()) throw std::bad_alloc();  // cannot happen with the bound's room
  out.shrink_to_fit();
  return out;
}

}  // namespace

std::vector<unsigned char> deflate_at_level(std::span<const unsigned char> plain, int level) {
  // Image samples may not shrink much: room for the worst case at once.
  const Compressor c = new_compressor(level);
  std::vector<unsigned char> out =
      deflate_into(c.get(), plain, libdeflate_zlib_compress_bound(c.get(), plain.size()));
  if (out.empty()) throw std::bad_alloc();
  out.shrink_to_fit();
  return out;
}

std::vector<std::vector<unsigned char>> deflate_all(
    const std::vector<std::span<const unsigned char>>& plain, int threads) {
  std::vector<std::vector<unsigned char>> out(plain.size());
  size_t bytes = 0;
  for (const auto& p : plain) bytes += p.size();
  const size_t useful = std::max<size_t>(1, bytes / kBytesPerThread);
  const int workers = static_cast<int>(
      std::min<size_t>({static_cast<size_t>(std::max(threads, 1)), plain.size(), useful}));
  if (workers <= 1) {
    const Compressor c = new_compressor();
    for (size_t i = 0; i < plain.size(); ++i) out[i] = deflate_one(c.get(), plain[i]);
    return out;
  }
  // Largest first would balance better; streams are handed out in order, which is enough when
  // a page's content stream dwarfs its forms or the forms are many.
  std::atomic<size_t> next{0};
  std::vector<std::exception_ptr> failures(workers);
  std::vector<std::thread> pool;
  pool.reserve(workers);
  for (int w = 0; w < workers; ++w)
    pool.emplace_back([&, w] {
      try {
        const Compressor c = new_compressor();
        for (size_t i = next++; i < plain.size(); i = next++) out[i] = deflate_one(c.get(), plain[i]);
      } catch (...) {
        failures[w] = std::current_exception();
      }
    });
  for (auto& t : pool) t.join();
  for (const auto& f : failures)
    if (f) std::rethrow_exception(f);
  return out;
}

}  // namespace redact
