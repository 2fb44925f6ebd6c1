// The text reader's libraries print nothing: what Leptonica would write on the standard error is
// kept by the collector of the thread that called it.
#include "library_messages.h"

#include <gtest/gtest.h>
#include <leptonica/allheaders.h>

#include <string>
#include <thread>

namespace {

void clip_nothing() {
  boxDestroy(nullptr);
  boxClipToRectangle(nullptr, 10, 10);
}

TEST(LibraryMessages, LeptonicasMessagesGoToTheirThreadsCollectorNeverToTheErrorStream) {
  redact::LibraryMessages messages, other;
  testing::internal::CaptureStderr();
  {
    const redact::LibraryMessages::Scope heard(messages);
    clip_nothing();
    clip_nothing();  // the same message is kept once
    std::thread([&] {
      const redact::LibraryMessages::Scope heard_there(other);
      clip_nothing();
    }).join();
  }
  clip_nothing();  // a thread without a collector: nowhere
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  ASSERT_FALSE(messages.messages().empty());
  bool named = false;
  for (const std::string& message : messages.messages()) {
    named = named || message.find("Error in boxClipToRectangle") != std::string::npos;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
  }
  EXPECT_TRUE(named);
  EXPECT_EQ(other.messages(), messages.messages());
}

}  // namespace
