// The scratch folder of the tests closes every unit at its end. A unit whose last records cannot
// be written stops the program at that close; in a destructor that stop would end the whole test
// program, so it fails the test that made the folder instead, and the folder is still removed.
#include <gtest/gtest-spi.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "runtime/io.hpp"
#include "tests/support/scratch_folder.hpp"

namespace {

namespace fs = std::filesystem;

TEST(ScratchFolder, AUnitThatCannotBeWrittenAtTheEndFailsTheTestAndNothingIsLeft) {
  const fs::path before = fs::current_path();
  const fs::path folder =
      fs::temp_directory_path() / ("scratch_unwritable_" + std::to_string(::getpid()));
  // The report names the file: /dev/full takes no byte, so the close cannot write the record.
  EXPECT_NONFATAL_FAILURE(
      {
        test_support::ScratchFolder scratch("scratch_unwritable");
        runtime::create_file(32, "/dev/full");
        runtime::write_record(32, "kept in the buffer until the close");
      },
      "/dev/full");
  EXPECT_FALSE(runtime::unit_is_open(32));
  EXPECT_EQ(fs::current_path(), before);
  EXPECT_FALSE(fs::exists(folder));
}

}  // namespace
