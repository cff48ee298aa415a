// Whole runs of fellstrand on what the user gives at the start: data file names with folders,
// absolute and long names, a missing-value code inside a series of the multiple-column layout,
// data sets that cannot give a chronology, and a series of one ring.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "fellstrand_data_sets.hpp"
#include "run_program.hpp"
#include "thousandths_example.hpp"

namespace {

// Three series of 1895-1905 in the multiple-column layout with the code -9.99 for absent values;
// `code_at_1900` puts the code into the second series' 1900.
std::string three_columns(bool code_at_1900) {
  std::ostringstream out;
  out << "YEAR S01 S02 S03\n";
  for (int year = 1895; year <= 1905; ++year) {
    out << year << " " << 1.0 + 0.01 * (year - 1890) << " ";
    out << (code_at_1900 && year == 1900 ? std::string("-9.99") : std::to_string(0.9)) << " "
        << (year < 1897 ? std::string("-9.99") : std::string("1.1")) << "\n";
  }
  return out.str();
}

TEST(FellstrandInput, AMissingValueCodeInsideASeriesRefusesTheFile) {
  e2e::Run run("fs_code_inside");
  run.write("site.txt", three_columns(true));
  // The multiple-column layout, 4 columns, the code; the error pause; then quit.
  EXPECT_EQ(run.run(DENDRO_FELLSTRAND_BIN, "site.txt\n4\n0\n4\n-9.99\n\nq\n"), 1);
  const std::string& out = run.transcript();
  EXPECT_NE(out.find("\n site.txt, line 7: series S02: expected a value for 1900, found the "
                     "missing-value code\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("\n Input data not read in successfully\n"), std::string::npos);
  EXPECT_NE(out.find(" [T]ry again or [Q]uit the program now?"), std::string::npos);
  EXPECT_EQ(out.find("Input data read successfully"), std::string::npos);
  EXPECT_EQ(out.find("No missing data flags"), std::string::npos);

  // Leading codes (S03 starts in 1897) are no gap: the file without the inner code is read.
  e2e::Run fine("fs_code_leading");
  fine.write("site.txt", three_columns(false));
  EXPECT_EQ(fine.run(DENDRO_FELLSTRAND_BIN, "site.txt\n4\n0\n4\n-9.99\n/\n"), 0);
  EXPECT_NE(fine.transcript().find(" Total series read in:            3  1895  1905    11"),
            std::string::npos)
      << fine.transcript();
}

TEST(FellstrandInput, ASeriesWithoutItsStopMarkerRefusesTheExample) {
  // SAA01A's last line without its stop marker: read on, the series would take SAA01B's rings as
  // its years 1971 on. The data set is refused with the file, the line and the series named, and
  // the run offers to try again instead of going on.
  e2e::Run run("fs_no_stop_marker");
  std::string text = test_support::ScratchFolder::read(std::filesystem::path(DENDRO_SOURCE_DIR) /
                                                       "examples" / "ex1.txt");
  const std::string last_line = "SAA01A  1970    45   999\n";
  const size_t at = text.find(last_line);
  ASSERT_NE(at, std::string::npos);
  text.replace(at, last_line.size(), "SAA01A  1970    45\n");
  run.write("ex1.txt", text);
  EXPECT_EQ(run.run(DENDRO_FELLSTRAND_BIN, "ex1.txt\n1\n\nq\n"), 1);
  const std::string& out = run.transcript();
  // The words of kalder's refusal of the same file (tests/e2e/test_example.cpp).
  EXPECT_NE(out.find("\n ex1.txt, line 31: series SAA01A: expected a ring width or the stop marker "
                     "for 1971, found a blank field in columns 19-24\n"
                     "\n WARNING: Fatal error reading data from input file.\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(" [T]ry again or [Q]uit the program now?"), std::string::npos);
  EXPECT_EQ(out.find("Total series read in"), std::string::npos);
  EXPECT_EQ(run.files(), (std::set<std::string>{"ex1.txt", "ex1_out_49d1_Mac.txt"}));
}

TEST(FellstrandInput, NamesWithFoldersAbsoluteNamesAndLongNames) {
  // An absolute name is a file name: the run reads it and stops at the index-type question.
  e2e::Run absolute("fs_absolute");
  absolute.write("site.txt", e2e::fellstrand_single_column(3, 30, 1901, 5));
  EXPECT_EQ(absolute.run(DENDRO_FELLSTRAND_BIN, "/proc/self/cwd/site.txt\n3\n0\n/\n"), 0);
  EXPECT_NE(absolute.transcript().find(" Input data read successfully"), std::string::npos)
      << absolute.transcript();
  EXPECT_EQ(absolute.files(), (std::set<std::string>{"site.txt", "site_out_49d1_Mac.txt"}));

  // A name longer than the name field is refused with the limit, never cut and looked for.
  e2e::Run long_name("fs_long_name");
  const std::string name = std::string(56, 'n') + ".txt";
  long_name.write(name, e2e::fellstrand_single_column(3, 30, 1901, 5));
  EXPECT_EQ(long_name.run(DENDRO_FELLSTRAND_BIN, name + "\n\n/\n"), 0);
  EXPECT_NE(long_name.transcript().find(
                "\n The file name has    60 characters; a data file name can have at most 50.\n"),
            std::string::npos)
      << long_name.transcript();
  EXPECT_EQ(long_name.transcript().find("not found"), std::string::npos);
  EXPECT_EQ(long_name.files(), (std::set<std::string>{name}));
}

TEST(FellstrandInput, AWholeRunOnANameWithAFolderWritesItsFilesBesideTheData) {
  // "./v1.2/site.txt": the "." of the folders does not cut the prefix; "my data/site.txt": the
  // blank of the folder stays (only the summary file's own name loses its blanks). Every file
  // goes into the folder under the prefix "site", nothing is written into the working folder,
  // the transcript and the summary file say where the files go, and the Tucson chronology's
  // lines are headed by the file's own name.
  struct Case {
    const char* folder;
    const char* answer;
    const char* said;  // the folder as the run names it
  };
  const Case cases[] = {{"v1.2", "./v1.2/site.txt", "./v1.2"},
                        {"my data", "my data/site.txt", "my data"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    e2e::Run run("fs_folder");
    std::filesystem::create_directory(run.path() / c.folder);
    run.write(std::string(c.folder) + "/site.txt", e2e::fellstrand_single_column(6, 40, 1901, 2));
    ASSERT_EQ(run.run(DENDRO_FELLSTRAND_BIN, std::string(c.answer) + "\n3\n0\nr\n\n\n\n"), 0)
        << run.transcript();
    EXPECT_EQ(run.files(), (std::set<std::string>{c.folder}));
    std::set<std::string> written;
    for (const auto& entry : std::filesystem::directory_iterator(run.path() / c.folder)) {
      written.insert(entry.path().filename().string());
    }
    for (const char* file : {"site_out_49d1_Mac.txt", "site_crns_col.txt", "site_crns_tuc.txt",
                             "site_spectra.txt", "site_STD_RAW_Data.txt", "site_Std_RBAR.txt"}) {
      EXPECT_EQ(written.count(file), 1u) << file;
    }
    for (const std::string& file : written) {
      EXPECT_EQ(file.rfind("site", 0), 0u) << file;
    }
    const std::string folder = std::string(c.folder) + "/";
    EXPECT_NE(run.transcript().find("\n The output files are written to the folder " +
                                    std::string(c.said) + "\n"),
              std::string::npos)
        << run.transcript();
    EXPECT_NE(run.read(folder + "site_out_49d1_Mac.txt")
                  .find("\n DATA FILE TO PROCESS: " + std::string(c.answer) +
                        std::string(50 - std::string(c.answer).size(), ' ') +
                        "\n OUTPUT FILES ARE WRITTEN TO THE FOLDER " + c.said + "\n"),
              std::string::npos);
    const std::string tucson = run.read(folder + "site_crns_tuc.txt");
    EXPECT_NE(tucson.find("\nsite.t1901"), std::string::npos) << tucson.substr(0, 400);
    EXPECT_EQ(tucson.find(std::string(c.answer).substr(0, 6) + "19"), std::string::npos);
  }
}

TEST(FellstrandInput, ASetWithoutYearsOfTwoSeriesShowsTheMenuAgain) {
  // Three series one after another: said right after reading, and the input menu comes again;
  // at the end of input the menu's quit leaves the run with status 1 before any other question.
  e2e::Run run("fs_single_cover");
  run.write("site.txt", e2e::fellstrand_single_column(3, 10, 1901, 10));
  EXPECT_EQ(run.run(DENDRO_FELLSTRAND_BIN, "site.txt\n3\n0\n"), 1);
  const std::string& out = run.transcript();
  EXPECT_NE(out.find("\n As read, the data set holds 3 series over 30 years (1901 to 1930): no "
                     "year is covered by two or more series, and a chronology needs them.\n"),
            std::string::npos)
      << out;
  const size_t first_menu = out.find("__ Input Data Format Menu __");
  ASSERT_NE(first_menu, std::string::npos);
  EXPECT_NE(out.find("__ Input Data Format Menu __", first_menu + 1), std::string::npos);
  EXPECT_EQ(out.find("Compute Indices"), std::string::npos);
  EXPECT_NE(run.read("site_out_49d1_Mac.txt").find("\n AS READ, THE DATA SET HOLDS 3 SERIES"),
            std::string::npos);
}

TEST(FellstrandInput, ASeriesOfOneRingIsLeftOutAndTheRunEndsNormally) {
  // Six series and one of a single ring in 1930, with a straight line (curve option 3), which
  // needs two rings: the ring is named and left out, and the chronology holds no mark.
  e2e::Run run("fs_one_ring");
  run.write("site.txt", e2e::fellstrand_single_column(6, 40, 1901, 2) + "ONE\n1930\n2.5\n");
  ASSERT_EQ(run.run(DENDRO_FELLSTRAND_BIN, "site.txt\n3\n0\nr\n\n\n3\n"), 0) << run.transcript();
  EXPECT_NE(run.transcript().find("\n Series ONE has a single ring (1930), too few for any curve: "
                                  "it is left out of the run.\n"),
            std::string::npos);
  EXPECT_NE(run.transcript().find(" Total series read in:            6  1901  1950    50"),
            std::string::npos);
  EXPECT_EQ(run.read("site_crns_tuc.txt").find('*'), std::string::npos);
  EXPECT_EQ(run.read("site_crns_col.txt").find('*'), std::string::npos);
}

// The example in thousandths of a millimetre with rings of 0.999 mm (the number 999) where a series
// cannot end, one of them a series' first ring: each is a ring, the series end at their -9999 and
// every ring is in thousandths. The copy without those rings gives the chronologies of the example
// in hundredths; with them, the example's 30 series over 1662-2000, and the raw series the engine
// writes are the file's own rings, a ring of 0.999 mm written as 1000.
TEST(FellstrandInput, ARingOf0999MmInASeriesInThousandthsIsARing) {
  const std::filesystem::path examples = std::filesystem::path(DENDRO_SOURCE_DIR) / "examples";
  const std::string answers =
      test_support::ScratchFolder::read(examples / "ex1_fellstrand_answers.txt");
  auto whole_run = [&answers](const std::string& name, const std::string& data) {
    auto run = std::make_unique<e2e::Run>(name);
    run->write("ex1.txt", data);
    EXPECT_EQ(run->run(DENDRO_FELLSTRAND_BIN, answers), 0) << run->transcript();
    return run;
  };
  const auto hundredths =
      whole_run("fs_hundredths", test_support::ScratchFolder::read(examples / "ex1.txt"));
  const auto thousandths = whole_run("fs_thousandths", e2e::text_of(e2e::thousandths_lines()));
  for (const char* file : {"ex1_crns_col.txt", "ex1_crns_tuc.txt"}) {
    EXPECT_EQ(thousandths->read(file), hundredths->read(file)) << file;
  }

  const std::vector<std::string> lines = e2e::thousandths_lines(e2e::rings_of_999());
  const auto rings = whole_run("fs_rings_of_999", e2e::text_of(lines));
  EXPECT_NE(rings->transcript().find(" Total series read in:           30  1662  2000   339"),
            std::string::npos)
      << rings->transcript();
  EXPECT_EQ(e2e::written_data_lines(rings->read("ex1_STD_RAW_Data.txt")), e2e::as_written(lines));
}

}  // namespace
