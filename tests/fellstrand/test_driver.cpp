// The start-up stretches of the main routine: output file names, the window settings, the
// negative-value check, the index-type question and the series length report.
#include <string>

#include "driver_test_support.hpp"
#include "fellstrand/driver.hpp"

namespace {

using fellstrand_driver_test::DriverTest;

// The prefix length counts from the start of the path up to the first dot of the file's own name.
// For example, "../data/nm046.rwl" gives 13, and the dot in "v1.2" is skipped. Without a dot the
// whole name counts. Blanks are dropped from the file's own name in the summary name but kept in
// the folder part.
TEST(OutputNames, PrefixSummaryFileAndChronologyTitle) {
  struct Case {
    const char* data_file;
    int prefix_length;
    const char* summary;
    const char* title;  // the identifier of the Tucson chronology file's lines
  };
  const Case cases[] = {
      {"site.rwl", 4, "site_out_49d1_Mac.txt", "site.r"},
      {"a b.txt", 3, "ab_out_49d1_Mac.txt", "a b.tx"},
      {"site", 4, "site_out_49d1_Mac.txt", "site  "},
      {".rwl", 0, "_out_49d1_Mac.txt", ".rwl  "},
      {"a.b.rwl", 1, "a_out_49d1_Mac.txt", "a.b.rw"},
      // A path: the prefix is cut in the file's own name, so the files go beside the data file.
      {"../data/nm046.rwl", 13, "../data/nm046_out_49d1_Mac.txt", "nm046."},
      {"./nm046.rwl", 7, "./nm046_out_49d1_Mac.txt", "nm046."},
      {"/srv/v1.2/site.rwl", 14, "/srv/v1.2/site_out_49d1_Mac.txt", "site.r"},
      {"data/site", 9, "data/site_out_49d1_Mac.txt", "site  "},
      {"data/.rwl", 5, "data/_out_49d1_Mac.txt", ".rwl  "},
      {"ex1.txt", 3, "ex1_out_49d1_Mac.txt", "ex1.tx"},
      {"sub/ex1.txt", 7, "sub/ex1_out_49d1_Mac.txt", "ex1.tx"},
      // Blanks leave the summary file's own name only: the folder is the one the data is in.
      {"my data/ex1.txt", 11, "my data/ex1_out_49d1_Mac.txt", "ex1.tx"},
      {"my data/a b.txt", 11, "my data/ab_out_49d1_Mac.txt", "a b.tx"},
  };
  for (const Case& c : cases) {
    runtime::Text<50> name(c.data_file);
    EXPECT_EQ(fellstrand::prefix_length_of(name), c.prefix_length) << c.data_file;
    EXPECT_EQ(fellstrand::summary_file_name(name, "49d1_Mac"), c.summary) << c.data_file;
    // The title is the first six characters of the file's own name, blank-padded. The test appends
    // two blanks to the expected title, matching the eight-character text returned.
    EXPECT_EQ(fellstrand::chronology_title(name).str(), std::string(c.title) + "  ") << c.data_file;
  }
}

// Each value the console window reads from these routines is pinned here, so changing any one
// fails the test.
TEST(WindowSettings, TheValuesTheConsoleWindowAsksFor) {
  EXPECT_EQ(fellstrand::AWE_getStackSize(), 33554432L);
  EXPECT_EQ(fellstrand::AWE_getMdiMode(), 0);
  EXPECT_EQ(fellstrand::AWE_getShowMaximized(), 0);
  EXPECT_EQ(fellstrand::AWE_promptSaveOnExit(), 1);
  EXPECT_EQ(fellstrand::AWE_getMainWindowWidth(), 800);
  EXPECT_EQ(fellstrand::AWE_getMainWindowHeight(), 800);
  EXPECT_EQ(fellstrand::AWE_getMdiTextWindowWidth(), 600);
  EXPECT_EQ(fellstrand::AWE_getMdiTextWindowHeight(), 600);
  EXPECT_EQ(fellstrand::AWE_defaultFontSize(), 14);
  // The buffer is filled with x's first, so the check shows that the routine writes all twelve
  // characters and pads "Monaco" with blanks.
  runtime::Text<12> family("xxxxxxxxxxxx");
  fellstrand::AWE_defaultFontFamily(family);
  EXPECT_EQ(family.str(), "Monaco      ");
  EXPECT_EQ(fellstrand::AWE_autoSave(), 1);
  EXPECT_EQ(fellstrand::AWE_closeOnProgramFinish(), 0);
  EXPECT_EQ(fellstrand::AWE_showDefaultOutputWindow(), 1);
}

class StartUp : public DriverTest {
 protected:
  fellstrand::RunStorage run_;
};

// A has one negative value (-999 in row 2) and C has two, for three in all. B has none and gets no
// line.
TEST_F(StartUp, NegativeValuesStopTheRun) {
  load(
      run_,
      {{"A", 1900, {1.0f, -999.0f, 2.0f}}, {"B", 1900, {1.0f, 2.0f}}, {"C", 1901, {-1.0f, -2.0f}}});
  // The single empty answer is read by the final "Hit RETURN to Quit" prompt before the run stops
  // with status 1.
  answers("\n");
  const runtime::StopRequest stop = expect_stop([&] { fellstrand::check_negative_values(run_); });
  EXPECT_EQ(stop.status, 1);
  const std::string expected =
      "\n"
      " Regardless of the warning, test for missing data flags:\n"
      " Series A        has   1 missing (negative) values\n"
      " Series C        has   2 missing (negative) values\n"
      "\n"
      " Missing (negative) values encountered:         3\n"
      " Run the data set through KALDER to fill the gaps and save the data.\n"
      " Abnormal termination of Fellstrand_Version 49d1_Mac\n"
      "\n"
      " Hit RETURN to Quit";
  EXPECT_EQ(console(), expected);
}

// "x" is refused, "s" selects residuals and "f" declines the power transform. The totals line
// reports one series over 1900-1901, 2 years, on the console and in upper case in the summary.
TEST_F(StartUp, ResidualsWithoutPowerAndRatiosWithoutTheQuestion) {
  load(run_, {{"A", 1900, {1.0f, 2.0f}}});
  answers("x\ns\nf\n");
  fellstrand::totals_and_index_type(run_);
  EXPECT_EQ(run_.residuals_flag, 1);
  EXPECT_EQ(run_.power_flag, 0);
  EXPECT_NE(console().find("\n Error reading input [R] or [S]. Try again or enter / to exit\n"),
            std::string::npos);
  EXPECT_NE(console().find(" Total series read in:            1  1900  1901     2"),
            std::string::npos);
  EXPECT_NE(summary().find(" TOTAL SERIES READ IN:            1  1900  1901     2  SERIES, FIRST "
                           "YEAR, LAST YEAR, TOTAL YEARS\n"),
            std::string::npos);
  EXPECT_NE(summary().find(" TREE-RING INDICES ARE CALCULATED AS RESIDUALS FROM EXPECTED GROWTH"),
            std::string::npos);

  console_->clear_transcript();
  // Choosing ratios skips the power transform question entirely.
  answers("R\n");
  fellstrand::totals_and_index_type(run_);
  EXPECT_EQ(run_.residuals_flag, 0);
  EXPECT_EQ(console().find("Power transform"), std::string::npos);

  answers("s\nT\n");
  fellstrand::totals_and_index_type(run_);
  EXPECT_EQ(run_.power_flag, 1);

  // The slash answer stops the run from inside the index-type question.
  answers("/\n");
  EXPECT_EQ(expect_stop([&] { fellstrand::totals_and_index_type(run_); }).message,
            " Program Terminating");
}

TEST_F(StartUp, IndexTypeAnswersAreTakenWholeNotByTheirFirstLetter) {
  // "residuals" begins with the letter of ratios and "yes" with no letter of the power question:
  // both are refused and asked again; an empty power answer keeps its default F.
  struct Case {
    const char* typed;
    int residuals_flag;
    int power_flag;
    const char* refusal;  // the line of the refused answer, or nothing
  };
  // "r  " with trailing blanks is accepted, and "true" is accepted as T, while "residuals",
  // "ratios" and "yes" are refused.
  const Case cases[] = {
      {"residuals\ns\n\n", 1, 0, " Error reading input [R] or [S]. Try again or enter / to exit"},
      {"ratios\nr\n", 0, 0, " Error reading input [R] or [S]. Try again or enter / to exit"},
      {"r  \n", 0, 0, ""},
      {"s\nyes\nt\n", 1, 1, " Please answer T or F"},
      {"s\nF\n", 1, 0, ""},
      {"s\ntrue\n", 1, 1, ""},
  };
  load(run_, {{"A", 1900, {1.0f, 2.0f}}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    console_->clear_transcript();
    answers(c.typed);
    fellstrand::totals_and_index_type(run_);
    EXPECT_EQ(run_.residuals_flag, c.residuals_flag);
    EXPECT_EQ(run_.power_flag, c.power_flag);
    if (*c.refusal != '\0') {
      EXPECT_NE(console().find(std::string(c.refusal) + "\n"), std::string::npos) << console();
    } else {
      EXPECT_EQ(console().find("Error reading input"), std::string::npos);
      EXPECT_EQ(console().find("Please answer"), std::string::npos);
    }
  }
}

TEST_F(StartUp, TheTotalsLineKeepsItsFieldsApart) {
  // Years of six digits fill an I6 field; each field keeps a blank ahead of it.
  load(run_, {{"A", 712011, std::vector<float>(475, 1.0f)},
              {"B", 712011, std::vector<float>(475, 1.0f)}});
  answers("r\n");
  fellstrand::totals_and_index_type(run_);
  EXPECT_NE(console().find(" Total series read in:            2 712011 712485   475\n"),
            std::string::npos)
      << console();
  EXPECT_NE(summary().find(" TOTAL SERIES READ IN:            2 712011 712485   475  SERIES,"),
            std::string::npos);
}

// A chronology needs some year covered by two or more series. Abutting spans (1901-1910 then
// 1911-1920) fail, but a shared year 1910 passes. When every series has a single ring, none is
// removed. A lone single-ring series beside usable ones is dropped.
TEST_F(StartUp, ASetWithoutYearsOfTwoSeriesIsNotUsable) {
  struct Case {
    const char* what;
    std::vector<fellstrand_driver_test::SeriesSpec> set;
    bool usable;
    const char* said;  // the line on the console
    int kept;
  };
  const std::vector<Case> cases = {
      {"a single series",
       {{"A", 1901, std::vector<float>(30, 1.0f)}},
       false,
       " As read, the data set holds 1 series over 30 years (1901 to 1930): no year is covered by "
       "two or more series, and a chronology needs them.",
       1},
      {"series one after another",
       {{"A", 1901, std::vector<float>(10, 1.0f)}, {"B", 1911, std::vector<float>(10, 1.0f)}},
       false,
       " As read, the data set holds 2 series over 20 years (1901 to 1920): no year is covered by "
       "two or more series, and a chronology needs them.",
       2},
      {"one overlapping year",
       {{"A", 1901, std::vector<float>(10, 1.0f)}, {"B", 1910, std::vector<float>(10, 1.0f)}},
       true,
       "",
       2},
      {"single rings only",
       {{"A", 1901, {1.0f}}, {"B", 1901, {2.0f}}},
       false,
       " As read, none of the 2 series of the data set has more than one ring.",
       2},
      {"a single ring beside two series",
       {{"A", 1901, std::vector<float>(5, 1.0f)},
        {"B", 1850, {2.0f}},
        {"C", 1901, std::vector<float>(5, 1.0f)}},
       true,
       " Series B has a single ring (1850), too few for any curve: it is left out of the run.",
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    console_->clear_transcript();
    load(run_, c.set);
    EXPECT_EQ(fellstrand::usable_data_set(run_), c.usable);
    EXPECT_EQ(run_.nser, c.kept);
    if (*c.said != '\0') {
      EXPECT_NE(console().find(std::string("\n") + c.said + "\n"), std::string::npos) << console();
    }
    // The line containing this phrase is printed exactly when the set is refused.
    EXPECT_EQ(console().find("layout not its own") != std::string::npos, !c.usable);
  }
  // The single ring left out: the totals and the file positions follow the series kept.
  EXPECT_EQ(run_.series_ids(2).trimmed(), "C");
  EXPECT_EQ(run_.series_origin(2), 3);
  EXPECT_EQ(run_.series_table(3, 1), 1901);
  EXPECT_EQ(run_.series_table(3, 2), 1905);
  EXPECT_EQ(run_.chron_years, 5);
  EXPECT_NE(
      summary().find("\n SERIES B HAS A SINGLE RING (1850), TOO FEW FOR ANY CURVE: IT IS LEFT "
                     "OUT OF THE RUN.\n"),
      std::string::npos);
}

// The MIN and MAX columns hold 1 here, matching the one series at each extreme (A at 10, D at 40),
// not the four series at least 10 long.
TEST_F(StartUp, LengthReportCountsSeriesAtLeastAsLongAsEachStatistic) {
  // Lengths 10, 20, 20, 40: minimum 10, hinges (10+20)/2 = 15 and (20+40)/2 = 30, median 20,
  // maximum 40. Series at least 15, 20 and 30 long: 3, 3 and 1.
  load(run_, {{"A", 1900, std::vector<float>(10, 1.0f)},
              {"B", 1900, std::vector<float>(20, 1.0f)},
              {"C", 1900, std::vector<float>(20, 1.0f)},
              {"D", 1900, std::vector<float>(40, 1.0f)}});
  fellstrand::write_length_report(run_, "ORIGINAL DATA SET");
  // The median length is stored in the run as well as printed.
  EXPECT_EQ(run_.median_length, 20);
  const std::string expected_console =
      "\n"
      " ORIGINAL DATA SET              MIN   25%   MED   75%   MAX\n"
      " Segment length statistics:      10    15    20    30    40\n"
      " Series .ge. segment length:      1     3     3     1     1\n";
  EXPECT_EQ(console(), expected_console);
  EXPECT_NE(summary().find(" SERIES .GE. SEGMENT LENGTH:      1     3     3     1     1"),
            std::string::npos);

  // Equal lengths: every statistic is the length, every count the number of series.
  load(run_,
       {{"A", 1900, std::vector<float>(30, 1.0f)}, {"B", 1950, std::vector<float>(30, 1.0f)}});
  // length_report returns the five statistics and their counts without printing, so the
  // equal-length case is checked on the numbers alone.
  const fellstrand::LengthReport equal = fellstrand::length_report(run_);
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(equal.stats[k], 30);
    EXPECT_EQ(equal.counts[k], 2);
  }
}

}  // namespace
