#pragma once
// The names of pattern terms, so that a hit of a phone-number pattern reads "Phone numbers"
// rather than its regular expression: a comment line right above a pattern names it, as the
// ready patterns are written ("# Phone numbers"); a user's own pattern may have one too.
#include <map>
#include <string>

#include "redact_pdf/result.h"

namespace inkveil {

// Each named pattern of a pattern list text, as the batch reads it, to its name.
std::map<std::string, std::string> pattern_names(const std::string& text);

// The names of the pattern list beside the stoplist; none when it is absent or unreadable.
std::map<std::string, std::string> batch_pattern_names();

// The record with each named pattern called by its name: hits, leaks and their places.
void name_patterns(redact::Result& record, const std::map<std::string, std::string>& names);

}  // namespace inkveil
