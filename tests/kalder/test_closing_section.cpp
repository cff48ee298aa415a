// The tab-delimited table's variants and rows, and the bootstrap window of the chronology phase.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "folder.hpp"
#include "kalder/chronology_phase.hpp"
#include "kalder/closing_section.hpp"
#include "runtime/io.hpp"
#include "toolkit/blocks.hpp"

namespace {

// A run option copy with the four values that choose the table.
kalder::RunOptionCopy options(int first_detrending, int ar_method, int stand_dynamics,
                              int mean_chronology = 2) {
  kalder::RunOptionCopy o;
  o.word_ref(4) = first_detrending;
  o.word_ref(9) = ar_method;
  o.word_ref(20) = stand_dynamics;
  o.word_ref(12) = mean_chronology;
  return o;
}

std::string header_of(const kalder::TableVariant& v) {
  std::string text = "year";
  for (const char* name : v.names) text += std::string("\t") + name;
  return text;
}

TEST(TabTable, VariantsFollowDetrendingArMethodAndStandDynamics) {
  const std::string chronologies = "year\tnum\tseg\tage\traw\tstd\tres\tkal";
  struct Case {
    int first_detrending, ar_method, stand_dynamics, mean;
    std::string header;  // empty: no table
    std::vector<int> columns;
  };
  const std::vector<int> seven = {1, 2, 3, 4, 5, 6, 7};
  const std::vector<int> with_outliers = {1, 2, 3, 4, 5, 6, 7, 13, 14, 15, 16};
  const Case cases[] = {
      // V1: outliers of the series AR models
      {-6, 2, 0, 2, chronologies + "\tarnabs\tarpabs\tarnpct\tarppct", with_outliers},
      {6, 3, 1, 1, chronologies + "\tarnabs\tarpabs\tarnpct\tarppct", with_outliers},
      // V2: endogenous outliers
      {-6, 1, 1, 2, chronologies + "\tednabs\tedpabs\tednpct\tedppct", with_outliers},
      {-6, 0, 1, -50, chronologies + "\tednabs\tedpabs\tednpct\tedppct", with_outliers},
      // V3
      {-6, 1, 0, 2, chronologies, seven},
      {-6, 1, 2, 2, chronologies, seven},
      // V4 and V5: regional curve standardization
      {-2,
       2,
       0,
       2,
       chronologies + "\trcs yr\tnum\trcs\tsig\tcrv\tnabs\tpabs\tnpct\tppct",
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
      {-2,
       1,
       1,
       2,
       chronologies + "\trcs yr\tnum\trcs\tsig\tcrv",
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      // No table: AR method 0 without endogenous outliers, or with regional curves; no mean
      {-6, 0, 0, 2, "", {}},
      {-6, 0, 3, 2, "", {}},
      {-2, 0, 1, 2, "", {}},
      {-6, 2, 1, 0, "", {}},
  };
  for (const Case& c : cases) {
    const kalder::TableVariant v =
        kalder::table_variant(options(c.first_detrending, c.ar_method, c.stand_dynamics, c.mean));
    const std::string what = std::to_string(c.first_detrending) + " " +
                             std::to_string(c.ar_method) + " " + std::to_string(c.stand_dynamics) +
                             " " + std::to_string(c.mean);
    EXPECT_EQ(v.columns, c.columns) << what;
    EXPECT_EQ(v.columns.empty() ? "" : header_of(v), c.header) << what;
  }
}

TEST(TabTable, RowsCarryTheStoreAsItStands) {
  kalder_test::Folder folder("tab_table");
  toolkit::reset_blocks();
  kalder::RunState run;
  run.options = options(-2, 2, 0);
  run.chron_first_year = -3;  // rows of years before 0 keep the year's field
  run.chron_years = 2;
  // Row 1 holds a value in every column; row 2 is missing everywhere (as columns that no step
  // filled are) but for a sample depth too wide for its field.
  for (int c = 1; c <= 16; ++c) {
    toolkit::tsi2(1, c) = 1.5f * static_cast<float>(c);
    toolkit::tsi2(2, c) = toolkit::kMissing;
  }
  toolkit::tsi2(2, 1) = 12345.0f;
  runtime::open_unit(toolkit::unit::kTabTable, "t.txt", runtime::FileStatus::replace);
  kalder::write_tab_table(run);
  runtime::close_unit(toolkit::unit::kTabTable);
  const std::string t = "\t";
  std::string first = "     -3" + t + "   2.";
  std::string second = "     -2" + t + "*****";
  for (int c = 2; c <= 16; ++c) {
    char text[16];
    std::snprintf(text, sizeof text, "%8.3f", 1.5 * c);
    first += t + text;
    second += t + "  -9.990";
  }
  const std::string written = kalder_test::Folder::read("t.txt");
  const size_t end_of_header = written.find('\n');
  ASSERT_NE(end_of_header, std::string::npos);
  EXPECT_EQ(written.substr(0, end_of_header),
            "year\tnum\tseg\tage\traw\tstd\tres\tkal\trcs yr\tnum\trcs\tsig\tcrv\tnabs\tpabs\tnpct"
            "\tppct");
  EXPECT_EQ(written.substr(end_of_header + 1), first + "\n" + second + "\n");
}

TEST(BootstrapWindow, LeadingAndTrailingYearsWithoutLimitsAreLeftOut) {
  toolkit::reset_blocks();
  kalder::RunState run;
  run.chron_first_year = 1800;
  // Each year's flag (1 with limits, 0 without); every lower limit is 0, so only the flags can
  // tell years with a genuine lower limit of 0 from years without limits.
  struct Case {
    std::vector<int> flags;
    int lead, first_year, years;
  };
  const Case cases[] = {
      {{1, 1, 1, 1}, 0, 1800, 4},        // limits in every year
      {{0, 0, 1, 0, 1, 0}, 2, 1802, 3},  // an inner year without limits stays
      {{0, 0, 0}, 3, 1803, 0},           // no limits at all: an empty window
      {{1}, 0, 1800, 1},
  };
  for (const Case& c : cases) {
    run.chron_years = static_cast<int>(c.flags.size());
    for (int t = 1; t <= run.chron_years; ++t) {
      run.boot_lower(t) = 0.0f;
      run.boot_flags(t) = c.flags[static_cast<size_t>(t - 1)];
    }
    kalder::bootstrap_window(run);
    EXPECT_EQ(run.boot_lead, c.lead);
    EXPECT_EQ(run.boot_first_year, c.first_year);
    EXPECT_EQ(run.boot_years, c.years);
  }
}

}  // namespace
