/*
 * Reads the numbers of an array in a numbered object and restores the integers that are too long
 * for 64 bits and that MuPDF gives as 0. MuPDF's values come first; then the object's written
 * bytes are fetched, from the file or from the object stream that holds it, and the array in them
 * is split into tokens. Tokens and values are paired by position, so the two counts must agree.
 * When the bytes cannot be found or do not fit, MuPDF's values are returned as they are.
 */
#include "written_numbers.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "redact_pdf/errors.h"
#include "redact_pdf/mupdf/guard.h"
#include "redact_pdf/mupdf/owned.h"

namespace redact {

namespace {

using mupdf::guarded;

// More than any annotation's dictionary needs; a longer object is read as MuPDF reads it.
constexpr size_t kMostBytes = 1 << 16;

bool is_delimiter(char c) {
  return std::isspace(static_cast<unsigned char>(c)) ||
         std::string_view("()<>[]{}/%").find(c) != std::string_view::npos;
}

std::string_view skip_space(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  return s.substr(i);
}

// "12 0 obj" at the start: the bytes are those of the object asked for.
bool starts_as_object(std::string_view text, int num, int gen) {
  // The number is compared with the space after it, so "120 0 obj" does not pass for object 12. An
  // offset that leads elsewhere in the file fails here, and its bytes are not used.
  const std::string head = std::to_string(num) + ' ' + std::to_string(gen) + ' ';
  text = skip_space(text);
  if (text.substr(0, head.size()) != head) return false;
  return skip_space(text.substr(head.size())).substr(0, 3) == "obj";
}

std::optional<std::string> bytes_at(fz_context* ctx, pdf_document* doc, int64_t offset) {
  std::string bytes(kMostBytes, '\0');
  const size_t n = guarded(ctx, [&] {
    fz_seek(ctx, doc->file, offset, SEEK_SET);
    return fz_read(ctx, doc->file, reinterpret_cast<unsigned char*>(bytes.data()), bytes.size());
  });
  // Fewer bytes arrive near the end of the file. Usually there are more than the object needs, and
  // array_tokens() stops where the object's dictionary closes.
  bytes.resize(n);
  return bytes;
}

// The object's bytes inside the object stream that holds it.
std::optional<std::string> bytes_in_stream(fz_context* ctx, pdf_document* doc, int stream_num,
                                           int num) {
  mupdf::Obj stream(ctx, guarded(ctx, [&] { return pdf_load_object(ctx, doc, stream_num); }));
  const int count = guarded(ctx, [&] { return pdf_dict_get_int(ctx, stream.get(), PDF_NAME(N)); });
  const int first =
      guarded(ctx, [&] { return pdf_dict_get_int(ctx, stream.get(), PDF_NAME(First)); });
  mupdf::Buffer data(ctx,
                     guarded(ctx, [&] { return pdf_load_stream_number(ctx, doc, stream_num); }));
  unsigned char* raw = nullptr;
  const size_t size = fz_buffer_storage(ctx, data.get(), &raw);
  const std::string_view all(reinterpret_cast<const char*>(raw), size);
  if (first <= 0 || static_cast<size_t>(first) > size || count <= 0) return std::nullopt;
  std::vector<std::pair<long, long>> header;  // (object, offset)
  // The copy ends in a null character, so strtol stops at /First and cannot run on into the
  // objects themselves.
  const std::string head(all.substr(0, static_cast<size_t>(first)));
  const char* p = head.c_str();
  for (int i = 0; i < count; ++i) {
    char* end = nullptr;
    const long object = std::strtol(p, &end, 10);
    if (end == p) break;
    p = end;
    const long offset = std::strtol(p, &end, 10);
    if (end == p) break;
    p = end;
    header.emplace_back(object, offset);
  }
  for (const auto& [object, offset] : header) {
    if (object != num) continue;
    // Offsets count from /First, and an object ends where the nearest later one begins, in
    // whatever order the header lists them. With /First 20, a size of 120 and the header "7 0 9
    // 45", object 7 is the 45 bytes from 20 on, and object 9, the last, the 55 bytes from 65 on.
    long next = static_cast<long>(size) - first;
    for (const auto& other : header)
      if (other.second > offset) next = std::min(next, other.second);
    // A header that points past its stream's end gives no bytes, not a read beyond them.
    if (offset < 0 || offset > next || first + next > static_cast<long>(size)) return std::nullopt;
    return std::string(
        all.substr(static_cast<size_t>(first + offset), static_cast<size_t>(next - offset)));
  }
  return std::nullopt;
}

// The bytes the file holds for the object as it now stands, if it has them.
std::optional<std::string> written_object(fz_context* ctx, pdf_document* doc, int num) {
  try {
    // The entry is copied, so nothing below depends on a pointer into the table while other
    // objects are loaded.
    const pdf_xref_entry entry =
        *guarded(ctx, [&] { return pdf_get_xref_entry_no_null(ctx, doc, num); });
    // For type 'o' the ofs field holds the number of the object stream, not a position in the
    // file.
    if (entry.type == 'o') return bytes_in_stream(ctx, doc, static_cast<int>(entry.ofs), num);
    if (entry.type != 'n' || entry.ofs <= 0 || entry.stm_buf) return std::nullopt;
    std::optional<std::string> bytes = bytes_at(ctx, doc, entry.ofs);
    if (!bytes || !starts_as_object(*bytes, num, entry.gen)) return std::nullopt;
    return bytes;
  } catch (const PdfError&) {
    // A failure to read the bytes is not an error for the caller, who still has MuPDF's values.
    return std::nullopt;
  }
}

// The tokens of the array written under /key at the object's top level, or nothing.
std::optional<std::vector<std::string>> array_tokens(std::string_view text, std::string_view key) {
  // Strings, hex strings and comments are skipped whole, so a key spelled inside one does not
  // match. In "<< /A << /K [1] >> /K [2 3] >>" the first /K stands at depth 2 and is passed over;
  // the second, at depth 1, gives "2" and "3".
  int depth = 0;
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '%') {
      while (i < text.size() && text[i] != '\n' && text[i] != '\r') ++i;
    } else if (c == '(') {
      int open = 0;
      for (; i < text.size(); ++i) {
        // An escaped character is stepped over, so the parenthesis in "(a\)b)" does not close the
        // string.
        if (text[i] == '\\')
          ++i;
        else if (text[i] == '(')
          ++open;
        else if (text[i] == ')' && --open == 0)
          break;
      }
      ++i;
    } else if (c == '<' && i + 1 < text.size() && text[i + 1] == '<') {
      ++depth, i += 2;
    } else if (c == '>' && i + 1 < text.size() && text[i + 1] == '>') {
      // The object's own dictionary has closed; what follows in the buffer belongs to other
      // objects.
      if (--depth <= 0) return std::nullopt;
      i += 2;
    } else if (c == '<') {
      while (i < text.size() && text[i] != '>') ++i;
      ++i;
    } else if (c == '/') {
      size_t end = i + 1;
      while (end < text.size() && !is_delimiter(text[end])) ++end;
      const std::string_view name = text.substr(i + 1, end - i - 1);
      i = end;
      if (depth != 1 || name != key) continue;
      std::string_view rest = skip_space(text.substr(i));
      // An array kept in an object of its own is written here as a reference, and its numbers are
      // not in these bytes.
      if (rest.empty() || rest[0] != '[') return std::nullopt;
      std::vector<std::string> tokens;
      rest.remove_prefix(1);
      for (;;) {
        rest = skip_space(rest);
        // The text ended before the closing bracket, so the last token may be cut short and none
        // is used.
        if (rest.empty()) return std::nullopt;
        if (rest[0] == ']') return tokens;
        size_t n = 0;
        while (n < rest.size() && !is_delimiter(rest[n])) ++n;
        if (n == 0) return std::nullopt;  // not a plain array of numbers
        tokens.emplace_back(rest.substr(0, n));
        rest.remove_prefix(n);
      }
    } else {
      ++i;
    }
  }
  return std::nullopt;
}

// An integer too long for MuPDF's 64 bits, as the number it writes.
std::optional<double> overlong_integer(const std::string& token) {
  // The sign and leading zeros do not count as digits: "-00012" has two. Of nineteen digits,
  // 9223372036854775807 still fits and gives nothing, while 9223372036854775808 is out of range
  // and comes back as a double.
  size_t i = (token[0] == '+' || token[0] == '-') ? 1 : 0;
  if (i == token.size()) return std::nullopt;
  for (size_t j = i; j < token.size(); ++j)
    if (!std::isdigit(static_cast<unsigned char>(token[j]))) return std::nullopt;
  while (i + 1 < token.size() && token[i] == '0') ++i;
  if (token.size() - i < 19) return std::nullopt;  // 18 digits always fit
  // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would be
  // taken for a new one.
  errno = 0;
  std::strtoll(token.c_str(), nullptr, 10);
  if (errno != ERANGE) return std::nullopt;
  return std::strtod(token.c_str(), nullptr);
}

}  // namespace

std::vector<double> written_numbers(fz_context* ctx, pdf_document* doc, int num, pdf_obj* key) {
  std::vector<double> numbers;
  mupdf::Obj obj(ctx, guarded(ctx, [&] { return pdf_load_object(ctx, doc, num); }));
  pdf_obj* array = guarded(ctx, [&] { return pdf_dict_get(ctx, obj.get(), key); });
  const int n =
      guarded(ctx, [&] { return pdf_is_array(ctx, array) ? pdf_array_len(ctx, array) : 0; });
  for (int i = 0; i < n; ++i)
    numbers.push_back(guarded(ctx, [&] { return pdf_array_get_real(ctx, array, i); }));
  if (numbers.empty()) return numbers;
  const std::optional<std::string> text = written_object(ctx, doc, num);
  if (!text) return numbers;
  const std::optional<std::vector<std::string>> tokens =
      array_tokens(*text, guarded(ctx, [&] { return pdf_to_name(ctx, key); }));
  // An element that is a reference makes three tokens but one value: [1 5 0 R] has four tokens
  // against two numbers, and pairing them by index would be wrong.
  if (!tokens || tokens->size() != numbers.size()) return numbers;
  // A zero that was really written as "0" stays, as overlong_integer() turns down short tokens.
  for (size_t i = 0; i < numbers.size(); ++i)
    if (numbers[i] == 0)
      if (const std::optional<double> long_one = overlong_integer((*tokens)[i]))
        numbers[i] = *long_one;
  return numbers;
}

}  // namespace redact
