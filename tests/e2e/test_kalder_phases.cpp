// Whole runs of kalder over hand-made data sets, with autoregressive modelling off (AR method 0):
// the raw-data phase, the raw and standard chronologies, their files, the tab-delimited table, the
// closing section's plots and the batch detail file, in batch and interactive mode.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "golden_files.hpp"
#include "kalder_data_sets.hpp"
#include "run_program.hpp"

namespace {

using e2e::count_of;
using e2e::lines_of;
using e2e::log_file;

const char* const kGeneric[10] = {"crns_raw.txt",     "crns_std.txt",     "crns_res.txt",
                                  "crns_kal.txt",     "crns_rcs.txt",     "crns_raw_err.txt",
                                  "crns_std_err.txt", "crns_res_err.txt", "crns_kal_err.txt",
                                  "crns_rcs_err.txt"};
const char* const kMenuPrompt = "enter option number > ";

std::string expected_file(const std::string& name) {
  return test_support::ScratchFolder::read(e2e::golden_folder() / name);
}

std::string fixed(double value, int width, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%*.*f", width, decimals, value);
  return text;
}

// The options of the hand-checked runs: horizontal-line indices (option 4 = 6), arithmetic means
// (12 = 1) without variance stabilisation (13 = 0), running rbar over 10 years overlapping by 5,
// short printout, AR method 0.
std::map<int, std::string> hand_checked(std::map<int, std::string> changes = {}) {
  std::map<int, std::string> options = {
      {4, "6 0 0"}, {12, "1 0 0 0"}, {13, "0"}, {16, "10 5 0"}, {17, "1"}};
  for (const auto& [k, v] : changes) options[k] = v;
  return options;
}

// A batch run of one data set in a fresh folder.
struct BatchRun {
  e2e::Run run;
  int status = -1;
  BatchRun(const std::string& name, const std::string& prefix, const std::string& data,
           const std::map<int, std::string>& options, const std::string& more_answers = "")
      : run(name) {
    run.write(prefix + ".txt", data);
    run.write(prefix + "_log.txt", log_file(prefix + ".txt", options));
    run.write("files.txt", prefix + ".txt\n");
    status = run.run(DENDRO_KALDER_BIN, e2e::batch_answers("files.txt") + more_answers);
  }
};

// The tab-table row of one year of the oakhill data set, worked out from the series themselves:
// the raw chronology is the mean of the widths, each series' index is its width over its own mean
// (a horizontal line), the standard chronology the mean of the indices; seg and age are the mean
// length and the mean ring number of the series present; res, kal and the four endogenous-outlier
// columns are not computed with AR method 0 and stay missing.
std::string oakhill_row(int year) {
  int count = 0;
  double width_sum = 0, index_sum = 0, length_sum = 0, age_sum = 0;
  for (const e2e::AlternatingSeries& s : e2e::oakhill_series()) {
    if (year < s.first || year > s.last) continue;
    const std::vector<int> values = e2e::alternating(s.first, s.last, s.odd, s.even);
    double mean = 0;
    for (int v : values) mean += v / 100.0;
    mean /= static_cast<double>(values.size());
    const double width = (year % 2 != 0 ? s.odd : s.even) / 100.0;
    ++count;
    width_sum += width;
    index_sum += width / mean;
    length_sum += s.last - s.first + 1;
    age_sum += year - s.first + 1;
  }
  const std::string tab = "\t";
  std::string row = " " + std::string(2, ' ') + std::to_string(year) + tab + fixed(count, 4, 0) +
                    "." + tab + fixed(length_sum / count, 8, 3) + tab +
                    fixed(age_sum / count, 8, 3) + tab + fixed(width_sum / count, 8, 3) + tab +
                    fixed(index_sum / count, 8, 3);
  for (int k = 0; k < 6; ++k) row += tab + "  -9.990";
  return row;
}

TEST(KalderPhases, HandCheckedChronologiesTableAndFiles) {
  BatchRun b("hand_checked", "oakhill", e2e::oakhill_file(), hand_checked({{20, "1 0"}}));
  ASSERT_EQ(b.status, 0);
  const e2e::Run& run = b.run;

  // The console from the mode question on.
  const std::string& transcript = run.transcript();
  const size_t from = transcript.find(" data file #  1  --  oakhill.txt");
  ASSERT_NE(from, std::string::npos);
  EXPECT_EQ(transcript.substr(from), expected_file("oakhill_batch_transcript.txt"));

  // Raw chronology (mean widths 1.25/2.75 while two series stand, 1.5/3.167 with three,
  // 1.5/3.5 after 1930) and standard chronology (0.625/1.375, 0.639/1.361, 0.583/1.417), each
  // after the three header lines; the identifier is the prefix's first six characters.
  EXPECT_EQ(run.read("oakhill_crns.txt"), expected_file("oakhill_crns.txt"));
  const std::vector<std::string> errors = lines_of(run.read("oakhill_errs.txt"));
  ASSERT_EQ(errors.size(), 16u);
  for (int k : {3, 11}) {
    EXPECT_EQ(errors[static_cast<size_t>(k)].substr(0, 10), "oakhil1901");
    EXPECT_EQ(errors[static_cast<size_t>(k)].substr(80), "  err");
  }
  EXPECT_EQ(errors[8], lines_of(run.read("oakhill_crns.txt"))[0]);

  // The table: variant with the endogenous-outlier names (stand dynamics 1, AR method 0).
  const std::vector<std::string> table = lines_of(run.read("oakhill_tabs.txt"));
  ASSERT_EQ(table.size(), 41u);
  EXPECT_EQ(table[0], "year\tnum\tseg\tage\traw\tstd\tres\tkal\tednabs\tedpabs\tednpct\tedppct");
  for (int year = 1901; year <= 1940; ++year) {
    EXPECT_EQ(table[static_cast<size_t>(year - 1900)], oakhill_row(year)) << year;
  }

  // Running rbar of the raw and the index series: windows 1901-1910, then 1915-1924, 1920-1929,
  // 1925-1934 and 1930-1939 on the grid from 1910; alternating series correlate perfectly; the
  // mean number of series is counted over each window's 10 years.
  const std::string rbar_file =
      "year\tcorrs\trbar\tsdev\tserr\teps \tcores\n"
      "  1906.\t     1.\t  1.0000\t  0.0000\t  0.0000\t  1.0000\t   2.60\n"
      "  1920.\t     3.\t  1.0000\t  0.0000\t  0.0000\t  1.0000\t   3.00\n"
      "  1925.\t     3.\t  1.0000\t  0.0000\t  0.0000\t  1.0000\t   3.00\n"
      "  1930.\t     1.\t  1.0000\t  0.0000\t  0.0000\t  1.0000\t   2.60\n"
      "  1935.\t     1.\t  1.0000\t  0.0000\t  0.0000\t  1.0000\t   2.10\n";
  EXPECT_EQ(run.read("oakhill_raw_rbar.txt"), rbar_file);
  EXPECT_EQ(run.read("oakhill_ind_rbar.txt"), rbar_file);

  // Spectra of 40 years: 13 lags, the frequencies 0 to 0.5.
  const std::vector<std::string> spectra = lines_of(run.read("oakhill_spectra.txt"));
  ASSERT_EQ(spectra.size(), 15u);
  EXPECT_EQ(spectra[1].substr(0, 9), "  0.00000");
  EXPECT_EQ(spectra[14].substr(0, 9), "  0.50000");

  // The sections of the general output file, in order.
  const std::vector<std::string> out = lines_of(run.read("oakhill_out.txt"));
  int previous = -1;
  for (const char* banner :
       {" |======================== raw data statistical analyses =======================|",
        " |======================== raw data chronology statistics ======================|",
        " |================== detrended data curve fits and statistics ==================|",
        " |------------------------ results of first detrending -------------------------|",
        " |======================== standard chronology statistics ======================|",
        " |================ as zef ormandly would say, \"this is the end\" ================|"}) {
    const int at = e2e::line_holding(out, banner);
    ASSERT_GT(at, previous) << banner;
    EXPECT_EQ(out[static_cast<size_t>(at)], banner);
    EXPECT_EQ(out[static_cast<size_t>(at - 1)], "");
    previous = at;
  }
  EXPECT_EQ(out.back(), out[static_cast<size_t>(previous)]);

  // The batch detail file, and no run-wide files after a run of one data set.
  const std::vector<std::string> detail = lines_of(run.read("oakhill_detail.txt"));
  ASSERT_EQ(detail.size(), 11u);
  EXPECT_EQ(detail[8],
            "   1  ABC01A    1901  1940     0     0     0     0     0     1     1     1");
  EXPECT_EQ(detail[10],
            "   3  ABC02A    1901  1930     0     0     0     0     0     1     1     3");
  for (const char* name : kGeneric) EXPECT_FALSE(run.exists(name)) << name;
}

TEST(KalderPhases, AnInteractiveRunIsRepeatedByItsLogFilesInBatchMode) {
  e2e::Run run("interactive");
  run.write("oakhill.txt", e2e::oakhill_file());
  // Start, type the one name, a title, interactive mode, option 9 (AR method) set to 0 in the
  // menu, go, and continue with the run.
  ASSERT_EQ(run.run(DENDRO_KALDER_BIN, "\n\noakhill.txt\n\ninteractive\nn\n9\n0\n\n\n"), 0);
  const std::string interactive = run.transcript();
  EXPECT_NE(interactive.find(" the log files have been created now."), std::string::npos);
  EXPECT_EQ(lines_of(run.read("oakhill_log.txt"))[9].substr(0, 19), "0      0     0     ");
  // The default running rbar window of 50 years does not fit twice into 40 years.
  EXPECT_NE(interactive.find("\n no running rbar segments calculated: total chronology\n"
                             "  length less then 2x the running window width:   50\n"),
            std::string::npos);
  const std::string out = run.read("oakhill_out.txt");
  EXPECT_EQ(count_of(out,
                     "\n\n              no running rbar segments calculated: total "
                     "chronology\n               length less then 2x the running window "
                     "width:   50\n"),
            2);  // raw data and indices
  EXPECT_FALSE(run.exists("oakhill_raw_rbar.txt"));

  std::map<std::string, std::string> made;
  for (const char* suffix :
       {"_crns.txt", "_errs.txt", "_tabs.txt", "_spectra.txt", "_detail.txt"}) {
    made[suffix] = run.read(std::string("oakhill") + suffix);
  }
  ASSERT_EQ(run.run(DENDRO_KALDER_BIN, e2e::batch_answers("kalder_files.txt")), 0);
  for (const auto& [suffix, text] : made) {
    EXPECT_EQ(run.read("oakhill" + suffix), text) << suffix;
  }
  EXPECT_NE(made["_crns.txt"].find("oakhil1901"), std::string::npos);
}

TEST(KalderPhases, GapsAreFilledAndEverySeriesStageIsSaved) {
  // Core series saved as space-separated columns (option 18 = 5), data transformed by natural
  // logarithms (option 3 = 1).
  BatchRun b("saved", "pinegap", e2e::pinegap_file(), hand_checked({{3, "1 0"}, {18, "5"}}));
  ASSERT_EQ(b.status, 0);
  const e2e::Run& run = b.run;
  EXPECT_NE(run.transcript().find("\n fill in missing data gaps now and save infilled data\n"),
            std::string::npos);
  for (const char* suffix : {"_raw.txt", "_gap.txt", "_trn.txt", "_ind1.txt"}) {
    const std::vector<std::string> lines = lines_of(run.read(std::string("pinegap") + suffix));
    ASSERT_EQ(lines.size(), 41u) << suffix;  // the heading of identifiers, then 1901-1940
    EXPECT_EQ(lines[0], "  year PIN01A   PIN01B   PIN02A  ") << suffix;
    EXPECT_EQ(lines[1].substr(0, 6), "  1901") << suffix;
  }
  // The raw series keep the gap as it was read; the gap-filled ones have values there.
  EXPECT_EQ(lines_of(run.read("pinegap_raw.txt"))[15].substr(6, 9), "  -0.0100");
  EXPECT_GT(std::stod(lines_of(run.read("pinegap_gap.txt"))[15].substr(6, 9)), 0.0);
  EXPECT_TRUE(run.exists("pinegap_trn_rbar.txt"));
  // The raw chronology of transformed data is tagged "trn".
  const std::vector<std::string> crns = lines_of(run.read("pinegap_crns.txt"));
  EXPECT_EQ(crns[3].substr(0, 10), "pinega1901");
  EXPECT_EQ(crns[3].substr(80), "  trn");
}

TEST(KalderPhases, GapsAloneAreSavedAsRingWidthsWithTheMissingHeaderLines) {
  BatchRun b("gap_only", "pinegap", e2e::pinegap_file(), hand_checked());
  ASSERT_EQ(b.status, 0);
  const e2e::Run& run = b.run;
  for (const char* suffix : {"_raw.txt", "_trn.txt", "_ind1.txt"}) {
    EXPECT_FALSE(run.exists(std::string("pinegap") + suffix)) << suffix;
  }
  // A file without header lines gets "1st itrdb line missing" twice in each, from columns 1 and
  // 59; lines 2 and 3 keep columns 83 to 85 blank.
  auto header = [](const char* text) {
    std::string line = std::string(text) + std::string(36, ' ') + text;
    line.resize(100, ' ');
    return line;
  };
  const std::vector<std::string> gap = lines_of(run.read("pinegap_gap.txt"));
  ASSERT_GT(gap.size(), 4u);
  EXPECT_EQ(gap[0], header("1st itrdb line missing"));
  EXPECT_EQ(gap[1], header("2nd itrdb line missing"));
  EXPECT_EQ(gap[2], header("3rd itrdb line missing"));
  EXPECT_EQ(gap[3].substr(0, 12), "PIN01A  1901");  // Tucson ring widths
  const std::vector<std::string> crns = lines_of(run.read("pinegap_crns.txt"));
  EXPECT_EQ(crns[0], gap[0]);
  EXPECT_EQ(crns[3].substr(80), "  raw");
}

TEST(KalderPhases, OneSeriesHasNoRbarAndNoRunningRbarPlot) {
  const std::string data =
      "ABC    1 one series\n" +
      test_support::tucson_rings("ABC01A", 1901, e2e::alternating(1901, 1940, 100, 300));
  // Summary plots 2: the chronology and spectra plots (their menus continue at the end of the
  // input), then the running rbar messages.
  BatchRun b("one_series", "single", data, hand_checked({{19, "2"}}));
  ASSERT_EQ(b.status, 0);
  const std::string& transcript = b.run.transcript();
  EXPECT_EQ(count_of(transcript, kMenuPrompt), 2);
  EXPECT_NE(transcript.find("\n *** no running rbar plotted ***\n"
                            " *** only 1 series processed ***\n"),
            std::string::npos);
  EXPECT_EQ(transcript.find("all possible series rbar"), std::string::npos);
  EXPECT_FALSE(b.run.exists("single_raw_rbar.txt"));
  EXPECT_EQ(b.run.read("single_out.txt").find("running rbar statistics"), std::string::npos);
}

TEST(KalderPhases, RunningRbarPlotRules) {
  // Each plot ends with its options menu, so the menus count the plots. With summary plots 2 the
  // plots are: raw and standard chronology, spectra, segment length and age, then the running
  // rbar of the raw data and of the indices. Summary plots 3 adds three all-series plots before
  // them (raw series, detrending curves, indices with mean).
  struct Case {
    const char* what;
    const char* summary;
    const char* rbar;
    const char* transform;
    const char* answers;
    int menus;
    bool one_segment;
  };
  const Case cases[] = {
      {"no summary plots, running rbar plot flag: only the running rbar plots", "0", "10 5 1",
       "0 0", "", 2, false},
      {"no plots at all", "0", "10 5 0", "0 0", "", 0, false},
      {"the transformed stage is drawn too", "0", "10 5 1", "1 0", "", 3, false},
      {"summary plots 2", "2", "10 5 0", "0 0", "", 5, false},
      {"summary plots 2, no more plots: the running rbar plots all the same", "2", "10 5 1", "0 0",
       "n\n", 4, false},
      {"summary plots 3", "3", "10 5 1", "0 0", "", 8, false},
      {"summary plots 3, no more plots at the chronology plot: no running rbar plot", "3", "10 5 1",
       "0 0", "\n\n\nn\n", 5, false},
      {"one running rbar window only", "2", "19 0 0", "0 0", "", 3, true},
  };
  for (const Case& c : cases) {
    BatchRun b("rbar_plots", "oakhill", e2e::oakhill_file(),
               hand_checked({{16, c.rbar}, {19, c.summary}, {3, c.transform}}), c.answers);
    ASSERT_EQ(b.status, 0) << c.what;
    EXPECT_EQ(count_of(b.run.transcript(), kMenuPrompt), c.menus) << c.what;
    EXPECT_EQ(b.run.transcript().find("*** number of segments is 1 ***") != std::string::npos,
              c.one_segment)
        << c.what;
  }
}

TEST(KalderPhases, FirstDifferencesStartTheIndexChronologiesOneYearLater) {
  BatchRun b("differences", "oakhill", e2e::oakhill_file(),
             hand_checked({{4, "-1 0 0"}, {20, "1 0"}}));
  ASSERT_EQ(b.status, 0);
  const e2e::Run& run = b.run;
  const std::vector<std::string> crns = lines_of(run.read("oakhill_crns.txt"));
  ASSERT_EQ(crns.size(), 16u);
  EXPECT_EQ(crns[3].substr(0, 10), "oakhil1901");  // raw: written before detrending
  EXPECT_EQ(crns[3].substr(80), "  raw");
  EXPECT_EQ(crns[11].substr(0, 24), "oakhil19029990  09990  0");  // std: from 1902
  EXPECT_EQ(crns[11].substr(80), "  std");
  // The table starts in 1902; the raw chronology moved up with it (1902: 2.750).
  const std::vector<std::string> table = lines_of(run.read("oakhill_tabs.txt"));
  ASSERT_EQ(table.size(), 40u);
  EXPECT_EQ(table[1].substr(0, 7), "   1902");
  EXPECT_EQ(table[1].substr(32, 8), "   2.750");
  EXPECT_EQ(table[39].substr(0, 7), "   1940");
  EXPECT_EQ(table[39].substr(32, 8), "   3.500");
  // The batch detail file keeps the first years as read.
  EXPECT_EQ(lines_of(run.read("oakhill_detail.txt"))[8].substr(0, 26),
            "   1  ABC01A    1901  1940");
}

TEST(KalderPhases, WithoutAMeanChronologyTheTableStaysEmpty) {
  BatchRun b("no_mean", "oakhill", e2e::oakhill_file(),
             hand_checked({{12, "0 0 0 0"}, {20, "1 0"}, {19, "1"}}));
  ASSERT_EQ(b.status, 0);
  const e2e::Run& run = b.run;
  EXPECT_EQ(run.read("oakhill_tabs.txt"), "");
  EXPECT_EQ(run.read("oakhill_crns.txt"), "");
  EXPECT_FALSE(run.exists("oakhill_spectra.txt"));
  EXPECT_TRUE(run.exists("oakhill_raw_rbar.txt"));
  EXPECT_TRUE(run.exists("oakhill_ind_rbar.txt"));
  const std::string out = run.read("oakhill_out.txt");
  EXPECT_EQ(out.find("chronology statistics"), std::string::npos);
  EXPECT_NE(out.find(" |================ as zef ormandly would say, \"this is the end\""),
            std::string::npos);
  // Summary plots 1: the raw series and the indices without a mean line.
  EXPECT_EQ(count_of(run.transcript(), kMenuPrompt), 3);  // raw, detrending curves, indices
}

// The chronology blocks of a data set's chronology or error file, in the order written: each its
// header lines (100 characters) and the decade lines (85) that follow them.
std::vector<std::string> blocks_of(const std::string& text) {
  std::vector<std::string> blocks;
  bool in_header = false;
  for (const std::string& line : lines_of(text)) {
    const bool header = line.size() != 85;
    if (header && !in_header) blocks.emplace_back();
    if (blocks.empty()) blocks.emplace_back();
    in_header = header;
    blocks.back() += line + "\n";
  }
  return blocks;
}

// What a data set (its files named by prefix) gives a run-wide file: the block of its chronology
// file tagged `tag`, or the error block written with it; nothing when it has no such chronology.
std::string run_wide_entry(const e2e::Run& run, const std::string& prefix, const std::string& tag,
                           bool errors) {
  const std::vector<std::string> chronologies = blocks_of(run.read(prefix + "_crns.txt"));
  const std::vector<std::string> error_blocks = blocks_of(run.read(prefix + "_errs.txt"));
  for (size_t k = 0; k < chronologies.size(); ++k) {
    const std::vector<std::string> lines = lines_of(chronologies[k]);
    if (lines.size() > 3 && lines[3].substr(82) == tag) {
      return errors ? error_blocks.at(k) : chronologies[k];
    }
  }
  return "";
}

// Two data sets in one run: the example data set (many long series, AR modelling on), then the
// small oakvale set. Every file of each data set equals the one it writes when run alone, so
// nothing of the first carries over into the second; each run-wide file holds the first data
// set's entry and then the second's, each the matching block of its own chronology or error file.
TEST(KalderPhases, TwoDataSetsFillTheRunWideFilesInTheirOrder) {
  const std::filesystem::path examples = std::filesystem::path(DENDRO_SOURCE_DIR) / "examples";
  auto batch_run = [&](e2e::Run& run, const std::string& list) {
    run.copy_in(examples / "ex1.txt", "ex1.txt");
    run.copy_in(examples / "ex1_log.txt", "ex1_log.txt");
    run.write("oakvale.txt", e2e::oakhill_file());
    run.write("oakvale_log.txt", log_file("oakvale.txt", hand_checked()));
    run.write("files.txt", list);
    return run.run(DENDRO_KALDER_BIN, e2e::batch_answers("files.txt"));
  };
  e2e::Run both("two_sets"), first("two_sets_first_alone"), second("two_sets_second_alone");
  ASSERT_EQ(batch_run(both, "ex1.txt\noakvale.txt\n"), 0) << both.transcript();
  ASSERT_EQ(batch_run(first, "ex1.txt\n"), 0) << first.transcript();
  ASSERT_EQ(batch_run(second, "oakvale.txt\n"), 0) << second.transcript();

  for (const auto& [alone, prefix] :
       {std::pair<const e2e::Run*, std::string>{&first, "ex1"},
        std::pair<const e2e::Run*, std::string>{&second, "oakvale"}}) {
    int compared = 0;
    for (const std::string& name : alone->files()) {
      if (name.rfind(prefix, 0) != 0) continue;
      ASSERT_TRUE(both.exists(name)) << name;
      EXPECT_EQ(both.read(name), alone->read(name)) << name;
      ++compared;
    }
    EXPECT_GE(compared, 8) << prefix;  // data, log, out, crns, errs, spectra, detail, ...
  }

  const char* const kTags[5] = {"raw", "std", "res", "kal", "rcs"};
  for (int k = 0; k < 10; ++k) {
    const std::string tag = kTags[k % 5];
    const bool errors = k >= 5;
    EXPECT_TRUE(both.exists(kGeneric[k])) << kGeneric[k];
    EXPECT_EQ(both.read(kGeneric[k]), run_wide_entry(first, "ex1", tag, errors) +
                                          run_wide_entry(second, "oakvale", tag, errors))
        << kGeneric[k];
  }
  // The entries are there: oakvale's raw chronology (three header lines and five decades), and
  // the example's residual chronology of its AR modelling.
  const std::vector<std::string> raw = lines_of(run_wide_entry(second, "oakvale", "raw", false));
  ASSERT_EQ(raw.size(), 8u);
  EXPECT_EQ(raw[3].substr(0, 10), "oakval1901");
  EXPECT_NE(run_wide_entry(first, "ex1", "res", false), "");
  EXPECT_EQ(run_wide_entry(second, "oakvale", "res", false), "");
}

TEST(KalderPhases, CommonPeriodAnalysesOfTheRawDataAndTheIndices) {
  // Common period 1910-1935: ABC02A ends in 1930 and takes no part (tree number 0).
  BatchRun b("common", "oakhill", e2e::oakhill_file(), hand_checked({{14, "1910 1935"}}));
  ASSERT_EQ(b.status, 0);
  const std::vector<std::string> out = lines_of(b.run.read("oakhill_out.txt"));
  const int raw = e2e::line_holding(
      out, " |======================= raw data common period analyses ======================|");
  const int detrended = e2e::line_holding(
      out, " |==================== detrended data common period analyses ===================|");
  EXPECT_GT(raw, 0);
  EXPECT_GT(detrended, raw);
  const std::vector<std::string> detail = lines_of(b.run.read("oakhill_detail.txt"));
  ASSERT_EQ(detail.size(), 11u);
  EXPECT_EQ(detail[8].substr(68), "     1");
  EXPECT_EQ(detail[9].substr(68), "     1");
  EXPECT_EQ(detail[10].substr(68), "     0");
}

TEST(KalderPhases, AShortPrefixLendsTheChronologyTheLastFileNamesCharacters) {
  // The identifier is the first six characters of the output file name built last before the
  // raw chronology: here the raw running rbar file "oak_raw_rbar.txt".
  BatchRun b("short_prefix", "oak", e2e::oakhill_file(), hand_checked());
  ASSERT_EQ(b.status, 0);
  const std::vector<std::string> crns = lines_of(b.run.read("oak_crns.txt"));
  ASSERT_EQ(crns.size(), 16u);
  EXPECT_EQ(crns[3].substr(0, 10), "oak_ra1901");
  EXPECT_EQ(crns[11].substr(0, 10), "oak_ra1901");
}

TEST(KalderPhases, RegionalCurveStandardizationWritesItsChronologyBetweenRawAndStandard) {
  // First detrending -2 with a horizontal line as regional curve; core series saved as Tucson
  // ring widths.
  BatchRun b("rcs", "oakhill", e2e::oakhill_file(),
             hand_checked({{4, "-2 0 0"}, {5, "6 0 0"}, {18, "1"}}));
  ASSERT_EQ(b.status, 0);
  std::vector<std::string> tags;
  for (const std::string& line : lines_of(b.run.read("oakhill_crns.txt"))) {
    if (line.size() == 85 && (tags.empty() || tags.back() != line.substr(82))) {
      tags.push_back(line.substr(82));
    }
  }
  EXPECT_EQ(tags, (std::vector<std::string>{"raw", "rcs", "std"}));
  EXPECT_TRUE(b.run.exists("oakhill_rcs_ind2.txt"));
  EXPECT_EQ(b.run.read("oakhill_tabs.txt"), "");  // AR method 0: no table with rcs
}

TEST(KalderPhases, ReleaseDetectionAsksForNewSettingsWhileItsPlotsLast) {
  // Stand dynamics 2 with its plot flag; window 5, threshold 25 %, one standard error. Series 1:
  // its plot, then new settings (4 is outside 5-50 and asked again) and its plot again, then no
  // change; series 2: "n" at its plot ends the plots, and no question follows for series 2 or 3.
  const std::string answers = "\ny\n4\n5\n5\n0\n\n\n\nn\n";
  BatchRun b("release", "oakhill", e2e::oakhill_file(),
             hand_checked({{20, "2 1"}, {21, "5"}, {22, "25"}, {23, "1"}}), answers);
  ASSERT_EQ(b.status, 0);
  const std::string& transcript = b.run.transcript();
  EXPECT_EQ(count_of(transcript, kMenuPrompt), 3);
  EXPECT_EQ(count_of(transcript, " change release detection settings? y/<n>   ==> "), 2);
  EXPECT_EQ(count_of(transcript, " running mean window width (5-50)           ==> "), 2);
  EXPECT_EQ(count_of(transcript, " percent growth change threshold (5-200)    ==> "), 1);
  EXPECT_EQ(count_of(transcript, " standard error threshold (0-5)             ==> "), 1);
  EXPECT_EQ(count_of(transcript, " prefilter with 3-point binomial? y/<n>     ==> "), 1);
  EXPECT_EQ(b.run.read("oakhill_tabs.txt"), "");  // stand dynamics 2 with AR method 0
}

TEST(KalderPhases, ASlashAtAReleaseSettingIsAskedAgain) {
  // As above, with "/" first at each of the three settings: "/" gives no number, so each is asked
  // again (0 would otherwise pass as a standard error threshold); then 5, 5 and 1.
  const std::string answers = "\ny\n/\n5\n/\n5\n/\n1\n\n\n\nn\n";
  BatchRun b("release_slash", "oakhill", e2e::oakhill_file(),
             hand_checked({{20, "2 1"}, {21, "5"}, {22, "25"}, {23, "1"}}), answers);
  ASSERT_EQ(b.status, 0);
  const std::string& transcript = b.run.transcript();
  EXPECT_EQ(count_of(transcript, kMenuPrompt), 3);
  EXPECT_EQ(count_of(transcript, " running mean window width (5-50)           ==> "), 2);
  EXPECT_EQ(count_of(transcript, " percent growth change threshold (5-200)    ==> "), 2);
  EXPECT_EQ(count_of(transcript, " standard error threshold (0-5)             ==> "), 2);
  EXPECT_EQ(count_of(transcript, " prefilter with 3-point binomial? y/<n>     ==> "), 1);
  EXPECT_EQ(count_of(transcript, " change release detection settings? y/<n>   ==> "), 2);
}

TEST(KalderPhases, BootstrapLimitsAndAChangedSpline) {
  // The example data set (30 series): bootstrap limits smoothed over 30 years.
  const std::string data_path = std::string(DENDRO_SOURCE_DIR) + "/examples/ex1.txt";
  const std::string data = test_support::ScratchFolder::read(data_path);
  const auto options = hand_checked({{12, "1 1 30 0"}, {16, "0 0 0"}});
  BatchRun direct("bootstrap", "ex1", data, options);
  ASSERT_EQ(direct.status, 0);
  const std::string raw = direct.run.read("ex1_raw_95%cl.txt");
  const std::string standard = direct.run.read("ex1_std_95%cl.txt");
  const std::vector<std::string> lines = lines_of(raw);
  ASSERT_EQ(lines.size(), 340u);  // 1662 to 2000
  EXPECT_EQ(lines[0], "  year    nc     raw    2.5%   97.5%   30spl    2.5%   97.5%");
  EXPECT_EQ(lines_of(standard)[0], "  year    nc     std    2.5%   97.5%   30spl    2.5%   97.5%");
  int with_limits = 0;
  for (size_t k = 1; k < lines.size(); ++k) {
    const std::string& l = lines[k];
    ASSERT_EQ(l.size(), 60u);
    EXPECT_EQ(std::stoi(l.substr(0, 6)), 1661 + static_cast<int>(k));
    const int depth = std::stoi(l.substr(6, 6));
    const double chron = std::stod(l.substr(12, 8));
    const double lower = std::stod(l.substr(20, 8));
    const double upper = std::stod(l.substr(28, 8));
    EXPECT_LE(lower, chron) << l;
    EXPECT_GE(upper, chron) << l;
    if (depth < 6) {  // too few series to resample: the limits are the chronology
      EXPECT_EQ(lower, chron) << l;
      EXPECT_EQ(upper, chron) << l;
    }
    if (upper > lower) ++with_limits;
  }
  EXPECT_GT(with_limits, 200);

  // Stiffness 20 with the bootstrap plots: at the raw bootstrap plot the spline is changed (3 is
  // refused with a message, "abc" asked again, then 30); the files equal those of 30 years.
  const std::string answers = "\ny\n3\nabc\n30\n\nn\n\n";
  BatchRun changed("bootstrap_changed", "ex1", data,
                   hand_checked({{12, "1 1 20 1"}, {16, "0 0 0"}}), answers);
  ASSERT_EQ(changed.status, 0);
  EXPECT_EQ(changed.run.read("ex1_raw_95%cl.txt"), raw);
  EXPECT_EQ(changed.run.read("ex1_std_95%cl.txt"), standard);
  const std::string& transcript = changed.run.transcript();
  EXPECT_EQ(count_of(transcript, kMenuPrompt), 3);  // raw twice, standard once
  EXPECT_EQ(count_of(transcript, " change the spline? y/<n>"), 2);
  EXPECT_EQ(count_of(transcript, " enter the new spline smoothing in years"), 3);
  // Between blank lines (the first ends the prompt's line).
  EXPECT_EQ(count_of(transcript, "==> \n --> spline cutoff must be .ge. 5 years\n\n"), 1);
}

TEST(KalderPhases, ASlashForTheBootstrapSplineIsAskedAgainWithoutTheLimitMessage) {
  // "/" gives no number: the question comes again, without the message about values below 5 that
  // a 0 would bring, and the 30 typed next smooths the limits.
  const std::string data_path = std::string(DENDRO_SOURCE_DIR) + "/examples/ex1.txt";
  const std::string data = test_support::ScratchFolder::read(data_path);
  BatchRun b("bootstrap_slash", "ex1", data, hand_checked({{12, "1 1 20 1"}, {16, "0 0 0"}}),
             "\ny\n/\n30\n\nn\n\n");
  ASSERT_EQ(b.status, 0);
  const std::string& transcript = b.run.transcript();
  EXPECT_EQ(count_of(transcript, " enter the new spline smoothing in years"), 2);
  EXPECT_EQ(count_of(transcript, "spline cutoff must be .ge. 5 years"), 0);
  EXPECT_EQ(lines_of(b.run.read("ex1_raw_95%cl.txt"))[0],
            "  year    nc     raw    2.5%   97.5%   30spl    2.5%   97.5%");
}

TEST(KalderPhases, InputEndingAtAnIntegerSettingStopsWithAFailure) {
  // The answers end at the question: it is asked once, and the run stops with a non-zero status
  // instead of taking a number nobody typed.
  BatchRun release("release_ended", "oakhill", e2e::oakhill_file(),
                   hand_checked({{20, "2 1"}, {21, "5"}, {22, "25"}, {23, "1"}}), "\ny\n");
  EXPECT_NE(release.status, 0);
  EXPECT_EQ(count_of(release.run.transcript(), " running mean window width (5-50)"), 1);

  const std::string data_path = std::string(DENDRO_SOURCE_DIR) + "/examples/ex1.txt";
  const std::string data = test_support::ScratchFolder::read(data_path);
  BatchRun spline("bootstrap_ended", "ex1", data, hand_checked({{12, "1 1 20 1"}, {16, "0 0 0"}}),
                  "\ny\n");
  EXPECT_NE(spline.status, 0);
  EXPECT_EQ(count_of(spline.run.transcript(), " enter the new spline smoothing in years"), 1);
}

TEST(KalderPhases, AGenuineZeroLowerLimitStandsAsZero) {
  // Eight series of 1901-1960; in 1930 seven of them have a zero ring and one 0.08 mm. About a
  // third of the resamples of that year hold zeros only, so its lower limit is 0: a limit, not a
  // year without limits. Arithmetic means, mean-line detrending, limits smoothed over 30 years.
  std::string data = "ZER    1 Hand-made widths with zero rings\n";
  for (int j = 1; j <= 8; ++j) {
    std::vector<int> widths;
    for (int year = 1901; year <= 1960; ++year) {
      widths.push_back(static_cast<int>(100.0 + 30.0 * std::sin(0.8 * year + j) + 5.0 * j));
    }
    widths[1930 - 1901] = j == 8 ? 8 : 0;
    data += test_support::tucson_rings("ZER0" + std::to_string(j) + "A", 1901, widths);
  }
  BatchRun b("zero_limit", "zeros", data, hand_checked({{12, "1 1 30 0"}, {16, "0 0 0"}}));
  ASSERT_EQ(b.status, 0) << b.run.transcript();
  for (const char* kind : {"raw", "std"}) {
    SCOPED_TRACE(kind);
    const std::vector<std::string> lines =
        lines_of(b.run.read(std::string("zeros_") + kind + "_95%cl.txt"));
    ASSERT_EQ(lines.size(), 61u);
    const std::string& row = lines[1930 - 1900];
    ASSERT_EQ(row.substr(0, 12), "  1930     8");
    const double chron = std::stod(row.substr(12, 8));
    EXPECT_GT(chron, 0.0) << row;
    EXPECT_EQ(row.substr(20, 8), "   0.000") << row;        // the lower limit
    EXPECT_GT(std::stod(row.substr(28, 8)), chron) << row;  // the upper limit
    // The limit splines pass through the year's limits, not through the chronology's spline.
    EXPECT_LT(std::stod(row.substr(44, 8)), std::stod(row.substr(36, 8))) << row;
  }
}

TEST(KalderPhases, AnArMethodAddsTheResidualAndKalChronologiesAfterTheStandardOne) {
  BatchRun b("ar_method", "oakhill", e2e::oakhill_file(), hand_checked({{9, "1 0 0"}}));
  EXPECT_EQ(b.status, 0) << b.run.transcript();
  // The raw and standard chronologies come first, as without AR modelling.
  const std::string crns = b.run.read("oakhill_crns.txt");
  const std::string before = expected_file("oakhill_crns.txt");
  EXPECT_EQ(crns.substr(0, before.size()), before);
  const std::string rest = crns.substr(before.size());
  EXPECT_NE(rest.find("  res\n"), std::string::npos);
  EXPECT_NE(rest.find("  kal\n"), std::string::npos);
  EXPECT_LT(rest.find("  res\n"), rest.find("  kal\n"));
  EXPECT_TRUE(b.run.exists("oakhill_detail.txt"));
}

}  // namespace
