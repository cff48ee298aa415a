// kalder's log file reader: the file read back into the option block as in batch mode.
#include "fuzz_support.hpp"
#include "kalder/log_files.hpp"
#include "toolkit/blocks.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::enter_folder();
  fuzz::write_file("site_log.txt", fuzz::text_of(data, size));
  fuzz::run("", [] {
    toolkit::icommands.reset();  // the 30 MB series store is left as the last run left it
    toolkit::commands.reset();
    toolkit::logunits.reset();
    if (runtime::open_unit(toolkit::unit::kGeneralOutput, "general.txt",
                           runtime::FileStatus::replace) != 0 ||
        runtime::open_unit(kalder::kLogUnit, "site_log.txt", runtime::FileStatus::old_file) != 0) {
      return;
    }
    int status = 0;
    kalder::batch(status, 1, "site.txt");
  });
  return 0;
}
