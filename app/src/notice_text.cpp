/*
 * Rewords the engine's English notices with the window's own texts. notice_text splits off a
 * leading page number with on_page and hands the rest to page_notice; a notice without one goes to
 * file_notice. What neither knows falls through to window_words, which keeps the wording apart
 * from the option's name. The match is on exact words, so the constants here have to follow the
 * engine's text, or its notices appear in English.
 */
#include "inkveil/notice_text.h"

#include <charconv>
#include <optional>

#include "inkveil/file_rows.h"
#include "inkveil/text_fill.h"
#include "inkveil/texts.h"

namespace inkveil {

namespace {

// The engine's words, as it writes them.
constexpr std::string_view kImageLost =
    "an image covering most of the page was removed, so the page may now be blank: it is not a "
    "finished drawing (--images pixels keeps what the marks do not cover)";
constexpr std::string_view kImageLostPixels =
    "an image covering most of the page could not be blanked in part and was removed, so the "
    "page may now be blank: it is not a finished drawing";
constexpr std::string_view kHitKeptBefore = "the review left a hit of \"";
constexpr std::string_view kHitKeptAfter = "\" uncovered";
constexpr std::string_view kFontBefore = "the standard font name ";
constexpr std::string_view kFontMiddle = " holds the term \"";
constexpr std::string_view kFontAfter =
    "\": viewers need it to find the typeface, which it names, not the drawing's text";

// What stands between before and after, when the text is just that.
std::optional<std::string> between(std::string_view text, std::string_view before,
                                   std::string_view after) {
  // The length comes first: in a short text before and after could match overlapping characters,
  // and the subtraction below would wrap around.
  if (text.size() < before.size() + after.size() || !text.starts_with(before) ||
      !text.ends_with(after))
    return std::nullopt;
  return std::string(text.substr(before.size(), text.size() - before.size() - after.size()));
}

// The page number of "page N: rest", and the rest.
std::optional<std::pair<long long, std::string_view>> on_page(std::string_view notice) {
  constexpr std::string_view kPage = "page ";
  if (!notice.starts_with(kPage)) return std::nullopt;
  const char* digits = notice.data() + kPage.size();
  const char* end = notice.data() + notice.size();
  long long page = 0;
  const auto [stop, error] = std::from_chars(digits, end, page);
  // The distance to the end is tested before stop[0] and stop[1] are read. "page 12: rest" gives
  // 12 and "rest"; a number too large for long long is an error and gives nothing.
  if (error != std::errc() || stop == digits || end - stop < 2 || stop[0] != ':' || stop[1] != ' ')
    return std::nullopt;
  // The rest is a view into the notice, so the caller's string has to outlive it.
  return std::pair(page, notice.substr(static_cast<std::size_t>(stop + 2 - notice.data())));
}

std::optional<std::string> page_notice(long long page, std::string_view rest) {
  // The engine's words point to a command line option here, so the text is filled with the labels
  // of the window's image choice instead.
  if (rest == kImageLost)
    return fill_text(fill_numbers(t("notice_image_lost"), {page}),
                     t("images") + " " + t("images_pixels"));
  if (rest == kImageLostPixels) return fill_numbers(t("notice_image_lost_pixels"), {page});
  if (const auto term = between(rest, kHitKeptBefore, kHitKeptAfter))
    return fill_text(fill_numbers(t("notice_hit_kept"), {page}), isolated(*term));
  return std::nullopt;
}

std::optional<std::string> file_notice(std::string_view notice) {
  const auto inner = between(notice, kFontBefore, kFontAfter);
  if (!inner) return std::nullopt;
  // Splits at the first match, so a term may hold these same words and still come out whole.
  const auto middle = inner->find(kFontMiddle);
  if (middle == std::string::npos) return std::nullopt;
  const std::string font = inner->substr(0, middle);
  const std::string term = inner->substr(middle + kFontMiddle.size());
  return fill_texts(t("notice_font_name"), {isolated(font), isolated(term)});
}

}  // namespace

std::string notice_text(const std::string& notice) {
  if (const auto paged = on_page(notice)) {
    // A page notice with unknown words is not tried as a file notice; it goes on to window_words
    // whole, page number included.
    if (auto text = page_notice(paged->first, paged->second)) return *text;
  } else if (auto text = file_notice(notice)) {
    return *text;
  }
  return window_words(notice);
}

}  // namespace inkveil
