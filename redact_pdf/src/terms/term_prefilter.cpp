/*
 * Builds the bit set in the constructor and afterwards only reads it. A needle passes when the bit
 * for each of its characters and triples is set; a term passes when one of its forms does. Passing
 * proves nothing, since two keys can share a bit, so only a refusal is final.
 */
#include "term_prefilter.h"

#include <algorithm>

namespace redact {

namespace {

unsigned long long mix(unsigned long long x) {
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdULL;
  x ^= x >> 33;
  return x;
}

unsigned long long single(char32_t a) { return mix(a); }
unsigned long long triple(char32_t a, char32_t b, char32_t c) {
  // Code points fit in 21 bits, so the three fields stay apart, and bit 63 keeps a triple's key
  // from equalling a single's.
  return mix((static_cast<unsigned long long>(a) << 42) ^ (static_cast<unsigned long long>(b) << 21) ^ c ^
             (1ULL << 63));
}

}  // namespace

TermPrefilter::TermPrefilter(const std::u32string& text) {
  // About eight bits a character keeps the set sparse enough to turn away most absent terms.
  size_t bits = 1 << 12;
  while (bits < text.size() * 8 && bits < (size_t{1} << 27)) bits <<= 1;
  bits_.assign(bits / 64, 0);
  // The size is a power of two, so the mask replaces a modulo: 1000 characters ask for 8000 bits
  // and get 8192.
  mask_ = bits - 1;
  auto set = [&](unsigned long long key) {
    const unsigned long long b = key & mask_;
    bits_[b / 64] |= 1ULL << (b % 64);
  };
  for (size_t i = 0; i < text.size(); ++i) {
    set(single(text[i]));
    if (i + 2 < text.size()) set(triple(text[i], text[i + 1], text[i + 2]));
  }
}

bool TermPrefilter::has(unsigned long long key) const {
  const unsigned long long b = key & mask_;
  return (bits_[b / 64] >> (b % 64)) & 1;
}

bool TermPrefilter::may_occur(const std::u32string& needle) const {
  for (char32_t c : needle)
    if (!has(single(c))) return false;
  for (size_t i = 0; i + 2 < needle.size(); ++i)
    if (!has(triple(needle[i], needle[i + 1], needle[i + 2]))) return false;
  return true;
}

bool TermPrefilter::may_occur(const MatchTerm& term) const {
  if (term.pattern) return true;  // what a pattern needs is not a fixed text
  return std::any_of(term.forms.begin(), term.forms.end(),
                     [&](const std::u32string& f) { return may_occur(f); });
}

}  // namespace redact
