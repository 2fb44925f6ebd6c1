#pragma once
// What the text reader's libraries would write on the standard error ("Error in
// boxClipToRectangle: box outside rectangle", from Leptonica under Tesseract) is kept as the
// file's diagnostics instead: the engine prints nothing.
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace redact {

// Hands a message to the collector of the calling thread, if it has one.
void keep_library_message(const char* text);

class LibraryMessages {
 public:
  // While a Scope lives, the messages of its thread go to `into`; on a thread without one they
  // go nowhere.
  class Scope {
   public:
    explicit Scope(LibraryMessages& into);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    LibraryMessages* previous_;
  };

  // Each message once, in the order first met, without its line end; at most kKept of them.
  std::vector<std::string> messages() const;

  static constexpr std::size_t kKept = 50;

 private:
  friend void keep_library_message(const char* text);
  void add(std::string message);

  mutable std::mutex mutex_;
  std::vector<std::string> kept_;
};

}  // namespace redact
