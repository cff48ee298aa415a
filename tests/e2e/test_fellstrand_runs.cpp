// Whole runs of fellstrand through the engine: the result files after the last run, their
// agreement with one another, the raw-data names of curve option 0, and the power transformation
// of residual runs. Plots run on the null device; their menus take the default at the end of input.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fellstrand_data_sets.hpp"
#include "run_program.hpp"

namespace {

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Six series of 40 rings, 1901-1950, two years apart: the years 1909-1942 have a sample depth of
// 5 or 6.
std::string six_series() { return e2e::fellstrand_single_column(6, 40, 1901, 2); }

// The dialogue up to the engine: single-column layout, the index type answers, all series, radial
// growth left in, the curve option and defaults for every other setting.
std::string answers(const std::string& index_type, const std::string& curve_option) {
  return "site.txt\n3\n0\n" + index_type + "\n\n\n" + curve_option + "\n";
}

TEST(FellstrandRuns, ADefaultRunWritesTheThreeResultFiles) {
  e2e::Run run("fs_default");
  run.write("site.txt", six_series());
  ASSERT_EQ(run.run(DENDRO_FELLSTRAND_BIN, answers("r", "")), 0);
  EXPECT_NE(run.transcript().find("\n OKAY, LET US BEGIN:\n"), std::string::npos);
  EXPECT_NE(run.transcript().find("\n Normal termination of Fellstrand_Version 49d1_Mac\n\n"
                                  " Hit RETURN to Quit"),
            std::string::npos);
  EXPECT_NE(run.read("site_out_49d1_Mac.txt")
                .find("\n CONSTANT ADDED TO ALL MEASUREMENTS TO AID CONVERGENCE(?):       0.000\n"),
            std::string::npos);

  // Column file: the header and one row per year 1901-1950.
  const std::vector<std::string> col = lines_of(run.read("site_crns_col.txt"));
  ASSERT_EQ(col.size(), 51u);
  EXPECT_EQ(col[0],
            "  Year  SSize  StdCrn  SsfCrn  StdSig  SsfSig  StdSee  SsfSee  StdStb  SsfStb");
  int spectrum_years = 0;
  for (size_t r = 1; r < col.size(); ++r) {
    ASSERT_EQ(col[r].size(), 77u) << r;  // I6, I6, 1X, 8F8.3
    EXPECT_EQ(std::stoi(col[r].substr(0, 6)), 1900 + static_cast<int>(r));
    const int depth = std::stoi(col[r].substr(6, 6));
    if (depth >= 5) ++spectrum_years;
  }
  EXPECT_EQ(spectrum_years, 34);

  // Tucson file: four blocks in the order std, ssf, stdstb, ssfstb. The first line of the standard
  // chronology, labelled 1901, holds 1901-1909 in fields 2-10: each index x 1000 rounded, as the
  // column file shows it to three decimals.
  const std::string tucson = run.read("site_crns_tuc.txt");
  size_t at = 0;
  for (const char* tag : {"stdcrn", "ssfcrn", "stdstb", "ssfstb"}) {
    const size_t found = tucson.find(tag, at);
    ASSERT_NE(found, std::string::npos) << tag;
    at = found;
  }
  const std::vector<std::string> tuc = lines_of(tucson);
  ASSERT_GE(tuc.size(), 4u);
  const std::string& first = tuc[3];
  EXPECT_EQ(first.substr(0, 10), "site.t1901");
  for (int field = 2; field <= 10; ++field) {
    const int index = std::stoi(first.substr(10 + 7 * (field - 1), 4));
    const double column_value = std::stod(col[static_cast<size_t>(field - 1)].substr(13, 8));
    EXPECT_NEAR(index, column_value * 1000.0, 1.0) << field;
  }

  // Spectra file: M = 34 div 3 = 11 lags, frequencies k / 22 for k = 0..11.
  const std::vector<std::string> spectra = lines_of(run.read("site_spectra.txt"));
  ASSERT_EQ(spectra.size(), 13u);
  EXPECT_EQ(spectra[0], " FREQUENCY   POWER_STD_CRN   POWER_SSF_CRN");
  for (int k = 0; k <= 11; ++k) {
    const std::string& row = spectra[static_cast<size_t>(k + 1)];
    ASSERT_EQ(row.size(), 39u);  // F9.5, F14.5, F16.5
    EXPECT_NEAR(std::stod(row.substr(0, 9)), k / 22.0, 0.5e-5) << k;
  }
}

TEST(FellstrandRuns, ADataSetShorterThanTheRbarWindowSaysSoAndIsNotStabilised) {
  // Six series of 1901-1940: 40 years, fewer than the default window of 51.
  e2e::Run run("fs_no_window");
  run.write("site.txt", e2e::fellstrand_single_column(6, 40, 1901, 0));
  ASSERT_EQ(run.run(DENDRO_FELLSTRAND_BIN, answers("r", "")), 0);
  const std::string reason =
      "No running RBAR window was accepted: the data set's 40 years are fewer than the window's "
      "51.";
  const std::string consequence =
      "RBAR and EPS are not computed (no value in the RBAR file) and the chronology is not "
      "variance stabilized.";
  auto capitals = [](std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
  };
  const std::string& transcript = run.transcript();
  EXPECT_NE(transcript.find("\n " + reason + "\n " + consequence + "\n"), std::string::npos);
  const std::string summary = run.read("site_out_49d1_Mac.txt");
  EXPECT_NE(summary.find("\n " + capitals(reason) + "\n " + capitals(consequence) + "\n"),
            std::string::npos)
      << summary;
  // No spline stabilisation and no question about it.
  EXPECT_EQ(transcript.find("SPLINE VARIANCE STABILIZATION APPLIED"), std::string::npos);
  EXPECT_EQ(transcript.find("Happy with this spline stabilization?"), std::string::npos);
  // Both RBAR files: every year with the no-value code in its six columns.
  for (const char* name : {"site_Std_RBAR.txt", "site_Ssf_RBAR.txt"}) {
    const std::vector<std::string> rows = lines_of(run.read(name));
    ASSERT_EQ(rows.size(), 41u) << name;
    for (size_t r = 1; r < rows.size(); ++r) {
      EXPECT_EQ(rows[r], std::to_string(1900 + r).insert(0, 1, ' ') + "      6" +
                             "-999.000-999.000-999.000-999.000-999.000-999.000")
          << name;
    }
  }
}

TEST(FellstrandRuns, CurveOptionZeroNamesTheRawAndAdjustedChronologies) {
  e2e::Run run("fs_raw");
  run.write("site.txt", six_series());
  ASSERT_EQ(run.run(DENDRO_FELLSTRAND_BIN, answers("r", "0")), 0);
  EXPECT_EQ(lines_of(run.read("site_crns_col.txt"))[0],
            "  Year  SSize  RawCrn  AdjCrn  RawSig  AdjSig  RawSee  AdjSee  RawStb  AdjStb");
  EXPECT_EQ(lines_of(run.read("site_spectra.txt"))[0],
            " FREQUENCY   POWER_RAW_CRN   POWER_ADJ_CRN");
  const std::string tucson = run.read("site_crns_tuc.txt");
  for (const char* tag : {"rawcrn", "adjcrn", "rawstb", "adjstb"}) {
    EXPECT_NE(tucson.find(tag), std::string::npos) << tag;
  }
  EXPECT_NE(run.read("site_out_49d1_Mac.txt").find(" NO DETRENDING (MEAN OF RAW DATA):  OPT    0"),
            std::string::npos);
}

TEST(FellstrandRuns, PowerTransformedResidualRunsReportTheMeanPower) {
  e2e::Run run("fs_power");
  run.write("site.txt", six_series());
  ASSERT_EQ(run.run(DENDRO_FELLSTRAND_BIN, answers("s\nt", "")), 0);
  const std::string summary = run.read("site_out_49d1_Mac.txt");
  const size_t applied =
      summary.find("\n THE SERIES HAVE HAD ADAPTIVE POWER TRANSFORMATIONS APPLIED\n");
  const size_t constant = summary.find("CONSTANT ADDED TO ALL MEASUREMENTS");
  const size_t power = summary.find(" THE MEAN ADAPTIVE POWER TRANSFORM POWER APPLIED IS: ");
  ASSERT_NE(applied, std::string::npos);
  ASSERT_NE(constant, std::string::npos);
  ASSERT_NE(power, std::string::npos);
  EXPECT_LT(applied, constant);
  EXPECT_LT(constant, power);
  // The power is an F8.3 from column 63, between 0 and 1.
  const std::string line = summary.substr(power, summary.find('\n', power) - power);
  ASSERT_EQ(line.size(), 70u);
  const double mean_power = std::stod(line.substr(62, 8));
  EXPECT_GE(mean_power, 0.0);
  EXPECT_LE(mean_power, 1.0);
  EXPECT_TRUE(run.exists("site_crns_col.txt"));
}

TEST(FellstrandRuns, RetriesAddTheNextConstantUntilTheEngineIsDone) {
  // On this data set straight lines (curve option 3) give convergence traces that rise again:
  // the engine asks for four retries and converges with the constant 0.4.
  e2e::Run run("fs_retry");
  run.write("site.txt", e2e::fellstrand_noisy_single_column(8, 80, 8, 0.3, 60.0, 1));
  ASSERT_EQ(run.run(DENDRO_FELLSTRAND_BIN, answers("r", "3")), 0);
  const std::string summary = run.read("site_out_49d1_Mac.txt");
  const std::string text = "CONSTANT ADDED TO ALL MEASUREMENTS TO AID CONVERGENCE(?): ";
  const std::vector<std::string> lines = lines_of(summary);
  std::vector<std::string> constants;
  for (size_t k = 0; k < lines.size(); ++k) {
    if (lines[k].find(text) == std::string::npos) continue;
    constants.push_back(lines[k].substr(62));
    // Only the first run's line follows a blank line; a retry's follows the engine's warning.
    EXPECT_EQ(lines[k - 1].empty(), constants.size() == 1) << lines[k];
  }
  EXPECT_EQ(constants,
            (std::vector<std::string>{"   0.000", "   0.100", "   0.200", "   0.300", "   0.400"}));
  // "OKAY, LET US BEGIN:" opens the first run only.
  const std::string& transcript = run.transcript();
  const size_t begin = transcript.find(" OKAY, LET US BEGIN:");
  ASSERT_NE(begin, std::string::npos);
  EXPECT_EQ(transcript.find(" OKAY, LET US BEGIN:", begin + 1), std::string::npos);
  EXPECT_NE(transcript.find(" Normal termination of Fellstrand_Version 49d1_Mac"),
            std::string::npos);
  EXPECT_EQ(lines_of(run.read("site_crns_col.txt")).size(), 1u + 80u + 7u * 8u);
}

TEST(FellstrandRuns, RetriesOfCurveOptionZeroKeepTheRawAndAdjustedNames) {
  // Curve option 0 with a tiny threshold of the user's own and the original criteria: the traces
  // of this data set rise again and the engine asks for retries. Every retry repeats option 0, so
  // the result files keep the RAW/ADJ names.
  e2e::Run run("fs_raw_retry");
  run.write("site.txt", e2e::fellstrand_noisy_single_column(8, 80, 8, 0.5, 30.0, 2));
  ASSERT_EQ(run.run(DENDRO_FELLSTRAND_BIN, answers("r", "0") + "\n\n\n3\n0.00000001\nn\n"), 0);
  const std::string summary = run.read("site_out_49d1_Mac.txt");
  const size_t retry = summary.find("CONVERGENCE(?):       0.100");
  ASSERT_NE(retry, std::string::npos) << "the data set no longer leads to a retry";
  EXPECT_EQ(lines_of(run.read("site_crns_col.txt"))[0],
            "  Year  SSize  RawCrn  AdjCrn  RawSig  AdjSig  RawSee  AdjSee  RawStb  AdjStb");
  EXPECT_EQ(lines_of(run.read("site_spectra.txt"))[0],
            " FREQUENCY   POWER_RAW_CRN   POWER_ADJ_CRN");
  const std::string tucson = run.read("site_crns_tuc.txt");
  for (const char* tag : {"rawcrn", "adjcrn", "rawstb", "adjstb"}) {
    EXPECT_NE(tucson.find(tag), std::string::npos) << tag;
  }
  EXPECT_EQ(tucson.find("stdcrn"), std::string::npos);
}

TEST(FellstrandRuns, ADifferentRegionalCurveRunsAgainAfterTheRcsMenu) {
  // Regional curve (-2) with every default; the first attempt's two figure menus, then "T" at the
  // engine's question for a different regional-curve detrending, and option 1 at the menu. The
  // second attempt's question takes its default (no) at the end of input.
  e2e::Run run("fs_rcs");
  run.write("site.txt", e2e::fellstrand_noisy_single_column(8, 80, 8, 0.3, 60.0, 1));
  ASSERT_EQ(run.run(DENDRO_FELLSTRAND_BIN, answers("r", "-2") + std::string(9, '\n') + "T\n1\n"),
            0);
  const std::string& transcript = run.transcript();
  const size_t menu = transcript.find(" Select RCS curve fit options:");
  ASSERT_NE(menu, std::string::npos);
  EXPECT_EQ(transcript.find(" Select RCS curve fit options:", menu + 1), std::string::npos);
  const size_t second = transcript.find(" OKAY, LET US BEGIN:", menu);
  EXPECT_NE(second, std::string::npos) << "a new run starts right after the menu";
  EXPECT_NE(transcript.find(" Different RCS detrending?", second), std::string::npos);
  EXPECT_NE(transcript.find(" Normal termination of Fellstrand_Version 49d1_Mac"),
            std::string::npos);
  // The settings lines are written once; each run reports its constant.
  const std::string summary = run.read("site_out_49d1_Mac.txt");
  const std::vector<std::string> lines = lines_of(summary);
  int curve_lines = 0;
  int constant_lines = 0;
  for (const std::string& line : lines) {
    if (line == " CURVE FIT OPTION:") ++curve_lines;
    if (line.find("CONSTANT ADDED TO ALL MEASUREMENTS") != std::string::npos) ++constant_lines;
  }
  EXPECT_EQ(curve_lines, 1);
  EXPECT_EQ(constant_lines, 2);
  EXPECT_NE(summary.find(" REGIONAL CURVE STANDARDIZATION (RCS):  OPT   -2\n"), std::string::npos);
  EXPECT_TRUE(run.exists("site_crns_col.txt"));
}

TEST(FellstrandRuns, LeavingTheRegionalCurveAtTheRcsMenuEndsAfterTheNextRun) {
  // A regional-curve run, "T" at the engine's question for a different regional-curve
  // detrending, "x" at the RCS menu to start over, and option 8 at the general menu: the run with
  // the age-dependent spline is the last one and the result files follow.
  e2e::Run run("fs_rcs_leave");
  run.write("site.txt", e2e::fellstrand_noisy_single_column(8, 80, 8, 0.3, 60.0, 1));
  ASSERT_EQ(run.run(DENDRO_FELLSTRAND_BIN, answers("r", "-2") + std::string(9, '\n') + "T\nx\n8\n"),
            0);
  const std::string& transcript = run.transcript();
  const size_t menu = transcript.find(" Select RCS curve fit options:");
  ASSERT_NE(menu, std::string::npos);
  EXPECT_EQ(transcript.find(" Select RCS curve fit options:", menu + 1), std::string::npos);
  EXPECT_NE(transcript.find(" Normal termination of Fellstrand_Version 49d1_Mac"),
            std::string::npos);
  EXPECT_TRUE(run.exists("site_crns_col.txt"));
  // The dialogue ran twice: once for the regional curve, once for the spline.
  const std::string summary = run.read("site_out_49d1_Mac.txt");
  EXPECT_NE(summary.find(" AGE-DEPENDENT SPLINE SMOOTHING AND START:  OPT    8   50"),
            std::string::npos);
  int constant_lines = 0;
  for (const std::string& line : lines_of(summary)) {
    if (line.find("CONSTANT ADDED TO ALL MEASUREMENTS") != std::string::npos) ++constant_lines;
  }
  EXPECT_EQ(constant_lines, 2);
}

// Single-column series: each (identifier, first year, values).
struct Series {
  const char* id;
  int first_year;
  std::vector<double> values;
};
std::string single_column(const std::vector<Series>& set) {
  std::ostringstream out;
  out.setf(std::ios::fixed);
  out.precision(3);
  for (const Series& s : set) {
    out << s.id << "\n" << s.first_year << "\n";
    for (double v : s.values) out << v << "\n";
  }
  return out.str();
}
// n ring widths that fall with the ring number and carry a swing shared by every series.
std::vector<double> widths(int first_year, int n, int seed) {
  std::vector<double> v;
  for (int k = 1; k <= n; ++k) {
    const int year = first_year + k - 1;
    v.push_back((1.5 * std::exp(-0.02 * k) + 0.5) * (1.0 + 0.2 * std::sin(0.7 * year)) *
                (1.0 + 0.03 * std::cos(1.9 * (k + seed))));
  }
  return v;
}

TEST(FellstrandRuns, YearsThatNoSeriesCoversAreNamedBeforeTheSettings) {
  // Four series 1801-1860 and four 1870-1929: no series covers 1861-1869. The driver names these
  // years after the selection and shows the selection menu again; keeping the series from 1870
  // on leaves a data set without such years, and the run ends normally. Keeping every series
  // again stops the run with a message instead.
  std::vector<Series> set;
  const char* ids[] = {"A1", "A2", "A3", "A4", "B1", "B2", "B3", "B4"};
  for (int s = 0; s < 8; ++s) {
    const int first = s < 4 ? 1801 : 1870;
    set.push_back({ids[s], first, widths(first, 60, s)});
  }
  const std::string gap = " No series covers the years 1861-1869 of the data set.";
  {
    e2e::Run run("fs_gap_selected");
    run.write("site.txt", single_column(set));
    ASSERT_EQ(run.run(DENDRO_FELLSTRAND_BIN, "site.txt\n3\n0\nr\n\n4\n1870\n"), 0);
    const std::string& transcript = run.transcript();
    const size_t named = transcript.find(gap);
    ASSERT_NE(named, std::string::npos);
    EXPECT_NE(transcript.find(" Series processing options (/ to exit):", named), std::string::npos);
    EXPECT_EQ(transcript.find(gap, named + 1), std::string::npos);
    EXPECT_LT(named, transcript.find(" General Curve fit options:"));
    EXPECT_NE(transcript.find(" Normal termination of Fellstrand_Version 49d1_Mac"),
              std::string::npos);
    EXPECT_EQ(lines_of(run.read("site_crns_col.txt")).size(), 1u + 60u);
  }
  {
    e2e::Run run("fs_gap_kept");
    run.write("site.txt", single_column(set));
    EXPECT_NE(run.run(DENDRO_FELLSTRAND_BIN, "site.txt\n3\n0\nr\n"), 0);
    const std::string& transcript = run.transcript();
    EXPECT_NE(transcript.find(gap), std::string::npos);
    EXPECT_NE(transcript.find(" *** fellstrand: no chronology can be built for the years "
                              "1861-1869: no series covers them ***"),
              std::string::npos);
    EXPECT_EQ(transcript.find(" General Curve fit options:"), std::string::npos);
    EXPECT_EQ(transcript.find("biwgt"), std::string::npos);
    EXPECT_NE(run.read("site_out_49d1_Mac.txt").find(" NO SERIES COVERS THE YEARS 1861-1869"),
              std::string::npos);
  }
}

TEST(FellstrandRuns, AChoiceAtTheSelectionMenuShownAgainStartsFromTheSetAsRead) {
  // The first choice leaves a set without a year covered by two series (only SAA12B starts by
  // 1663; only SAA12B covers 1662-2000), so the menu is shown again. The next choice is made on
  // the data set as read: its censored data file, its summary line and every result file are
  // those of a run that made that choice first, and "1" there keeps every series as read.
  const std::string example = test_support::ScratchFolder::read(
      std::filesystem::path(DENDRO_SOURCE_DIR) / "examples" / "ex1.txt");
  struct Case {
    const char* name;
    const char* first;   // the choice that leaves too few series
    const char* second;  // the choice made when the menu is shown again
    const char* file;    // its censored data file ("" for none)
    const char* summary_line;
  };
  const Case cases[] = {
      {"start_year", "3\n1663\n", "3\n1900\n", "ex1_mxsy=1900.txt",
       " DATA ARE CENSORED BY MAXIMUM START YEAR:  1900"},
      {"as_read", "3\n1663\n", "1\n", "", ""},
      {"truncation", "7\n1662\n2000\n", "6\n1950\n", "ex1_truna=1950.txt",
       " DATA ARE TRUNCATED AFTER MAXIMUM END YEAR:  1950"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    e2e::Run direct(std::string("fs_reselect_direct_") + c.name);
    direct.write("ex1.txt", example);
    ASSERT_EQ(direct.run(DENDRO_FELLSTRAND_BIN, std::string("ex1.txt\n1\nr\n") + c.second), 0);
    e2e::Run again(std::string("fs_reselect_") + c.name);
    again.write("ex1.txt", example);
    ASSERT_EQ(again.run(DENDRO_FELLSTRAND_BIN, std::string("ex1.txt\n1\nr\n") + c.first + c.second),
              0);
    EXPECT_NE(again.transcript().find(" Series processing options (/ to exit):",
                                      again.transcript().find(" no year is covered by two")),
              std::string::npos);
    const std::string summary = again.read("ex1_out_49d1_Mac.txt");
    const size_t after_first = summary.find(" NO YEAR IS COVERED BY TWO OR MORE SERIES");
    ASSERT_NE(after_first, std::string::npos);
    if (*c.file != '\0') {
      const std::string saved = again.read(c.file);
      EXPECT_EQ(saved, direct.read(c.file));
      std::set<std::string> ids;
      for (const std::string& line : lines_of(saved)) {
        if (line.size() > 8 && line.compare(0, 3, "SAA") == 0 && line[3] != ' ')
          ids.insert(line.substr(0, 8));
      }
      EXPECT_EQ(ids.size(), 30u);
      EXPECT_NE(summary.find(c.summary_line, after_first), std::string::npos);
    }
    // The censored set's report follows a censoring or truncation only.
    EXPECT_EQ(summary.find(" CENSORED DATA SET", after_first) != std::string::npos,
              *c.file != '\0');
    for (const char* name : {"ex1_crns_col.txt", "ex1_crns_tuc.txt", "ex1_spectra.txt"}) {
      EXPECT_EQ(again.read(name), direct.read(name)) << name;
    }
  }
}

TEST(FellstrandRuns, AChoiceRefusedAtTheSelectionMenuLeavesNoTrace) {
  // Each first choice leaves SAA12B alone (the only series of 337 rings or more, and the only one
  // covering 1662-2000), so the menu is shown again and 300 rings or more is chosen. The refused
  // choice writes no censored data file (an earlier run's file of its name stays as it was), is
  // not announced and leaves no summary line of its rule; from the choice that is run on, the
  // transcript, the summary and the censored data file are those of a run that chose it first.
  const std::string example = test_support::ScratchFolder::read(
      std::filesystem::path(DENDRO_SOURCE_DIR) / "examples" / "ex1.txt");
  const std::string run_choice = "2\n300\n";
  const std::string run_line = " DATA ARE CENSORED BY MINIMUM SEGMENT LENGTH:   300\n";
  const std::string announced = " File for censored data created: ex1_mnsl=300.txt";
  e2e::Run direct("fs_refused_direct");
  direct.write("ex1.txt", example);
  ASSERT_EQ(direct.run(DENDRO_FELLSTRAND_BIN, "ex1.txt\n1\nr\n" + run_choice), 0);
  const std::string direct_summary = direct.read("ex1_out_49d1_Mac.txt");
  const std::string& direct_transcript = direct.transcript();
  ASSERT_NE(direct_summary.find(run_line), std::string::npos);
  ASSERT_NE(direct_transcript.find(announced), std::string::npos);

  struct Case {
    const char* refused;  // answers of the choice that leaves one series
    const char* file;     // the censored data file it would name
    const char* rule;     // its summary line's rule and values
  };
  const Case cases[] = {
      {"2\n337\n", "ex1_mnsl=337.txt", "MINIMUM SEGMENT LENGTH:   337"},
      {"7\n1662\n2000\n", "ex1_comm=1662-2000.txt", "COMMON START AND END YEARS:  1662  2000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    e2e::Run again(std::string("fs_refused_") + c.refused[0]);
    again.write("ex1.txt", example);
    again.write(c.file, "an earlier run's file\n");
    ASSERT_EQ(
        again.run(DENDRO_FELLSTRAND_BIN, "ex1.txt\n1\nr\n" + std::string(c.refused) + run_choice),
        0);
    const std::string& transcript = again.transcript();
    const std::string summary = again.read("ex1_out_49d1_Mac.txt");
    EXPECT_NE(transcript.find(" no year is covered by two or more series"), std::string::npos);
    EXPECT_EQ(again.read(c.file), "an earlier run's file\n");
    EXPECT_EQ(transcript.find(std::string("created: ") + c.file), std::string::npos);
    EXPECT_EQ(summary.find(c.rule), std::string::npos) << summary;
    EXPECT_EQ(again.read("ex1_mnsl=300.txt"), direct.read("ex1_mnsl=300.txt"));
    const size_t line_at = summary.find(run_line);
    ASSERT_NE(line_at, std::string::npos);
    EXPECT_EQ(summary.substr(line_at), direct_summary.substr(direct_summary.find(run_line)));
    const size_t announced_at = transcript.find(announced);
    ASSERT_NE(announced_at, std::string::npos);
    EXPECT_EQ(transcript.substr(announced_at),
              direct_transcript.substr(direct_transcript.find(announced)));
  }
}

TEST(FellstrandRuns, ACensoredDataFileAtTheDataFilesPlaceIsNotWrittenAndTheRunGoesOn) {
  // The series of 100 rings or more are kept. Without a link the censored set is saved in
  // ex1_mnsl=100.txt; where that name is a link to the data file, saving it would replace the
  // data with the censored set: nothing is written there, the console and the summary file say
  // why, and the run goes on with the censored set as the run that saved it did, ending with a
  // failure's status.
  const std::string example = test_support::ScratchFolder::read(
      std::filesystem::path(DENDRO_SOURCE_DIR) / "examples" / "ex1.txt");
  const std::string answers = "ex1.txt\n1\nr\n2\n100\n";
  const std::string censored = "ex1_mnsl=100.txt";
  const std::string rule_line = " DATA ARE CENSORED BY MINIMUM SEGMENT LENGTH:   100\n";
  e2e::Run direct("fs_censored_written");
  direct.write("ex1.txt", example);
  ASSERT_EQ(direct.run(DENDRO_FELLSTRAND_BIN, answers), 0);
  EXPECT_NE(direct.transcript().find("\n File for censored data created: " + censored),
            std::string::npos);
  const std::vector<std::string> saved = lines_of(direct.read(censored));
  ASSERT_GT(saved.size(), 3u);
  EXPECT_EQ(saved[0].substr(84, 4), "MNSL");

  // The name a link to the data file (symbolic or hard), or to a result the run writes later,
  // which would then replace the censored set without a word.
  struct Case {
    const char* label;
    const char* target;
    bool symbolic;
    const char* what;
  } cases[] = {
      {"symbolic", "ex1.txt", true, "the data file"},
      {"hard", "ex1.txt", false, "the data file"},
      {"result", "ex1_crns_col.txt", true, "the column chronology file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    e2e::Run run(std::string("fs_censored_over_") + c.label);
    run.write("ex1.txt", example);
    if (c.symbolic) {
      std::filesystem::create_symlink(c.target, run.path() / censored);
    } else {
      std::filesystem::create_hard_link(run.path() / c.target, run.path() / censored);
    }
    // A file of the run not written: said on the console and in the summary file, and the status
    // is a failure's.
    EXPECT_EQ(run.run(DENDRO_FELLSTRAND_BIN, answers), 1);
    const std::string& transcript = run.transcript();
    EXPECT_TRUE(run.read("ex1.txt") == example) << "the data file was changed";
    const std::string not_written = " The censored data file " + censored +
                                    " is not written: it is " + c.what + " of this run.\n";
    EXPECT_NE(transcript.find("\n\n" + not_written), std::string::npos) << transcript;
    EXPECT_NE(run.read("ex1_out_49d1_Mac.txt").find(rule_line + not_written), std::string::npos);
    EXPECT_EQ(transcript.find("File for censored data created"), std::string::npos);
    EXPECT_NE(transcript.find(" Normal termination of Fellstrand_Version 49d1_Mac"),
              std::string::npos);
    EXPECT_NE(run.read("ex1_out_49d1_Mac.txt").find(rule_line), std::string::npos);
    for (const char* name : {"ex1_crns_col.txt", "ex1_crns_tuc.txt", "ex1_spectra.txt"}) {
      EXPECT_TRUE(run.read(name) == direct.read(name)) << name << " differs";
    }
    EXPECT_EQ(run.files(), direct.files());
  }
}

TEST(FellstrandRuns, AReadAfterAFailedReadKeepsNoneOfItsHeaderLines) {
  // The single-column file read first in the Tucson layout fails; read again in its own layout,
  // its chronology files are those of a run that read it so at once, with no header lines of the
  // failed read.
  e2e::Run direct("fs_reread_direct");
  direct.write("site.txt", six_series());
  ASSERT_EQ(direct.run(DENDRO_FELLSTRAND_BIN, answers("r", "")), 0);
  e2e::Run again("fs_reread");
  again.write("site.txt", six_series());
  ASSERT_EQ(again.run(DENDRO_FELLSTRAND_BIN, "site.txt\n1\nt\n" + answers("r", "")), 0);
  EXPECT_EQ(again.read("site_crns_tuc.txt"), direct.read("site_crns_tuc.txt"));
  EXPECT_EQ(again.read("site_crns_col.txt"), direct.read("site_crns_col.txt"));
}

TEST(FellstrandRuns, ASeriesOfZeroRingsIsLeftOutOfRatioAndResidualRuns) {
  // Six ordinary series and T07 of 40 zero rings: a ratio run cannot divide by its mean of 0, and
  // in a residual run its indices of 0 would lower the chronology in every year it covers. The
  // series is named and left out of both; the chronologies are those of the six series alone.
  std::string data = six_series() + "T07\n1905\n";
  for (int k = 0; k < 40; ++k) data += "0.000\n";
  for (const char* index_type : {"r", "s\nf"}) {
    SCOPED_TRACE(index_type);
    e2e::Run without("fs_zero_series_without");
    without.write("site.txt", six_series());
    ASSERT_EQ(without.run(DENDRO_FELLSTRAND_BIN, answers(index_type, "")), 0);
    e2e::Run run("fs_zero_series");
    run.write("site.txt", data);
    ASSERT_EQ(run.run(DENDRO_FELLSTRAND_BIN, answers(index_type, "")), 0);
    const std::string message =
        " Series T07 has only zero rings (mean 0): it is left out of the run.";
    EXPECT_NE(run.transcript().find(message), std::string::npos);
    const std::string summary = run.read("site_out_49d1_Mac.txt");
    EXPECT_NE(summary.find(" SERIES T07 HAS ONLY ZERO RINGS (MEAN 0): IT IS LEFT OUT OF THE RUN."),
              std::string::npos);
    const std::string col = run.read("site_crns_col.txt");
    ASSERT_EQ(lines_of(col).size(), 51u);
    EXPECT_EQ(col.find("nan"), std::string::npos);
    EXPECT_EQ(col.find("*"), std::string::npos);
    // Six series remain in every year 1909-1942 (at most six ever).
    for (const std::string& line : lines_of(col)) {
      if (line.rfind("  Year", 0) == 0) continue;
      EXPECT_LE(std::stoi(line.substr(6, 6)), 6) << line;
    }
    EXPECT_EQ(col, without.read("site_crns_col.txt"));
  }
}

TEST(FellstrandRuns, AChronologyWithoutSpreadIsLeftUnscaledAndTheResultFilesAreWritten) {
  // Four series of 60 equal rings and the mean line: every chronology is flat, and the final
  // scaling of the stabilised chronologies has no spread to divide by. The run says so and
  // writes its result files.
  std::vector<Series> set;
  for (const char* id : {"C1", "C2", "C3", "C4"})
    set.push_back({id, 1801, std::vector<double>(60, 1.0)});
  e2e::Run run("fs_no_spread");
  run.write("site.txt", single_column(set));
  ASSERT_EQ(run.run(DENDRO_FELLSTRAND_BIN, answers("r", "6")), 0);
  const std::string summary = run.read("site_out_49d1_Mac.txt");
  for (const char* what : {"STABILISED STANDARD", "STABILISED SIGNAL-FREE"}) {
    EXPECT_NE(summary.find(std::string(" WARNING: THE ") + what +
                           " CHRONOLOGY HAS NO SPREAD OVER THE COMPARISON YEARS; IT IS LEFT "
                           "UNSCALED."),
              std::string::npos)
        << what;
  }
  const std::vector<std::string> col = lines_of(run.read("site_crns_col.txt"));
  ASSERT_EQ(col.size(), 61u);
  EXPECT_EQ(col[1].substr(12), "    1.000   1.000   0.000   0.000   0.000   0.000   1.000   1.000");
  EXPECT_TRUE(run.exists("site_crns_tuc.txt"));
  EXPECT_NE(run.transcript().find(" Normal termination of Fellstrand_Version 49d1_Mac"),
            std::string::npos);
}

TEST(FellstrandRuns, SlashAtTheRcsMenuKeepsTheRegionalCurve) {
  // "T" at the engine's question, then "/" at the RCS menu: the code stays -2 (its stiffness
  // question takes the default) and the next run fits the age-dependent spline again, not a
  // spline of period 0 as a raw-data run.
  e2e::Run run("fs_rcs_slash");
  run.write("site.txt", e2e::fellstrand_noisy_single_column(8, 80, 8, 0.3, 60.0, 1));
  ASSERT_EQ(run.run(DENDRO_FELLSTRAND_BIN, answers("r", "-2") + std::string(9, '\n') + "T\n/\n"),
            0);
  const std::string& transcript = run.transcript();
  const size_t menu = transcript.find(" Select RCS curve fit options:");
  ASSERT_NE(menu, std::string::npos);
  EXPECT_NE(transcript.find(" For using the age-dependent spline with RCS", menu),
            std::string::npos);
  EXPECT_EQ(transcript.find("asterisks"), std::string::npos);
  EXPECT_TRUE(run.exists("site_Std_RBAR.txt"));
  EXPECT_FALSE(run.exists("site_Raw_RBAR.txt"));
}

// The input ends right after a refused answer: the next question asked (the one refused, or the
// menu the dialogue goes back to, after a pause or not) ends the run without a result where its
// default would drop what the user asked for. The refusal is said once. The data set: eight
// series of 80 rings starting 1801, 1809, ..., 1857. Pith offset files: one not found, one
// holding fewer and one more offsets than the series.
TEST(FellstrandRuns, EndOfInputAfterARefusedAnswerStops) {
  struct Case {
    std::string what;
    std::string offsets;  // the text of p.txt; none for ""
    std::string answers;  // after the index type
    std::string said;
  };
  const std::string four = "   5\n   5\n   5\n   5\n";
  const std::string pith = "\n\n-2\n\nt\n";  // all series, radial growth in, RCS, a pith file
  const std::vector<Case> cases = {
      {"a pith offset file not found", "", pith + "none.txt\n", "< not found"},
      {"a short pith offset file", "   5\n   5\n", pith + "p.txt\n1\n0\n",
       "\n 2 pith offsets in p.txt: series 3 to 8 of the data file have none.\n"},
      {"an empty line slipped in among the pith offsets", four + "\n" + four,
       pith + "p.txt\n1\n0\n", "\n 9 pith offsets in p.txt for the 8 series of the data file.\n"},
      {"a selection by first year that no series starts on or before", "", "3\n1800\n",
       "*** Warning: No series were found that start ON or BEFORE  1800\n"},
      {"a selection by first year that no series starts on or after", "", "4\n1858\n",
       "*** Warning: No series were found that start ON or AFTER  1858\n"},
      {"a selection by a length that no series has", "", "2\n81\n",
       "*** Warning: No series were found with a segment length of    81\n"},
      {"a selection that leaves one series", "", "3\n1801\n", " After the selection"},
      {"a radial-growth answer refused", "", "\n5\n", "\n Zero or One, FOOL!\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    e2e::Run run("fs_refused_end");
    run.write("site.txt", e2e::fellstrand_noisy_single_column(8, 80, 8, 0.3, 60.0, 1));
    if (!c.offsets.empty()) run.write("p.txt", c.offsets);
    EXPECT_EQ(run.run(DENDRO_FELLSTRAND_BIN, "site.txt\n3\n0\nr\n" + c.answers), 1);
    const std::string& transcript = run.transcript();
    const size_t said = transcript.find(c.said);
    ASSERT_NE(said, std::string::npos) << transcript;
    EXPECT_EQ(transcript.rfind(c.said), said) << "said once";
    EXPECT_NE(transcript.find("==> \n *** input ended without an admissible answer ***\n", said),
              std::string::npos)
        << transcript;
    EXPECT_FALSE(run.exists("site_crns_col.txt"));
    EXPECT_FALSE(run.exists("site_crns_tuc.txt"));
  }
}

}  // namespace

// A major tick spacing typed at the first plot's menu that PLplot would end the process for: the
// plot is drawn with the library's own spacing and says so, and the run goes on to its last files.
TEST(FellstrandRuns, ATickSpacingTooSmallForItsAxisDoesNotEndTheRun) {
  e2e::Run run("fs_tiny_tick");
  run.copy_in(std::filesystem::path(DENDRO_SOURCE_DIR) / "examples" / "ex1.txt", "ex1.txt");
  ASSERT_EQ(run.run(DENDRO_FELLSTRAND_BIN,
                    "ex1.txt\n1\nr\n" + std::string(10, '\n') + "10\n0.0000001\n0\n"),
            0);
  EXPECT_EQ(run.errors().find("PLPLOT ERROR"), std::string::npos);
  EXPECT_NE(
      run.transcript().find("\n             tick spacing 1e-07 is too small for the y axis from "),
      std::string::npos);
  EXPECT_NE(run.transcript().find("\n Normal termination of Fellstrand_Version 49d1_Mac\n"),
            std::string::npos);
  EXPECT_NE(run.read("ex1_spectra.txt").find(" FREQUENCY   POWER_STD_CRN   POWER_SSF_CRN\n"),
            std::string::npos);
}
