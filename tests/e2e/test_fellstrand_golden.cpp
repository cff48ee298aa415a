// Whole runs of fellstrand compared byte for byte with the transcript and files kept in
// tests/e2e/expected/fellstrand/<run>/: the default run on the example data set and two smaller
// runs (curve option 0, and straight lines that need four retries); and the example run with one
// thread and with four, which write the same transcript and as many files, each the same. The
// banner's date is fixed through SOURCE_DATE_EPOCH; plots run on the null device.
// scripts/update-golden writes the kept files anew after an intended change.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fellstrand_data_sets.hpp"
#include "golden_files.hpp"
#include "run_program.hpp"

namespace {

const std::filesystem::path kExamples = std::filesystem::path(DENDRO_SOURCE_DIR) / "examples";

// 2026-01-01 00:00:00 UTC: the banner shows "Thu Jan 01 00:00:00 2026".
const char* const kFixedDate = "1767225600";

struct GoldenRun {
  std::string name;       // the folder of its kept files
  std::string data_file;  // the data file's name in the run's folder
  std::string data;       // its content
  std::string answers;
  std::vector<std::string> kept;            // files compared with the kept ones
  std::vector<std::string> also_written{};  // files the run writes that are not kept
};

void check_against_kept_files(const GoldenRun& golden) {
  e2e::Run run("golden_" + golden.name);
  run.write(golden.data_file, golden.data);
  ASSERT_EQ(run.run(DENDRO_FELLSTRAND_BIN, golden.answers, {{"SOURCE_DATE_EPOCH", kFixedDate}}), 0)
      << run.transcript();

  std::set<std::string> expected_files = {golden.data_file};
  expected_files.insert(golden.kept.begin(), golden.kept.end());
  expected_files.insert(golden.also_written.begin(), golden.also_written.end());
  EXPECT_EQ(run.files(), expected_files);

  const std::filesystem::path folder = std::filesystem::path("fellstrand") / golden.name;
  e2e::expect_golden(run.transcript(), folder / "transcript.txt");
  for (const std::string& name : golden.kept) {
    SCOPED_TRACE(name);
    e2e::expect_golden(run.read(name), folder / name);
  }
}

// The dialogue up to the engine for a single-column data file: the index type "r", all series,
// radial growth left in, the curve option and defaults for every other setting.
std::string single_column_answers(const std::string& curve_option) {
  return "site.txt\n3\n0\nr\n\n\n" + curve_option + "\n";
}

// Every file of a run on site.txt with ratios but the STD index file (not written with curve
// option 0): the summary, the three result files, both RBAR tables (Raw for curve option 0, Std
// otherwise) and the other five series files.
std::vector<std::string> every_site_file(const std::string& rbar_kind) {
  return {"site_out_49d1_Mac.txt",
          "site_crns_col.txt",
          "site_crns_tuc.txt",
          "site_spectra.txt",
          "site_" + rbar_kind + "_RBAR.txt",
          "site_Ssf_RBAR.txt",
          "site_STD_RAW_Data.txt",
          "site_STD_RAW_Curves.txt",
          "site_SSF_RAW_Data.txt",
          "site_SSF_RAW_Curves.txt",
          "site_SSF_RAW_Ratios.txt"};
}

TEST(FellstrandGolden, TheDefaultRunOnTheExampleDataSet) {
  // The shipped answers: the data file, its layout (Tucson ring widths), ratios and every default.
  // The run needs one retry (the trace rises in iteration 38) and converges in iteration 35.
  check_against_kept_files(
      {"ex1_default",
       "ex1.txt",
       test_support::ScratchFolder::read(kExamples / "ex1.txt"),
       test_support::ScratchFolder::read(kExamples / "ex1_fellstrand_answers.txt"),
       {"ex1_out_49d1_Mac.txt", "ex1_crns_col.txt", "ex1_crns_tuc.txt", "ex1_spectra.txt",
        "ex1_Std_RBAR.txt", "ex1_Ssf_RBAR.txt"},
       {"ex1_STD_RAW_Data.txt", "ex1_STD_RAW_Curves.txt", "ex1_STD_RAW_Ratios.txt",
        "ex1_SSF_RAW_Data.txt", "ex1_SSF_RAW_Curves.txt", "ex1_SSF_RAW_Ratios.txt"}});
}

TEST(FellstrandGolden, TheRawDataAverageOfSixSeries) {
  // Curve option 0: RAW/ADJ names in every result file, the Raw RBAR table, no STD index file.
  // The data set's 50 years are fewer than the RBAR window's 51: the RBAR tables hold no values
  // and the chronologies are not variance stabilised.
  check_against_kept_files({"six_series_raw", "site.txt",
                            e2e::fellstrand_single_column(6, 40, 1901, 2),
                            single_column_answers("0"), every_site_file("Raw")});
}

TEST(FellstrandGolden, StraightLinesThatNeedFourRetries) {
  // Curve option 3 on a noisy data set: four retries with the constants 0.1 to 0.4.
  std::vector<std::string> files = every_site_file("Std");
  files.push_back("site_STD_RAW_Ratios.txt");
  check_against_kept_files({"straight_line_retries", "site.txt",
                            e2e::fellstrand_noisy_single_column(8, 80, 8, 0.3, 60.0, 1),
                            single_column_answers("3"), files});
}

// The engine shares its iterations out among threads (FELLSTRAND_THREADS fixes how many): the
// example run with one thread and with four writes the same transcript and the same files, byte
// for byte, every series file included.
TEST(FellstrandGolden, TheExampleRunIsTheSameOnOneThreadAndOnFour) {
  std::vector<std::string> transcripts;
  std::vector<std::map<std::string, std::string>> contents;
  for (const char* threads : {"1", "4"}) {
    e2e::Run run(std::string("threads_") + threads);
    run.write("ex1.txt", test_support::ScratchFolder::read(kExamples / "ex1.txt"));
    ASSERT_EQ(run.run(DENDRO_FELLSTRAND_BIN,
                      test_support::ScratchFolder::read(kExamples / "ex1_fellstrand_answers.txt"),
                      {{"SOURCE_DATE_EPOCH", kFixedDate}, {"FELLSTRAND_THREADS", threads}}),
              0)
        << run.transcript();
    transcripts.push_back(run.transcript());
    std::map<std::string, std::string> files;
    for (const std::string& name : run.files()) files[name] = run.read(name);
    contents.push_back(files);
  }
  EXPECT_EQ(transcripts[0], transcripts[1]);
  ASSERT_EQ(contents[0].size(), 13u);  // the data file and the twelve files of the run
  ASSERT_EQ(contents[1].size(), contents[0].size());  // no file more with four threads
  for (const auto& [name, text] : contents[0]) {
    ASSERT_EQ(contents[1].count(name), 1u) << name;
    EXPECT_TRUE(text == contents[1].at(name)) << name << " differs";
  }
}

}  // namespace
