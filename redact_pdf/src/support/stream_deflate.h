#pragma once
// Deflating the streams the content pass writes: libdeflate at a low level, which costs a
// fraction of zlib's default level for copies a few per cent larger, and several streams at once.
#include <cstddef>
#include <span>
#include <vector>

namespace redact {

// Each input in zlib format, as /FlateDecode reads it, in input order, on up to `threads`
// threads (1: the calling thread only). Throws std::bad_alloc when memory runs out.
std::vector<std::vector<unsigned char>> deflate_all(
    const std::vector<std::span<const unsigned char>>& plain, int threads);

// One input in zlib format at a libdeflate level (1 fastest .. 12 smallest), on the calling
// thread. Throws std::bad_alloc when memory runs out.
std::vector<unsigned char> deflate_at_level(std::span<const unsigned char> plain, int level);

}  // namespace redact
