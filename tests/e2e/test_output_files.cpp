// Output files that cannot be made: a directory of the same name in the working folder stops
// either program with a message naming the file and a non-zero status, on the console and in the
// run's general output or summary file once that is open (in kalder it ends the data set, which
// is listed as not processed), and the files already complete stay.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fellstrand_data_sets.hpp"
#include "kalder_data_sets.hpp"
#include "run_program.hpp"

namespace {

const std::filesystem::path kExamples = std::filesystem::path(DENDRO_SOURCE_DIR) / "examples";

TEST(OutputFiles, KalderStopsWhenADirectoryStandsInPlaceOfAnOutputFile) {
  struct Case {
    const char* directory;
    const char* report_file;  // holds the message too ("" when it is not open yet)
  };
  // The general output file is the first file of the data set; the spectra file comes after it.
  const std::vector<Case> cases = {{"ex1_out.txt", ""}, {"ex1_spectra.txt", "ex1_out.txt"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.directory);
    e2e::Run run("kalder_dir_in_the_way");
    for (const char* name : {"ex1.txt", "files.txt", "ex1_log.txt"})
      run.copy_in(kExamples / name, name);
    std::filesystem::create_directory(run.path() / c.directory);
    EXPECT_NE(run.run(DENDRO_KALDER_BIN, e2e::batch_answers("files.txt")), 0);
    const std::string message = std::string("cannot create the file ") + c.directory;
    EXPECT_NE(run.transcript().find(message), std::string::npos) << run.transcript();
    EXPECT_TRUE(std::filesystem::is_directory(run.path() / c.directory));
    if (*c.report_file != '\0') {
      EXPECT_NE(run.read(c.report_file).find(message), std::string::npos);
    }
    // The data set ends there, listed with the file as its reason.
    EXPECT_NE(run.transcript().find("\n *** data sets not processed:\n ***   ex1.txt: " + message),
              std::string::npos)
        << run.transcript();
  }
}

TEST(OutputFiles, FellstrandStopsWhenDirectoriesStandInPlaceOfTheSeriesFiles) {
  e2e::Run run("fs_dir_in_the_way");
  run.write("site.txt", e2e::fellstrand_single_column(6, 40, 1901, 2));
  std::filesystem::create_directory(run.path() / "site_STD_RAW_Data.txt");
  std::filesystem::create_directory(run.path() / "site_SSF_RAW_Ratios.txt");
  // Single-column layout, ratios, all series, radial growth left in, defaults for the rest.
  EXPECT_NE(run.run(DENDRO_FELLSTRAND_BIN, "site.txt\n3\n0\nr\n\n\n\n"), 0);
  const std::string message = "cannot create the file site_STD_RAW_Data.txt";
  EXPECT_NE(run.transcript().find(message), std::string::npos) << run.transcript();
  EXPECT_NE(run.read("site_out_49d1_Mac.txt").find(message), std::string::npos);
}

}  // namespace
