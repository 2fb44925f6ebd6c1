// Bytes as the settings file. Reading never fails and always gives a record (an object); what
// was read is saved and read back unchanged, so keys the program does not know survive.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "inkveil/app_info.h"
#include "inkveil/settings.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("APPDATA", fuzzing::scratch_dir().c_str(), 1);
  inkveil::init_paths();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = inkveil::CONFIG_PATH();
  fuzzing::write_input(path, data, size);
  const inkveil::Settings settings = inkveil::load_config();
  if (!settings.is_object()) fuzzing::fail("the record is not an object");
  fuzzing::require_unchanged(path, data, size);

  inkveil::save_config(settings);
  if (inkveil::load_config() != settings) fuzzing::fail("the record changed on its way back");
  return 0;
}
