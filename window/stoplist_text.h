#pragma once
// The stoplist file as the editor reads and writes it.
#include <optional>
#include <string>

namespace inkveil {

// The text of the file's bytes: a leading byte-order mark dropped, CR LF and lone CR read
// as LF. None when the bytes are not valid UTF-8.
std::optional<std::string> decode_stoplist(std::string bytes);

// The bytes to write: each LF as the platform's line end, no byte-order mark.
std::string encode_stoplist(const std::string& text);

// The whole stoplist file, decoded; none when it cannot be read or decoded.
std::optional<std::string> read_stoplist(const std::string& path);

}  // namespace inkveil
