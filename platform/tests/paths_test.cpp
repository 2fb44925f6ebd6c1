// UTF-8 paths and the places that differ between systems.
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/files.h"
#include "platform/shell.h"
#include "test_folder.h"

namespace {

using redact::platform::join_path;
using redact::platform::native_path;
using redact::platform::utf8_path;

// Changes the environment of the whole test program, so each test that sets a variable removes it
// again.
void set_variable(const char* name, const char* value) {
#ifdef _WIN32
  // The wide environment, which the layer reads: the narrow one cannot hold every letter.
  _wputenv_s(std::filesystem::path(name).c_str(), native_path(value).c_str());
#else
  setenv(name, value, 1);
#endif
}

void unset_variable(const char* name) {
#ifdef _WIN32
  // The C runtime on Windows removes a variable that is given an empty value.
  _wputenv_s(std::filesystem::path(name).c_str(), L"");
#else
  unsetenv(name);
#endif
}

#ifdef _WIN32
constexpr char S = '\\';
#else
constexpr char S = '/';
#endif

// A separator is added only where one is needed: none after a folder that already ends in one, and
// none for an empty folder, which would otherwise turn a relative name into a path from the root.
TEST(PathTexts, JoinAndTakeTheLastNameWithTheSystemsSeparator) {
  const std::string s(1, S);
  EXPECT_EQ(join_path("folder", "name.txt"), "folder" + s + "name.txt");
  EXPECT_EQ(join_path("folder" + s, "name.txt"), "folder" + s + "name.txt");
  EXPECT_EQ(join_path("", "name.txt"), "name.txt");
  EXPECT_EQ(redact::platform::base_name("a" + s + "b" + s + "план.pdf"), "план.pdf");
  // What follows the last separator is the name, so a path ending in one has an empty name.
  EXPECT_EQ(redact::platform::base_name("a" + s), "");
  EXPECT_EQ(redact::platform::base_name("plain.pdf"), "plain.pdf");
#ifdef _WIN32
  // Windows takes the forward slash as a separator too, so both functions must recognise it there.
  EXPECT_EQ(redact::platform::base_name("C:/drawings/a.pdf"), "a.pdf");
  EXPECT_EQ(join_path("C:/drawings/", "a.pdf"), "C:/drawings/a.pdf");
#endif
}

TEST(PathTexts, UnicodeNamesGoThereAndBackUnchanged) {
  for (const std::string text :
       {"Проекты/чертёж.pdf", "פרויקטים/שרטוט.pdf", "mixed Ω ü 😀.pdf", "plain.pdf"}) {
    EXPECT_EQ(utf8_path(native_path(text)), text);
  }
}

#ifdef _WIN32
TEST(PathTexts, LongAbsolutePathsTakeTheLongFormAndLoseItAsText) {
  std::string long_path = "C:\\drawings";
  while (native_path(long_path).native().size() < 240) long_path += "\\папка";
  long_path += "\\папка\\..\\чертёж.pdf";
  const std::wstring native = native_path(long_path).native();
  EXPECT_TRUE(native.starts_with(L"\\\\?\\C:\\drawings\\")) << utf8_path(native);
  EXPECT_TRUE(native.ends_with(L"\\папка\\чертёж.pdf")) << utf8_path(native);
  EXPECT_EQ(native.find(L".."), std::wstring::npos);
  std::string share = "\\\\server\\share";
  while (share.size() < 300) share += "\\folder";
  share += "\\drawing.pdf";
  // A share has a long form of its own: the two leading backslashes give way to \\?\UNC\.
  EXPECT_TRUE(native_path(share).native().starts_with(L"\\\\?\\UNC\\server\\share\\"));
  // The prefix is for the system's calls only; as text the path must be the one that went in.
  EXPECT_EQ(utf8_path(native_path(share)), share);
  // Short paths stay as they are, relative ones too.
  EXPECT_EQ(native_path("C:\\a.pdf").native(), L"C:\\a.pdf");
}
#endif

TEST(EnvironmentVariables, AreReadAsUtf8AndUnsetIsNotEmpty) {
  set_variable("INKVEIL_PLATFORM_TEST", "C:\\Пользователи\\דנה");
  EXPECT_EQ(redact::platform::environment_variable("INKVEIL_PLATFORM_TEST"),
            "C:\\Пользователи\\דנה");
  unset_variable("INKVEIL_PLATFORM_TEST");
  // An unset variable is nullopt and one set to nothing is an empty string, so callers can tell
  // the two apart.
  EXPECT_EQ(redact::platform::environment_variable("INKVEIL_PLATFORM_TEST"), std::nullopt);
#ifndef _WIN32
  // Windows keeps no empty variables: setting one to "" removes it.
  set_variable("INKVEIL_PLATFORM_TEST", "");
  EXPECT_EQ(redact::platform::environment_variable("INKVEIL_PLATFORM_TEST"), "");
  unset_variable("INKVEIL_PLATFORM_TEST");
#endif
}

TEST(ProgramPlaces, TheRunningProgramsFolderHoldsThisProgram) {
  const std::string folder = redact::platform::running_program_folder();
  // Looks for this test program by name, so the test fails if the target is built under a name
  // other than platform_tests.
  EXPECT_TRUE(redact::platform::entry_exists(
      join_path(folder, redact::platform::program_file_name("platform_tests"))))
      << folder;
  EXPECT_FALSE(redact::platform::home_folder().empty());
#ifdef _WIN32
  // On Windows the data lies beside the program and the first argument is not used; elsewhere the
  // first argument is the answer.
  EXPECT_EQ(redact::platform::installed_data_folder("/usr/share/x", "tessdata"),
            join_path(folder, "tessdata"));
#else
  EXPECT_EQ(redact::platform::installed_data_folder("/usr/share/x", "tessdata"), "/usr/share/x");
#endif
}

TEST(OpenFolder, OnlyAFolderThatIsThereIsHandedOnWhole) {
  platform_test::TestFolder base("открыть");
  std::vector<std::string> opened;
  // Replaces the real opener, so no window appears and the test sees exactly which text is handed
  // on.
  redact::platform::set_folder_opener([&](const std::string& folder) {
    opened.push_back(folder);
    return true;
  });
  EXPECT_TRUE(redact::platform::open_folder(base.text()));
  EXPECT_FALSE(redact::platform::open_folder(base.file("gone")));
  redact::platform::replace_file_whole(base.file("a.pdf"), "x");
  // The path exists but is a file, so it must be refused before the opener is called.
  EXPECT_FALSE(redact::platform::open_folder(base.file("a.pdf")));
  // A relative name is the folder the shell would take it for.
  const auto before = std::filesystem::current_path();
  // The current folder belongs to the whole process. It is put back before the test ends, since
  // later tests would inherit it and Windows does not remove a folder that is some process's
  // current one.
  std::filesystem::current_path(native_path(base.text()));
  std::filesystem::create_directory("sub");
  EXPECT_TRUE(redact::platform::open_folder("sub"));
  std::filesystem::current_path(before);
  // The opener holds a reference to the local list above, so it must not outlive this test.
  redact::platform::set_folder_opener({});
  // The two refused calls left no entry. An assertion, because the lines below index the list.
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], base.text());
  // The relative "sub" arrived as a full path, so it no longer depends on the current folder.
  EXPECT_EQ(opened[1], base.file("sub"));
}

}  // namespace
