#include "text_folding.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <stdexcept>
#include <string>

#include "redact_pdf/text.h"

namespace redact {

namespace {

// ICU's normalisers; without ICU's data nothing can be matched, and that is an error of the
// installation, raised to the caller like any other failure.
const icu::Normalizer2& normalizer(const icu::Normalizer2* (*get)(UErrorCode&)) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* instance = get(status);
  if (U_FAILURE(status) || !instance)
    throw std::runtime_error(std::string("cannot load ICU's normalisation data: ") +
                             u_errorName(status));
  return *instance;
}

const icu::Normalizer2& nfkc_casefold() {
  return normalizer(&icu::Normalizer2::getNFKCCasefoldInstance);
}

const icu::Normalizer2& nfd() { return normalizer(&icu::Normalizer2::getNFDInstance); }

bool is_soft_dotted_base(char32_t c) { return c == U'i' || c == U'j'; }

}  // namespace

bool is_word_char(char32_t c) {
  // Control codes are no text: they stand where bytes that are not text (a font's glyph codes,
  // say) are read as text, and must not cut a word out of stray bytes. Whitespace is folded to
  // a blank before this is asked.
  if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return true;
  if (c < 0x80) return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  if (c == kNameMark) return true;
  const int32_t mask = U_GET_GC_MASK(static_cast<UChar32>(c));
  return (mask & (U_GC_L_MASK | U_GC_N_MASK | U_GC_M_MASK)) != 0;
}

void FoldedText::push(char32_t c, int source) {
  if (c == U' ' || text::is_whitespace(c)) {
    if (text_.empty() || text_.back() == U' ' || text_.back() == kTextBreak) return;
    c = U' ';
  }
  // The dot above that folding gives a capital dotted I shows nothing on an i: "İSTANBUL" is
  // read as "istanbul".
  if (c == 0x0307 && !text_.empty() && is_soft_dotted_base(text_.back())) return;
  text_.push_back(c);
  sources_.push_back(source);
}

void FoldedText::append(char32_t c, int source) {
  if (c < 0x80) {
    push(c >= 'A' && c <= 'Z' ? c + 32 : c, source);
    return;
  }
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    push(0xFFFD, source);
    return;
  }
  UChar units[2];
  int32_t n = 0;
  U16_APPEND_UNSAFE(units, n, static_cast<UChar32>(c));
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString folded = nfkc_casefold().normalize(icu::UnicodeString(units, n), status);
  if (U_FAILURE(status)) {
    push(c, source);
    return;
  }
  const icu::UnicodeString decomposed = nfd().normalize(folded, status);
  const icu::UnicodeString& out = U_SUCCESS(status) ? decomposed : folded;
  for (int32_t i = 0; i < out.length();) {
    const UChar32 f = out.char32At(i);
    push(static_cast<char32_t>(f), source);
    i += U16_LENGTH(f);
  }
}

void FoldedText::append_utf8(std::string_view utf8, int source) {
  const icu::UnicodeString wide = icu::UnicodeString::fromUTF8(
      icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
  for (int32_t i = 0; i < wide.length();) {
    const UChar32 c = wide.char32At(i);
    append(static_cast<char32_t>(c), source);
    i += U16_LENGTH(c);
  }
}

void FoldedText::append_break() {
  if (!text_.empty() && text_.back() == U' ') {
    text_.back() = kTextBreak;
    sources_.back() = -1;
    return;
  }
  if (!text_.empty() && text_.back() == kTextBreak) return;
  text_.push_back(kTextBreak);
  sources_.push_back(-1);
}

std::u32string fold_text(std::string_view utf8) {
  FoldedText f;
  f.append_utf8(utf8);
  std::u32string out = f.text();
  while (!out.empty() && (out.back() == U' ' || out.back() == kTextBreak)) out.pop_back();
  size_t start = 0;
  while (start < out.size() && (out[start] == U' ' || out[start] == kTextBreak)) ++start;
  return out.substr(start);
}

}  // namespace redact
