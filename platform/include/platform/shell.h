#pragma once
// Handing a folder to the desktop, which shows it in the user's file manager.
#include <functional>
#include <string>

namespace redact::platform {

// Called, on a thread of its own, when the desktop's opener that open_folder started ends in
// failure (xdg-open's exit status other than 0): the folder is not shown after all.
using OpenFailure = std::function<void()>;

// Asks the desktop to show the folder; false when it cannot be asked (no such folder, no file
// manager). The desktop opens it on its own time; `failed_later` hears when it could not.
bool open_folder(const std::string& folder, OpenFailure failed_later = {});

// Tests put their own opener in place of the desktop's; an empty one restores the desktop's.
using FolderOpener = std::function<bool(const std::string& folder)>;
void set_folder_opener(FolderOpener opener);

}  // namespace redact::platform
