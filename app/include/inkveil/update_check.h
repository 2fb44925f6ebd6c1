#pragma once
// The optional background check for a newer version announced at the settings' update_url.
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "inkveil/settings.h"

class QUrl;

namespace inkveil {

// Called on the update thread with the whole update document.
using UpdateCallback = std::function<void(nlohmann::ordered_json document)>;

// True when announced comes after current in the version order. A version with a piece that is
// no whole number is never newer.
bool version_newer(std::string_view announced, std::string_view current);

// The version a JSON value announces: a text as it stands, a number written back in decimal
// (2.10 -> "2.1", 3.0 -> "3.0", 7 -> "7"); nothing for any other kind.
std::optional<std::string> version_text(const nlohmann::ordered_json& value);

// The version of an update document: its "version" member, "0" when absent.
std::optional<std::string> announced_version(const nlohmann::ordered_json& document);

// The update document in a reply body when it announces a version newer than current.
std::optional<nlohmann::ordered_json> newer_document(std::string_view body,
                                                     std::string_view current);

// An http or https address with a host: the only kind fetched, and the only kind of download
// address handed to the browser (anything else in a network document is not opened).
bool web_address(const QUrl& url);

// True when a settings value names no update address (absent values are the caller's).
bool no_update_address(const nlohmann::ordered_json& value);

// The body of the update thread: one GET of the address, then on_update when the document
// announces a version newer than VERSION. Every failure ends it silently. Needs a
// QCoreApplication; blocks until the fetch is over.
void worker(const nlohmann::ordered_json& address, const UpdateCallback& on_update);

// Starts the update thread when the settings name an address and returns at once; true when a
// thread was started. Without an address nothing touches the network.
bool check_update(const Settings& settings, UpdateCallback on_update);
// The same with the settings file read now.
bool check_update(UpdateCallback on_update);

}  // namespace inkveil
