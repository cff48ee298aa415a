// Files are compared by place: an existing file by device and inode, a name that reaches no file
// by its existing folder and the rest as spelled, every link followed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/run_files.hpp"
#include "tests/support/scratch_folder.hpp"

namespace {

namespace fs = std::filesystem;

TEST(RunFiles, NamesAreComparedByPlace) {
  test_support::ScratchFolder folder(test_support::test_folder_name("run_files"));
  test_support::ScratchFolder::write("a.txt", "a\n");
  fs::create_hard_link("a.txt", "hard.txt");
  fs::create_symlink("a.txt", "link.txt");
  fs::create_directory("d");
  fs::create_symlink("d", "dl");
  fs::create_symlink("crns_raw.txt", "x_raw.txt");  // to a file not yet made
  fs::create_symlink("d/later.txt", "into_d.txt");  // the same, in another folder
  fs::create_symlink("loop2", "loop1");
  fs::create_symlink("loop1", "loop2");
  const std::string here = folder.path().string();
  struct Case {
    std::string a, b;
    bool same;
  };
  const std::vector<Case> cases = {
      {"a.txt", "./a.txt", true},
      {"a.txt", here + "/a.txt", true},
      {"a.txt", "hard.txt", true},
      {"a.txt", "link.txt", true},
      {"a.txt", "dl/../a.txt", true},
      {"a.txt", "b.txt", false},
      {"new.txt", "./new.txt", true},
      {"new.txt", here + "/new.txt", true},
      {"dl/new.txt", "d/new.txt", true},
      {"x_raw.txt", "crns_raw.txt", true},
      {"into_d.txt", "dl/later.txt", true},
      {"x_raw.txt", "crns_res.txt", false},
      {"new.txt", "New.txt", false},
      {"new.txt", "d/new.txt", false},
      {"loop1", "loop1", false},
      {"", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a + " and " + c.b);
    EXPECT_EQ(runtime::same_file_place(c.a, c.b), c.same);
    EXPECT_EQ(runtime::same_file_place(c.b, c.a), c.same);
  }
  // A place noted for a result is found under another spelling, and only there.
  runtime::note_file_written("dl/result.txt", "a result");
  EXPECT_EQ(runtime::what_the_run_writes("./d/result.txt"), "a result");
  EXPECT_EQ(runtime::what_the_run_writes("d/other.txt"), "");
  runtime::forget_files_written();
  EXPECT_EQ(runtime::what_the_run_writes("./d/result.txt"), "");
}

}  // namespace
