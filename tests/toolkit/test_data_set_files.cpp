// The names of a data set's files, built from its data file name in one place.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "toolkit/data_set_files.hpp"

namespace {

TEST(DataSetFiles, NamesFollowTheDataFileName) {
  struct Case {
    std::string data_file;
    const toolkit::DataSetFile& file;
    std::string name;
  };
  const std::vector<Case> cases = {
      {"oak.txt   ", toolkit::files::chronology, "oak_crns.txt"},
      {"oak.TXT", toolkit::files::chronology, "oak.TXT_crns.txt"},
      {"wa082.rwl", toolkit::files::raw_series, "wa082.rwl_raw.txt"},
      {"oak.txt", toolkit::files::rcs_indices, "oak.txt_rcs_ind1.txt"},
      {"oak.txt", toolkit::files::rcs_aligned, "oak_rcs_raw.txt"},
      {"my oak.txt", toolkit::files::spectra, "myoak_spectra.txt"},
      {"a b/my oak.txt", toolkit::files::spectra, "a b/myoak_spectra.txt"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(toolkit::file_of(c.data_file, c.file), c.name) << c.data_file;
  }
}

// Each file of the list has a name of its own, so that none hides another.
TEST(DataSetFiles, EveryFileIsListedOnce) {
  std::set<std::string> names;
  for (const toolkit::DataSetFile& file : toolkit::every_data_set_file()) {
    EXPECT_TRUE(names.insert(toolkit::file_of("oak.txt", file)).second) << file.suffix;
    EXPECT_FALSE(file.what.empty()) << file.suffix;
  }
  EXPECT_EQ(names.count("oak_pcscores_det.txt"), 1u);
  EXPECT_EQ(names.count("oak_kal_95%cl.txt"), 1u);
}

}  // namespace
