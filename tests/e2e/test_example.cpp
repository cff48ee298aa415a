// The example data set shipped in examples/: its log file is the one kalder's dialogue makes
// with the default options, and a batch run over it goes through every phase of a data set.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kalder_data_sets.hpp"
#include "run_program.hpp"
#include "thousandths_example.hpp"

namespace {

const std::filesystem::path kExamples = std::filesystem::path(DENDRO_SOURCE_DIR) / "examples";

std::string file_text(const std::filesystem::path& path) {
  return test_support::ScratchFolder::read(path);
}

TEST(Example, TheShippedLogFileIsTheDialoguesDefault) {
  e2e::Run run("example_log");
  run.copy_in(kExamples / "ex1.txt", "ex1.txt");
  run.copy_in(kExamples / "files.txt", "files.txt");
  // Interactive mode, the run time menu accepted as it stands, then "n" at "continue with run?".
  ASSERT_EQ(run.run(DENDRO_KALDER_BIN, "\nfiles.txt\nexample run\nn\n\nn\n"), 0)
      << run.transcript();
  EXPECT_EQ(run.read("ex1_log.txt"), file_text(kExamples / "ex1_log.txt"));
}

TEST(Example, SecondDetrendingByTheAgeDependentSplineTakesItsDefaultStiffness) {
  e2e::Run run("example_second_spline");
  run.copy_in(kExamples / "ex1.txt", "ex1.txt");
  run.copy_in(kExamples / "files.txt", "files.txt");
  // Title "S6", interactive mode, option 5 = -6 (no stiffness asked), no plots, then the run.
  ASSERT_EQ(run.run(DENDRO_KALDER_BIN, "\nfiles.txt\nS6\nn\n5\n-6\nn\n\ny\n"), 0)
      << run.transcript();
  EXPECT_EQ(run.transcript().find("negative growth curve"), std::string::npos) << run.transcript();
  EXPECT_EQ(run.transcript().find("goes negative"), std::string::npos);
  EXPECT_EQ(run.transcript().find("fit failed"), std::string::npos);
  // The stiffness used stands in the option table and in the log file's second detrending line.
  EXPECT_NE(run.transcript().find(
                "  [5] second detrending     -6     50     0   !2nd-age-dependent spline"),
            std::string::npos)
      << run.transcript();
  const std::vector<std::string> log = e2e::lines_of(run.read("ex1_log.txt"));
  ASSERT_GE(log.size(), 6u);
  EXPECT_EQ(log[5].substr(0, 19), "-6     50    0     ");
  EXPECT_TRUE(run.exists("ex1_crns.txt"));
}

TEST(Example, ABatchRunWritesEveryFileOfTheDataSet) {
  e2e::Run run("example_batch");
  for (const char* name : {"ex1.txt", "files.txt", "ex1_log.txt"})
    run.copy_in(kExamples / name, name);
  ASSERT_EQ(run.run(DENDRO_KALDER_BIN, e2e::batch_answers("files.txt")), 0) << run.transcript();

  const std::set<std::string> expected = {"ex1.txt",          "files.txt",       "ex1_log.txt",
                                          "ex1_crns.txt",     "ex1_detail.txt",  "ex1_errs.txt",
                                          "ex1_ind_rbar.txt", "ex1_out.txt",     "ex1_raw_rbar.txt",
                                          "ex1_res_rbar.txt", "ex1_spectra.txt", "ex1_tabs.txt"};
  EXPECT_EQ(run.files(), expected);
  EXPECT_EQ(run.read("ex1_log.txt"), file_text(kExamples / "ex1_log.txt"));

  // The four chronologies of every year 1662-2000, in the data set's and the error files.
  const std::string crns = run.read("ex1_crns.txt");
  for (const char* tag : {"  raw\n", "  std\n", "  res\n", "  kal\n"}) {
    EXPECT_EQ(e2e::count_of(crns, tag), 35) << tag;  // 34 decades and the end line
  }
  const std::vector<std::string> table = e2e::lines_of(run.read("ex1_tabs.txt"));
  ASSERT_EQ(table.size(), 340u);
  EXPECT_EQ(table[0], "year\tnum\tseg\tage\traw\tstd\tres\tkal");
  for (size_t k = 1; k < table.size(); ++k) {
    EXPECT_EQ(table[k].find("-9.990"), std::string::npos) << table[k];
  }
  EXPECT_EQ(table[1].substr(0, 7), "   1662");
  EXPECT_EQ(table[339].substr(0, 7), "   2000");
}

// The example data set with one fault of a real file: a line that does not belong where it
// stands would move rings to other years or drop them without a word, so the data set is refused,
// naming the file, the line and the series, and no chronology is written. A byte-order mark
// before a first line that is data changes nothing.
TEST(Example, RecordsOutOfTheirPlaceRefuseTheDataSet) {
  const std::vector<std::string> example = e2e::lines_of(file_text(kExamples / "ex1.txt"));
  ASSERT_EQ(example[7].substr(0, 12), "SAA01A  1740");
  ASSERT_EQ(example[30], "SAA01A  1970    45   999");
  struct Case {
    std::string what;
    std::vector<std::string> lines;
    std::string message;
  };
  std::vector<Case> cases;
  // Tabs between the fields of one line of SAA01A: taken as text it would date the rest of the
  // series ten years early.
  cases.push_back({"tabs between the fields of a line", example,
                   " *** ex1.txt, line 8: series SAA01A: expected the values of SAA01A 1740, found "
                   "a tab in column 7 ***"});
  std::string tabbed;
  std::istringstream words(example[7]);
  for (std::string word; words >> word;) tabbed += (tabbed.empty() ? "" : "\t") + word;
  cases.back().lines[7] = tabbed;
  // SAA01A without its stop marker would swallow SAA01B: 29 series, SAA01A to 2249.
  cases.push_back({"a stop marker lost", example,
                   " *** ex1.txt, line 31: series SAA01A: expected a ring width or the stop marker "
                   "for 1971, found a blank field in columns 19-24 ***"});
  cases.back().lines[30] = "SAA01A  1970    45";

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    e2e::Run run("example_refused");
    for (const char* name : {"files.txt", "ex1_log.txt"}) run.copy_in(kExamples / name, name);
    std::string text;
    for (const std::string& line : c.lines) text += line + "\n";
    run.write("ex1.txt", text);
    EXPECT_EQ(run.run(DENDRO_KALDER_BIN, e2e::batch_answers("files.txt")), 1);
    EXPECT_NE(run.transcript().find(c.message + "\n"), std::string::npos) << run.transcript();
    EXPECT_EQ(run.transcript().find("series from"), std::string::npos);
    EXPECT_EQ(run.read("ex1_crns.txt"), "");
    EXPECT_FALSE(run.exists("ex1_detail.txt"));
  }

  // Without its three title lines and with a byte-order mark in front, the first line is data:
  // the data set reads as the example does.
  e2e::Run run("example_byte_order_mark");
  for (const char* name : {"files.txt", "ex1_log.txt"}) run.copy_in(kExamples / name, name);
  std::string text = "\xEF\xBB\xBF";
  for (size_t k = 3; k < example.size(); ++k) text += example[k] + "\n";
  run.write("ex1.txt", text);
  ASSERT_EQ(run.run(DENDRO_KALDER_BIN, e2e::batch_answers("files.txt")), 0) << run.transcript();
  EXPECT_NE(run.transcript().find("\n     30 series from   1662 to   2000     339 years\n"),
            std::string::npos)
      << run.transcript();
  EXPECT_NE(run.read("ex1_out.txt").find("     1   SAA01A   1706   1970    265"),
            std::string::npos);
}

// The example in thousandths of a millimetre with rings of 0.999 mm (the number 999) where a series
// cannot end: each is a ring, the series end at their -9999, and every ring is in thousandths. The
// copy without those rings gives the chronologies of the example in hundredths; with them, the
// example's 30 series and spans, and the raw series saved (option 18: Tucson ring widths) are the
// file's own rings, a ring of 0.999 mm written as 1000.
TEST(Example, ARingOf0999MmInASeriesInThousandthsIsARing) {
  auto batch_run = [](const std::string& name, const std::string& data, bool save_series) {
    auto run = std::make_unique<e2e::Run>(name);
    run->copy_in(kExamples / "files.txt", "files.txt");
    std::string log = file_text(kExamples / "ex1_log.txt");
    const size_t save = log.find("\n0                  !no individual core series saved");
    EXPECT_NE(save, std::string::npos);
    if (save_series) log[save + 1] = '1';
    run->write("ex1_log.txt", log);
    run->write("ex1.txt", data);
    EXPECT_EQ(run->run(DENDRO_KALDER_BIN, e2e::batch_answers("files.txt")), 0) << run->transcript();
    return run;
  };
  const auto hundredths = batch_run("example_hundredths", file_text(kExamples / "ex1.txt"), false);
  const auto thousandths =
      batch_run("example_thousandths", e2e::text_of(e2e::thousandths_lines()), false);
  EXPECT_EQ(thousandths->read("ex1_crns.txt"), hundredths->read("ex1_crns.txt"));
  EXPECT_EQ(thousandths->read("ex1_tabs.txt"), hundredths->read("ex1_tabs.txt"));

  const std::vector<std::string> lines = e2e::thousandths_lines(e2e::rings_of_999());
  const auto rings = batch_run("example_rings_of_999", e2e::text_of(lines), true);
  EXPECT_NE(rings->transcript().find("\n     30 series from   1662 to   2000     339 years\n"),
            std::string::npos)
      << rings->transcript();
  const std::string out = rings->read("ex1_out.txt");
  const std::vector<e2e::Span> spans = e2e::example_spans();
  ASSERT_EQ(spans.size(), 30u);
  for (size_t k = 0; k < spans.size(); ++k) {
    char row[64];
    std::snprintf(row, sizeof row, "\n%6zu   %s   %4d   %4d", k + 1, spans[k].id.c_str(),
                  spans[k].first, spans[k].last);
    EXPECT_NE(out.find(row), std::string::npos) << row;
  }
  EXPECT_EQ(out.find("\n    31   SAA"), std::string::npos);
  EXPECT_EQ(e2e::written_data_lines(rings->read("ex1_raw.txt")), e2e::as_written(lines));
}

}  // namespace
