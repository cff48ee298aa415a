// Series selection: the menu's rules with their summary lines and censored data file, the two
// truncations, the prepared copy and the radial-growth removal.
#include <limits>
#include <string>
#include <vector>

#include "driver_test_support.hpp"
#include "fellstrand/selection.hpp"

namespace {

using fellstrand_driver_test::DriverTest;
using sigfree::kMissing;

class Selection : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    run_.data_file_name = "site.rwl";
    run_.prefix_length = 4;
    for (int k = 1; k <= 3; ++k) run_.header_lines(k) = "header line " + std::to_string(k);
    load(run_, {years_series("A", 1850, 1990), years_series("B", 1920, 1990),
                years_series("C", 1900, 1960)});
  }
  fellstrand::RunStorage run_;
};

TEST(Xmean2, MeanOfTheValues) {
  const std::vector<float> x = {1.0f, 2.0f, 6.0f};
  float mean = 0.0f;
  fellstrand::xmean2(runtime::Span1<const float>(x.data(), 3), 3, mean);
  EXPECT_EQ(mean, 3.0f);
}

TEST_F(Selection, Xmean2WithoutValuesStops) {
  const std::vector<float> x = {1.0f};
  float mean = 0.0f;
  const runtime::StopRequest stop =
      expect_stop([&] { fellstrand::xmean2(runtime::Span1<const float>(x.data(), 1), 0, mean); });
  EXPECT_NE(stop.status, 0);
  EXPECT_NE(console().find(" error in xmean2: n=0"), std::string::npos);
}

TEST_F(Selection, TruncationBeforeAYearMovesTheEarlierSeries) {
  fellstrand::truncate_before(run_, 1900);
  // A (1850-1990) starts in 1900 with 91 values, the first being the 1900 measurement.
  EXPECT_EQ(run_.series_table(1, 1), 1900);
  EXPECT_EQ(run_.series_table(1, 3), 91);
  EXPECT_EQ(run_.series_values(1, 1), 900.0f);
  EXPECT_EQ(run_.series_values(91, 1), 990.0f);
  EXPECT_EQ(run_.series_values(92, 1), kMissing);
  EXPECT_EQ(run_.series_values(141, 1), kMissing);
  // B (1920-1990) and C (1900-1960) are unchanged.
  EXPECT_EQ(run_.series_table(2, 1), 1920);
  EXPECT_EQ(run_.series_values(1, 2), 920.0f);
  EXPECT_EQ(run_.series_table(3, 3), 61);
  EXPECT_EQ(run_.series_table(4, 1), 1900);
}

TEST_F(Selection, TruncationAfterAYearClearsTheLaterRows) {
  fellstrand::truncate_after(run_, 1950);
  // C (1900-1960) keeps 51 values; its rows for 1951-1960 are missing.
  EXPECT_EQ(run_.series_table(3, 2), 1950);
  EXPECT_EQ(run_.series_table(3, 3), 51);
  EXPECT_EQ(run_.series_values(51, 3), 950.0f);
  for (int r = 52; r <= 61; ++r) EXPECT_EQ(run_.series_values(r, 3), kMissing) << r;
  EXPECT_EQ(run_.series_table(4, 2), 1950);
}

TEST_F(Selection, ATruncationLeavingFewerThan20ValuesStops) {
  // B starts in 1920: truncating after 1938 leaves it 19 values.
  const runtime::StopRequest stop = expect_stop([&] { fellstrand::truncate_after(run_, 1938); });
  EXPECT_EQ(stop.message, " Review your truncation choice!");
  EXPECT_NE(stop.status, 0);
  EXPECT_NE(console().find(" Series  B         truncation after 1938 only leaves   19  values "
                           "for analysis."),
            std::string::npos);
  EXPECT_NE(console().find(" these series from further analysis if you want to truncate."),
            std::string::npos);
}

TEST_F(Selection, ATruncationLeavingNoValuesSaysSo) {
  // A (1850-1990) lies wholly before 1995 and wholly after 1800.
  struct Case {
    bool before;
    int year;
    const char* message;
  };
  const Case cases[] = {
      {true, 1995,
       " Series  A         lies wholly before 1995: the truncation leaves it no values."},
      {false, 1800,
       " Series  A         lies wholly after 1800: the truncation leaves it no values."},
      // Years at the ends of the integers: the length they leave is taken without wrapping.
      {true, std::numeric_limits<int>::max(),
       " Series  A         lies wholly before 2147483647: the truncation leaves it no values."},
      {false, std::numeric_limits<int>::min(),
       " Series  A         lies wholly after -2147483648: the truncation leaves it no values."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.year);
    console_->clear_transcript();
    const runtime::StopRequest stop = expect_stop([&] {
      if (c.before) {
        fellstrand::truncate_before(run_, c.year);
      } else {
        fellstrand::truncate_after(run_, c.year);
      }
    });
    EXPECT_EQ(stop.message, " Review your truncation choice!");
    EXPECT_NE(console().find(c.message), std::string::npos) << console();
    EXPECT_EQ(console().find("only leaves"), std::string::npos);
  }
}

TEST_F(Selection, ATruncationYearBeyondTheDataOnTheFarSideChangesNothing) {
  fellstrand::truncate_before(run_, std::numeric_limits<int>::min());
  fellstrand::truncate_after(run_, std::numeric_limits<int>::max());
  EXPECT_EQ(run_.series_table(1, 1), 1850);
  EXPECT_EQ(run_.series_table(1, 2), 1990);
  EXPECT_EQ(run_.series_table(1, 3), 141);
  EXPECT_EQ(run_.series_values(1, 1), 850.0f);
}

TEST_F(Selection, AnEmptyAnswerKeepsEverySeries) {
  answers("\n");
  EXPECT_EQ(fellstrand::select_series(run_), '1');
  EXPECT_EQ(run_.nser, 3);
  EXPECT_EQ(summary(), "");
  EXPECT_FALSE(std::filesystem::exists("site_mnsl=50.txt"));
}

TEST_F(Selection, MinimumLengthCensorsWritesTheSummaryAndTheCensoredFile) {
  // "9" is not a menu choice: the menu is shown again.
  answers("9\n2\nfifty\n65\n");
  EXPECT_EQ(fellstrand::select_series(run_), '2');
  EXPECT_EQ(run_.nser, 2);  // A (141) and B (71); C (61) is dropped
  EXPECT_EQ(summary(), " DATA ARE CENSORED BY MINIMUM SEGMENT LENGTH:    65\n");
  EXPECT_EQ(run_.chron_first_year, 1850);
  EXPECT_EQ(run_.chron_years, 141);
  const std::string saved = contents("site_mnsl=65.txt");
  EXPECT_NE(saved.find("MNSL"), std::string::npos);
  EXPECT_NE(saved.find("A       1850"), std::string::npos);
  EXPECT_EQ(saved.find("C       1900"), std::string::npos);
}

TEST_F(Selection, SlashAtALengthOrYearIsAskedAgain) {
  // A length or year is typed afresh: "/" leaves nothing to keep, so the question comes again.
  answers("2\n/\n65\n");
  EXPECT_EQ(fellstrand::select_series(run_), '2');
  EXPECT_EQ(summary(), " DATA ARE CENSORED BY MINIMUM SEGMENT LENGTH:    65\n");
  EXPECT_FALSE(std::filesystem::exists("site_mnsl= 0.txt"));
}

TEST_F(Selection, LengthsAndYearsBeyondTheirSummaryFieldAreAskedAgainWithTheLimitsSaid) {
  // Each rule's value is written to the summary output file in five columns (the common end year
  // in six): a value beyond is refused with the limits said and asked again; the limit itself is
  // taken and written as typed (or named in the warning when no series meets it). The values are
  // read free-form, so "1 23" is 1.
  struct Case {
    const char* answers;
    const char* refusal;  // nullptr: nothing is refused
    const char* shown;    // in the summary file or on the console
  };
  const char* const five = "\n *** enter a value from -9999 to 99999 ***\n";
  const char* const six = "\n *** enter a value from -99999 to 999999 ***\n";
  const Case cases[] = {
      {"2\n-10000\n-9999\n", five, " DATA ARE CENSORED BY MINIMUM SEGMENT LENGTH: -9999\n"},
      {"2\n100000\n99999\n\n1\n", five, "with a segment length of 99999\n"},
      {"2\n1 23\n", nullptr, " DATA ARE CENSORED BY MINIMUM SEGMENT LENGTH:     1\n"},
      {"3\n-10000\n-9999\n\n1\n", five, "start ON or BEFORE -9999\n"},
      {"3\n100000\n99999\n", five, " DATA ARE CENSORED BY MAXIMUM START YEAR: 99999\n"},
      {"4\n-10000\n-9999\n", five, " DATA ARE CENSORED BY MINIMUM START YEAR: -9999\n"},
      {"4\n100000\n99999\n\n1\n", five, "start ON or AFTER 99999\n"},
      {"5\n-10000\n-9999\n", five, " DATA ARE TRUNCATED BEFORE MINIMUM START YEAR: -9999\n"},
      {"5\n100000\n1900\n", five, " DATA ARE TRUNCATED BEFORE MINIMUM START YEAR:  1900\n"},
      {"6\n-10000\n1960\n", five, " DATA ARE TRUNCATED AFTER MAXIMUM END YEAR:  1960\n"},
      {"6\n100000\n99999\n", five, " DATA ARE TRUNCATED AFTER MAXIMUM END YEAR: 99999\n"},
      {"7\n-10000\n1930\n1960\n", five, " COMMON START AND END YEARS:  1930  1960\n"},
      {"7\n100000\n1930\n1960\n", five, " COMMON START AND END YEARS:  1930  1960\n"},
      {"7\n1930\n-100000\n1930\n1960\n", six, " COMMON START AND END YEARS:  1930  1960\n"},
      {"7\n1930\n1000000\n1930\n1960\n", six, " COMMON START AND END YEARS:  1930  1960\n"},
      {"7\n-9999\n999999\n\n1\n", nullptr, "cover the years from -9999\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers);
    runtime::close_unit(fellstrand::kSummaryUnit);
    TearDown();
    SetUp();
    answers(c.answers);
    fellstrand::select_series(run_);
    const std::string said = console();
    const size_t refused = said.find("\n *** enter a value from ");
    EXPECT_EQ(refused != std::string::npos, c.refusal != nullptr);
    if (refused != std::string::npos) {
      EXPECT_EQ(said.find("\n *** enter a value from ", refused + 1), std::string::npos);
    }
    if (c.refusal != nullptr) {
      EXPECT_NE(said.find(c.refusal), std::string::npos) << said;
    }
    EXPECT_NE((summary() + said).find(c.shown), std::string::npos) << summary() << said;
  }
}

TEST_F(Selection, ARuleNoSeriesMeetsWarnsAndShowsTheMenuAgain) {
  answers("3\n1800\n\n4\n2000\n\n2\n500\n\n1\n");
  EXPECT_EQ(fellstrand::select_series(run_), '1');
  EXPECT_EQ(run_.nser, 3);
  EXPECT_NE(console().find(" *** Warning: No series were found that start ON or BEFORE  1800"),
            std::string::npos);
  EXPECT_NE(console().find(" *** Warning: No series were found that start ON or AFTER  2000"),
            std::string::npos);
  EXPECT_NE(console().find("with a segment length of   500"), std::string::npos);
  EXPECT_NE(console().find("    Try again or quit the program."), std::string::npos);
}

TEST_F(Selection, AChoiceAtTheMenuShownAgainStartsFromTheSetAsRead) {
  // Keeping the series from 1920 on leaves B alone (moved to the front), and the menu comes again;
  // keeping those that start by 1900 is then made on A, B and C as read: A and C stay, with their
  // own values and file positions, and the rows after C over the set's span are missing.
  answers("4\n1920\n3\n1900\n");
  EXPECT_TRUE(fellstrand::select_usable_series(run_));
  ASSERT_EQ(run_.nser, 2);
  EXPECT_EQ(run_.series_ids(1).trimmed(), "A");
  EXPECT_EQ(run_.series_ids(2).trimmed(), "C");
  EXPECT_EQ(run_.series_origin(1), 1);
  EXPECT_EQ(run_.series_origin(2), 3);
  EXPECT_EQ(run_.series_values(1, 1), 850.0f);
  EXPECT_EQ(run_.series_values(141, 1), 990.0f);
  EXPECT_EQ(run_.series_values(1, 2), 900.0f);
  EXPECT_EQ(run_.series_values(61, 2), 960.0f);
  EXPECT_EQ(run_.series_values(62, 2), kMissing);
  EXPECT_EQ(run_.series_table(3, 1), 1850);
  EXPECT_EQ(run_.series_table(3, 2), 1990);
  EXPECT_EQ(run_.chron_years, 141);
  EXPECT_NE(summary().find(" DATA ARE CENSORED BY MAXIMUM START YEAR:  1900"), std::string::npos);
}

TEST_F(Selection, CommonPeriodRefusesAStartAfterTheEnd) {
  answers("7\n1960\n1930\n1930\n1960\n");
  EXPECT_EQ(fellstrand::select_series(run_), '7');
  EXPECT_EQ(run_.nser, 3);
  EXPECT_EQ(run_.chron_years, 31);
  EXPECT_EQ(summary(), " DATA ARE CENSORED BY COMMON START AND END YEARS:  1930  1960\n");
  EXPECT_TRUE(std::filesystem::exists("site_comm=1930-1960.txt"));
}

TEST_F(Selection, TruncationChoicesStoreTheNewSpanInTheTotalsRow) {
  answers("5\n1900\n");
  EXPECT_EQ(fellstrand::select_series(run_), '5');
  EXPECT_EQ(run_.series_table(4, 1), 1900);
  EXPECT_EQ(run_.series_table(4, 3), 91);
  EXPECT_EQ(summary(), " DATA ARE TRUNCATED BEFORE MINIMUM START YEAR:  1900\n");
  EXPECT_TRUE(std::filesystem::exists("site_trunb=1900.txt"));
}

TEST_F(Selection, RadialGrowthRemovalGivesEverySeriesMeanOne) {
  fellstrand::keep_prepared_data(run_);
  answers("5\n1\n");
  fellstrand::radial_growth(run_);
  EXPECT_NE(console().find(" Zero or One, FOOL!"), std::string::npos);
  EXPECT_NE(summary().find(" RADIAL GRWOTH DIFFERENCES HAVE BEEN REMOVED FROM THE DATA."),
            std::string::npos);
  for (int i = 1; i <= 3; ++i) {
    const int n = run_.series_table(i, 3);
    double sum = 0.0;
    for (int r = 1; r <= n; ++r) {
      EXPECT_EQ(run_.series_values(r, i), run_.original_values(r, i));
      sum += run_.original_values(r, i);
    }
    // Single-precision division by a single-precision mean: within a few ulps of 1.
    EXPECT_NEAR(sum / n, 1.0, 1e-5) << i;
  }
}

TEST_F(Selection, RadialGrowthLeftInByDefault) {
  fellstrand::keep_prepared_data(run_);
  answers("\n");
  fellstrand::radial_growth(run_);
  EXPECT_EQ(summary(), "\n RADIAL GRWOTH DIFFERENCES HAVE BEEN LEFT IN THE DATA.\n");
  EXPECT_EQ(run_.original_values(1, 1), 850.0f);
}

}  // namespace
