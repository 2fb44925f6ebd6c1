#include "file_scan.h"

#include <cctype>
#include <cstdlib>
#include <optional>
#include <set>
#include <utility>

#include "binary_text.h"
#include "carrier_text.h"
#include "content_holders.h"
#include "pdf_vocabulary.h"
#include "redact_pdf/mupdf/guard.h"
#include "redact_pdf/mupdf/owned.h"
#include "standard_fonts.h"
#include "stream_kind.h"
#include "text_folding.h"

namespace redact {

namespace {

bool is_pdf_space(unsigned char c) {
  return c == 0 || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}
bool is_delimiter(unsigned char c) {
  return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' ||
         c == '}' || c == '/' || c == '%';
}

// String bytes as PDF reads them.
void append_string_bytes(std::string& out, const std::string& bytes) {
  out += pdf_string_text(bytes);
  out += '\n';
}

// Control bytes that no text holds, nor a string with a byte-order mark: binary data (a
// signature's certificates, say), whose text only a byte reader finds.
bool is_binary(std::string_view bytes) {
  // UTF-16 text in Latin letters has a zero byte in each character (A is 00 41), which the loop
  // below would take for binary data.
  if (bytes.starts_with("\xFE\xFF") || bytes.starts_with("\xFF\xFE")) return false;
  for (const char c : bytes)
    if (uint8_t(c) < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\b')
      return true;
  return false;
}

void append_content_string(std::string& out, const std::string& bytes) {
  out += content_string_text(bytes);
  out += '\n';
}

// A shown string's bytes are glyph codes: a tab or line feed among them is a glyph that draws
// nothing, which readers read as no character, not as a blank ("Acme\tWidgets" shows
// "AcmeWidgets"). Read as MuPDF reads such a code.
void append_shown_string(std::string& out, const std::string& bytes) {
  std::string text = content_string_text(bytes);
  const bool coded = !(bytes.starts_with("\xFE\xFF") || bytes.starts_with("\xFF\xFE") ||
                       bytes.starts_with("\xEF\xBB\xBF"));
  if (coded) {
    std::string read;
    read.reserve(text.size());
    for (const char c : text) {
      if (c == '\t' || c == '\n' || c == '\r' || c == '\f')
        read += "\xEF\xBF\xBD";
      else
        read += c;
    }
    text = std::move(read);
  }
  out += text;
  out += '\n';
}

// A binary string is written twice, once as PDF reads it and once as the readable runs inside it,
// so neither reading hides the other.
void append_object_string(std::string& out, const std::string& bytes) {
  append_string_bytes(out, bytes);
  if (is_binary(bytes)) out += binary_text_lines(bytes);
}

// Returns -1 for anything else, so that read_hex can pass over white space and a # in a name can
// stand for itself.
int hex_value(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Starts on the opening parenthesis and returns the position after the matching one, or the end of
// the data when none closes it. Balanced inner parentheses belong to the string: (a(b)c) gives
// a(b)c.
size_t read_literal(std::string_view d, size_t i, std::string& bytes) {
  int depth = 1;
  for (++i; i < d.size(); ++i) {
    const unsigned char c = d[i];
    if (c == '\\' && i + 1 < d.size()) {
      const unsigned char e = d[++i];
      switch (e) {
        case 'n':
          bytes += '\n';
          break;
        case 'r':
          bytes += '\r';
          break;
        case 't':
          bytes += '\t';
          break;
        case 'b':
          bytes += '\b';
          break;
        case 'f':
          bytes += '\f';
          break;
        case '\r':
          if (i + 1 < d.size() && d[i + 1] == '\n') ++i;
          break;
        case '\n':
          break;
        default:
          if (e >= '0' && e <= '7') {
            int v = e - '0';
            // At most two more digits, three in all: \101 gives 65, the letter A, and a digit
            // after that is ordinary text.
            for (int k = 0; k < 2 && i + 1 < d.size() && d[i + 1] >= '0' && d[i + 1] <= '7'; ++k)
              v = v * 8 + (d[++i] - '0');
            bytes += static_cast<char>(v & 0xFF);
          } else {
            bytes += static_cast<char>(e);
          }
      }
    } else if (c == '(') {
      ++depth;
      bytes += '(';
    } else if (c == ')') {
      if (--depth == 0) return i + 1;
      bytes += ')';
    } else {
      bytes += static_cast<char>(c);
    }
  }
  return i;
}

// Starts on the opening < and returns the position after the >. When no > follows, that is one
// past the end of the data, so callers must compare it with the size before reading on.
size_t read_hex(std::string_view d, size_t i, std::string& bytes) {
  int high = -1;
  for (++i; i < d.size() && d[i] != '>'; ++i) {
    const int v = hex_value(d[i]);
    if (v < 0) continue;
    if (high < 0) {
      high = v;
    } else {
      bytes += static_cast<char>(high * 16 + v);
      high = -1;
    }
  }
  // A missing last digit counts as 0: <414> gives the bytes 41 and 40.
  if (high >= 0) bytes += static_cast<char>(high * 16);
  return i + 1;
}

// After "ID": the image data runs to an "EI" that stands alone.
size_t skip_inline_image(std::string_view d, size_t i) {
  // Starting one byte on keeps the test of the byte before EI clear of the ID operator. Without
  // the tests on both sides, an EI among the pixel bytes would end the skip early. With no EI at
  // all, the rest of the data counts as image.
  for (size_t j = i + 1; j + 1 < d.size(); ++j) {
    if (d[j] == 'E' && d[j + 1] == 'I' && is_pdf_space(d[j - 1]) &&
        (j + 2 == d.size() || is_pdf_space(d[j + 2]) || is_delimiter(d[j + 2])))
      return j + 2;
  }
  return d.size();
}

// Names outside MuPDF's table of standard names (resource, destination, custom key names),
// written behind the name mark: a longer term inside one is found, a short term never equals
// one (resource names such as F1 or P1 are not words anybody reads).
void append_name(fz_context* ctx, pdf_obj* obj, std::string& out) {
  if (obj < PDF_LIMIT || !pdf_is_name(ctx, obj) || is_pdf_vocabulary_name(pdf_to_name(ctx, obj)))
    return;
  append_utf8(out, kNameMark);
  out += pdf_to_name(ctx, obj);
  out += '\n';
}

void collect_strings(fz_context* ctx, pdf_obj* obj, std::string& out, int depth);

// A font's glyph names (its /CharSet, the names of its /Differences, a Type 3 font's
// /CharProcs keys) name shapes, not text that any reader shows: "quotesingle" holds no word.
bool names_glyphs(fz_context* ctx, pdf_obj* key) {
  const std::string_view name = pdf_to_name(ctx, key);
  return name == "CharSet" || name == "Differences" || name == "CharProcs";
}

// A standard font's name (Times-Roman) names a typeface, which viewers need to find it.
bool names_standard_font(fz_context* ctx, pdf_obj* key, pdf_obj* value) {
  const std::string_view name = pdf_to_name(ctx, key);
  return (name == "BaseFont" || name == "FontName") && pdf_is_name(ctx, value) &&
         is_standard_font_name(pdf_to_name(ctx, value));
}

void collect_past_glyph_names(fz_context* ctx, pdf_obj* obj, std::string& out, int depth) {
  if (depth > 64 || pdf_is_indirect(ctx, obj) || pdf_is_name(ctx, obj)) return;
  if (pdf_is_string(ctx, obj)) return;  // a /CharSet
  if (pdf_is_array(ctx, obj)) {
    for (int i = 0, n = pdf_array_len(ctx, obj); i < n; ++i)
      collect_past_glyph_names(ctx, pdf_array_get(ctx, obj, i), out, depth + 1);
  } else if (pdf_is_dict(ctx, obj)) {
    for (int i = 0, n = pdf_dict_len(ctx, obj); i < n; ++i)
      collect_strings(ctx, pdf_dict_get_val(ctx, obj, i), out, depth + 1);
  }
}

void collect_strings(fz_context* ctx, pdf_obj* obj, std::string& out, int depth) {
  if (depth > 64) return;                 // direct objects nest only so far; beyond is damage
  if (pdf_is_indirect(ctx, obj)) return;  // visited under its own number
  if (pdf_is_name(ctx, obj)) {
    append_name(ctx, obj, out);
  } else if (pdf_is_string(ctx, obj)) {
    const char* bytes = pdf_to_str_buf(ctx, obj);
    append_object_string(out, std::string(bytes, pdf_to_str_len(ctx, obj)));
  } else if (pdf_is_dict(ctx, obj)) {
    for (int i = 0, n = pdf_dict_len(ctx, obj); i < n; ++i) {
      pdf_obj* key = pdf_dict_get_key(ctx, obj, i);
      pdf_obj* value = pdf_dict_get_val(ctx, obj, i);
      append_name(ctx, key, out);
      if (names_standard_font(ctx, key, value)) continue;  // a notice says so instead
      if (names_glyphs(ctx, key))
        collect_past_glyph_names(ctx, value, out, depth + 1);
      else
        collect_strings(ctx, value, out, depth + 1);
    }
  } else if (pdf_is_array(ctx, obj)) {
    for (int i = 0, n = pdf_array_len(ctx, obj); i < n; ++i)
      collect_strings(ctx, pdf_array_get(ctx, obj, i), out, depth + 1);
  }
}

// XML text with its tags turned into blanks, so that a short term between tags is a word.
void append_markup_text(std::string& out, std::string_view data) {
  // The flag is set before the output and cleared after it, so both brackets become blanks too:
  // <b>Bo</b> gives three blanks, Bo and four blanks.
  bool in_tag = false;
  for (char c : data) {
    if (c == '<') in_tag = true;
    out += in_tag ? ' ' : c;
    if (c == '>') in_tag = false;
  }
  out += '\n';
}

// XML kept in a stream without a type (form data, private metadata) reads as markup, not as
// content: it starts with a tag, where content can only start with a hex string.
bool looks_like_markup(std::string_view data) {
  size_t i = 0;
  while (i < data.size() && is_pdf_space(data[i])) ++i;
  if (i + 1 >= data.size() || data[i] != '<') return false;
  if (data[i + 1] == '?' || data[i + 1] == '!') return true;
  if (data[i + 1] == '<') return false;  // a dictionary written out, as private data often is
  for (size_t j = i + 1; j < data.size() && j < i + 64; ++j) {
    const unsigned char c = data[j];
    if (c == '>' || is_pdf_space(c)) return false;
    if (!std::isxdigit(c)) return true;
  }
  return false;
}

// The streams drawn as content: their operators and numbers are no text.
std::set<int> drawn_streams(fz_context* ctx, pdf_document* doc) {
  std::set<int> numbers;
  for (const ContentHolder& holder : document_contents(ctx, doc).holders) {
    mupdf::guarded(ctx, [&] {
      const int n = pdf_is_array(ctx, holder.contents) ? pdf_array_len(ctx, holder.contents) : 1;
      for (int i = 0; i < n; ++i) {
        pdf_obj* stream = pdf_is_array(ctx, holder.contents)
                              ? pdf_array_get(ctx, holder.contents, i)
                              : holder.contents;
        if (pdf_is_indirect(ctx, stream)) numbers.insert(pdf_to_num(ctx, stream));
      }
    });
  }
  return numbers;
}

size_t skip_space(std::string_view d, size_t i) {
  while (i < d.size() && is_pdf_space(d[i])) ++i;
  return i;
}

bool is_operator(std::string_view d, size_t i, std::string_view op) {
  // A string left open runs to the end: there is no operator after it.
  return i < d.size() && d.substr(i, op.size()) == op &&
         (i + op.size() == d.size() || is_pdf_space(d[i + op.size()]) ||
          is_delimiter(d[i + op.size()]));
}

// Whether the string that ends before i is shown (Tj, ', ").
bool shown_by_next(std::string_view d, size_t i) {
  const size_t op = skip_space(d, i);
  return is_operator(d, op, "Tj") || is_operator(d, op, "'") || is_operator(d, op, "\"");
}

// A shift right of a fifth of an em or more between two pieces reads as a blank, as readers
// part words; smaller ones are kerning inside a word.
constexpr double kWordGap = -200;

// The pieces of a "[...] TJ" array read as one run, as readers show them; nullopt where the
// array at i is no text show (a dash array, a property's list), whose strings are read one by
// one.
std::optional<std::pair<std::string, size_t>> read_show_array(std::string_view d, size_t i) {
  std::string run;
  for (size_t j = i + 1;;) {
    j = skip_space(d, j);
    if (j >= d.size()) return std::nullopt;
    const unsigned char c = d[j];
    std::string bytes;
    if (c == ']') {
      const size_t op = skip_space(d, j + 1);
      if (!is_operator(d, op, "TJ")) return std::nullopt;
      return std::make_pair(std::move(run), j + 1);
    }
    if (c == '(') {
      j = read_literal(d, j, bytes);
    } else if (c == '<' && (j + 1 >= d.size() || d[j + 1] != '<')) {
      j = read_hex(d, j, bytes);
    } else if (c == '-' || c == '+' || c == '.' || std::isdigit(c)) {
      size_t end = j + 1;
      while (end < d.size() && (std::isdigit(uint8_t(d[end])) || d[end] == '.')) ++end;
      const double shift = std::strtod(std::string(d.substr(j, end - j)).c_str(), nullptr);
      if (shift <= kWordGap && !run.empty() && run.back() != ' ') run += ' ';
      j = end;
      continue;
    } else {
      return std::nullopt;
    }
    // A piece with a byte-order mark is a text of its own.
    if (bytes.starts_with("\xFE\xFF") || bytes.starts_with("\xFF\xFE") ||
        bytes.starts_with("\xEF\xBB\xBF"))
      return std::nullopt;
    run += bytes;
  }
}

}  // namespace

std::string content_stream_strings(std::string_view d) {
  std::string out;
  size_t i = 0;
  std::optional<std::pair<std::string, size_t>> show;
  while (i < d.size()) {
    const unsigned char c = d[i];
    if (c == '%') {
      std::string comment;
      for (++i; i < d.size() && d[i] != '\n' && d[i] != '\r'; ++i) comment += d[i];
      append_string_bytes(out, comment);
    } else if (c == '(') {
      std::string bytes;
      i = read_literal(d, i, bytes);
      if (shown_by_next(d, i))
        append_shown_string(out, bytes);
      else
        append_content_string(out, bytes);
    } else if (c == '[' && (show = read_show_array(d, i))) {
      append_shown_string(out, show->first);
      i = show->second;
    } else if (c == '<' && i + 1 < d.size() && d[i + 1] == '<') {
      i += 2;
    } else if (c == '<') {
      std::string bytes;
      i = read_hex(d, i, bytes);
      if (shown_by_next(d, i))
        append_shown_string(out, bytes);
      else
        append_content_string(out, bytes);
    } else if (c == 'I' && i + 1 < d.size() && d[i + 1] == 'D' &&
               (i == 0 || is_pdf_space(d[i - 1])) &&
               (i + 2 == d.size() || is_pdf_space(d[i + 2]))) {
      i = skip_inline_image(d, i + 2);
    } else {
      ++i;
    }
  }
  return out;
}

std::string content_stream_names(fz_context* ctx, std::string_view d) {
  std::string out;
  size_t i = 0;
  while (i < d.size()) {
    const unsigned char c = d[i];
    if (c == '(') {  // a string may hold a slash
      std::string ignored;
      i = read_literal(d, i, ignored);
    } else if (c == '%') {
      while (i < d.size() && d[i] != '\n' && d[i] != '\r') ++i;
    } else if (c == '<' && i + 1 < d.size() && d[i + 1] != '<') {
      std::string ignored;
      i = read_hex(d, i, ignored);
    } else if (c == 'I' && i + 1 < d.size() && d[i + 1] == 'D' &&
               (i == 0 || is_pdf_space(d[i - 1])) &&
               (i + 2 == d.size() || is_pdf_space(d[i + 2]))) {
      i = skip_inline_image(d, i + 2);
    } else if (c == '/') {
      std::string name;
      for (++i; i < d.size() && !is_pdf_space(d[i]) && !is_delimiter(d[i]); ++i) {
        // #xx stands for one byte: /A#42 reads as AB. A # without two hex digits after it stays as
        // written.
        const int hi = d[i] == '#' && i + 2 < d.size() ? hex_value(d[i + 1]) : -1;
        const int lo = hi >= 0 ? hex_value(d[i + 2]) : -1;
        if (lo >= 0) {
          name += char(hi * 16 + lo);
          i += 2;
        } else {
          name += d[i];
        }
      }
      // A slash with no name after it; i already stands past the slash, so the loop still moves
      // on.
      if (name.empty()) continue;
      // Made into a name object so that append_name puts it to the same vocabulary test as the
      // names found in objects.
      mupdf::Obj obj(ctx, mupdf::guarded(ctx, [&] { return pdf_new_name(ctx, name.c_str()); }));
      append_name(ctx, obj.get(), out);
    } else {
      ++i;
    }
  }
  return out;
}

std::string collect_file_text(fz_context* ctx, pdf_document* doc) {
  std::string out;
  // The trailer's own entries (the identifier, say); what it refers to is read below.
  mupdf::guarded(ctx, [&] { collect_strings(ctx, pdf_trailer(ctx, doc), out, 0); });
  const std::set<int> drawn = drawn_streams(ctx, doc);
  const int count = mupdf::guarded(ctx, [&] { return pdf_xref_len(ctx, doc); });
  for (int num = 1; num < count; ++num) {
    const char type = mupdf::guarded(ctx, [&] {
      pdf_xref_entry* entry = pdf_get_xref_entry(ctx, doc, num);
      return entry ? entry->type : '\0';
    });
    // n marks an object stored directly in the file, o one inside an object stream; free entries
    // are passed over. Compressed objects are thus read under their own numbers, so the object
    // streams need not be read as data.
    if (type != 'n' && type != 'o') continue;
    mupdf::Obj obj(ctx, mupdf::guarded(ctx, [&] { return pdf_load_object(ctx, doc, num); }));
    // This comes before the kind is tested, so the dictionary of a skipped stream is still read.
    mupdf::guarded(ctx, [&] { collect_strings(ctx, obj.get(), out, 0); });
    if (!mupdf::guarded(ctx, [&] { return pdf_obj_num_is_stream(ctx, doc, num); })) continue;
    const StreamKind kind = mupdf::guarded(ctx, [&] { return stream_kind(ctx, obj.get()); });
    if (kind == StreamKind::Skip) continue;
    const StreamData stream = reader_stream_data(ctx, doc, num, kind);
    const std::string_view data = stream.view();
    switch (kind) {
      case StreamKind::Content:
        if (looks_like_markup(data))
          append_markup_text(out, data);
        else
          out += content_stream_strings(data) + content_stream_names(ctx, data);
        // Binary data in a stream nothing draws (an application's private data, say).
        if (!drawn.count(num) && data.find('\0') != std::string_view::npos &&
            !mupdf::guarded(ctx, [&] { return holds_samples(ctx, obj.get()); }))
          out += binary_text_lines(data);
        break;
      case StreamKind::Markup:
        append_markup_text(out, data);
        break;
      case StreamKind::Text:
        // An embedded file may be plain text or some other format, so it is read both ways.
        out += readable_utf8(data);
        out += '\n';
        out += binary_text_lines(data);
        break;
      case StreamKind::Binary:
      case StreamKind::Coded:
        out += binary_text_lines(data);
        break;
      case StreamKind::Skip:
        break;
    }
  }
  return out;
}

}  // namespace redact
