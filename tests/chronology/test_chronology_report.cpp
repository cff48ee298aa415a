// The chronology report: the character plot of the yearly table, the yearly rows, the statistics
// row on both sides of 1000 years, the efficiency results of each estimator (empty lists
// included) and which sections each kind and printout option gets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "chronology/chronology_report.hpp"
#include "support.hpp"

namespace chronology_test {
namespace {

using chronology::plot_line;
using chronology::plot_scale;
using toolkit::icom;

// A 32-character plot line with the given characters at the given positions (1-based).
std::string line_with(const std::map<int, char>& marks) {
  std::string line(32, ' ');
  for (const auto& [pos, c] : marks) line[static_cast<size_t>(pos - 1)] = c;
  return line;
}
std::string dashes(std::map<int, char> marks, int from, int to) {
  for (int c = from; c <= to; ++c) marks[c] = '-';
  return line_with(marks);
}
std::string text_of(const std::array<char, 32>& line) {
  return std::string(line.begin(), line.end());
}

TEST(PlotLine, MarksBarsAndDigitsFollowTheScaleOfTheKind) {
  struct Case {
    char letter;
    float summary;
    float mean;
    int year;
    std::string expected;
  };
  const Case cases[] = {
      // Index 1.0 falls on the mark of character 12: the digit there, no dashes.
      {'s', 1.0f, 1.0f, 1990, line_with({{2, ':'}, {12, '0'}, {22, ':'}})},
      // 0.5 / (3/31) + 1.5 = 6.67: character 7, a bar up to the mark of 1.0.
      {'s', 1.0f, 0.5f, 1997, dashes({{2, ':'}, {7, '7'}, {12, ':'}, {22, ':'}}, 8, 11)},
      // 1.5: 15.5 + 1.5 = 17, a bar from the mark of 1.0.
      {'r', 1.0f, 1.5f, 2003, dashes({{2, ':'}, {12, ':'}, {17, '3'}, {22, ':'}}, 13, 16)},
      // Far beyond the plot: the last character, the bar over the mark of 2.0.
      {'s', 1.0f, 10.0f, 1904, dashes({{2, ':'}, {12, ':'}, {32, '4'}}, 13, 31)},
      // Measurements with the largest series mean 0.35: 1.5/31 a character, 0.5 on character 12.
      {'n', 0.35f, 0.5f, 1995, dashes({{2, ':'}, {12, '5'}}, 3, 11)},
      // A zero mean stands on character 2, under the 0 of the scale, with no bar.
      {'n', 0.1f, 0.0f, 1900, line_with({{2, '0'}})},
      // Largest mean above 2: 6/31 a character; 1.2 gives 6.2 + 1.5 = 7.7, character 8.
      {'n', 2.5f, 1.2f, 1811, dashes({{2, ':'}, {8, '1'}}, 3, 7)},
      // The last digit of a negative year is its magnitude's.
      {'s', 1.0f, 1.0f, -15, line_with({{2, ':'}, {12, '5'}, {22, ':'}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.letter) + " mean " + std::to_string(c.mean));
    EXPECT_EQ(text_of(plot_line(c.letter, plot_scale(c.letter, c.summary), c.mean, c.year)),
              c.expected);
  }
}

TEST(PlotScale, TheLargestSeriesMeanChoosesTheMeasurementScale) {
  EXPECT_EQ(plot_scale('n', 0.2f).scale_text, "0-------0.1-------0.2--->");
  EXPECT_EQ(plot_scale('n', 0.21f).scale_text, "0----:---1/2---:----1--->");
  EXPECT_EQ(plot_scale('n', 2.0f).scale_text, "0----:----1----:----2--->");
  EXPECT_EQ(plot_scale('n', 2.01f).scale_text, "0----1----2----3----4--->");
  EXPECT_EQ(plot_scale('i', 50.0f).scale_text, "0----:----1----:----2--->");
  EXPECT_EQ(plot_scale('i', 50.0f).index_mark, 12);
}

class Report : public ChronologyRun {
 protected:
  // The line after the first one that contains `text`.
  static std::string line_after(const std::vector<std::string>& lines, const std::string& text) {
    for (size_t k = 0; k + 1 < lines.size(); ++k) {
      if (lines[k].find(text) != std::string::npos) return lines[k + 1];
    }
    ADD_FAILURE() << "no line with " << text;
    return "";
  }
  static bool has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
};

TEST_F(Report, TheYearlyTableHasItsHeadingAndOneRowAYear) {
  load({{1990, {0.9f, 1.2f}}, {1990, {1.1f, kMissing}}});
  Outputs o;
  run(o, 's', 's');
  const std::vector<std::string> lines = output_lines();
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "         gaussian mean standard chronology");
  EXPECT_EQ(lines[2], std::string(56, ' ') + "       indices");
  EXPECT_EQ(lines[3],
            "  year   cores   mean   std dev   std err    eff  iter  0----:----1----:----2--->");
  // The mean 1.0 with the spread sqrt(0.02) of two values, and its plot line.
  EXPECT_EQ(lines[4], "  1990      2   1.000    0.141     0.100   1.000    0  " +
                          line_with({{2, ':'}, {12, '0'}, {22, ':'}}));
  // One value: no spread, no error, efficiency 0 (the estimator's single-value result).
  EXPECT_EQ(lines[5], "  1991      1   1.200    0.000     0.000   0.000    0  " +
                          dashes({{2, ':'}, {12, ':'}, {14, '1'}, {22, ':'}}, 13, 13));
}

TEST_F(Report, TheRawTableCountsInMeasurementUnitsOnTheScaleOfTheLargestMean) {
  load({{1995, {0.5f}}});
  icom(12) = -50;
  Outputs o;
  run(o, 'n', 'n', 0.35f);
  const std::vector<std::string> lines = output_lines();
  EXPECT_EQ(lines[1], "           50th quantile raw data chronology");
  EXPECT_EQ(lines[2], std::string(56, ' ') + "    measurement units");
  EXPECT_EQ(lines[3],
            "  year   cores   mean   std dev   std err    eff  iter  0----:---1/2---:----1--->");
  EXPECT_EQ(lines[4].substr(55), dashes({{2, ':'}, {12, '5'}}, 3, 11));
}

TEST_F(Report, TheStatisticsRowWidensTheYearCountFromAThousandYears) {
  // One series of ones: mean 1, no spread, so the moments of the spread are the no-value -99 and
  // the mean sensitivity 0. The mean stands in columns 25-32 either way.
  for (int years : {999, 1000}) {
    load({{1001, std::vector<float>(static_cast<size_t>(years), 1.0f)}});
    icom(17) = 2;
    Outputs o;
    run(o, 's', 's');
    const std::vector<std::string> lines = output_lines();
    const std::string row = line_after(lines, "   year    year    years   index");
    if (years == 999) {
      EXPECT_EQ(row,
                "   1001    1999     999    1.000 -99.000  -99.000    -99.000    0.000  -99.000");
    } else {
      EXPECT_EQ(row,
                "   1001    2000     1000   1.000 -99.000  -99.000    -99.000    0.000  -99.000");
    }
    ASSERT_EQ(runtime::open_unit(11, "out.txt", runtime::FileStatus::replace), 0);
  }
}

TEST_F(Report, TheStatisticsTitlesFollowEstimatorAndKind) {
  struct Case {
    int option;
    char kind;
    std::string title;
  };
  const Case cases[] = {
      {1, 'n', " |---------------- gaussian mean raw data chronology statistics ----------------|"},
      {1, 'b', " |-------------- gaussian mean age-aligned chronology statistics ---------------|"},
      {2, 's', " |----------------- robust mean standard chronology statistics -----------------|"},
      {2, 'b', " |--------------- robust mean age-aligned chronology statistics ----------------|"},
      {-35, 'r',
       " |---------------  35th quantile residual chronology statistics ----------------|"},
      {-5, 'b',
       " |---------------   5th quantile age-aligned chronology statistics --------------|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    load({{1, {1.0f, 1.1f, 0.9f}}});
    toolkit::tsi1.series_table(3, toolkit::col::ify) = 1;
    toolkit::tsi1.series_table(3, toolkit::col::ily) = 3;
    icom(12) = c.option;
    icom(17) = 1;
    Outputs o;
    run(o, c.kind, c.kind);
    const std::vector<std::string> lines = output_lines();
    EXPECT_TRUE(has(lines, c.title));
    EXPECT_EQ(line_after(lines, c.title), "");
    ASSERT_EQ(runtime::open_unit(11, "out.txt", runtime::FileStatus::replace), 0);
  }
}

// Four series of which two are present in the first years and four later, with a year without
// series between: the correlation of spread and mean over the years with series only.
std::vector<Series> efficiency_series() {
  std::vector<Series> all;
  for (int j = 1; j <= 4; ++j) {
    Series s{1900, {}};
    for (int t = 0; t < 12; ++t) {
      float v = 1.0f + 0.1f * static_cast<float>(j) * std::cos(0.7f * static_cast<float>(t * j));
      if (t == 5 || (j <= 2 && t < 3)) v = kMissing;
      s.values.push_back(v);
    }
    all.push_back(s);
  }
  return all;
}

TEST_F(Report, ArithmeticMeansCountEveryYearWithSeriesAsUnimproved) {
  const std::vector<Series> all = efficiency_series();
  load(all);
  icom(17) = 2;
  Outputs o;
  run(o, 's', 's');
  // The correlation and least-squares line of the spread on the mean over the 11 years with
  // series, in double precision.
  double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
  int m = 0;
  for (int i = 1; i <= 12; ++i) {
    if (o.sample_depth(i) == 0) continue;
    const double x = o.chron(i), y = o.work3(i);
    sx += x, sy += y, sxx += x * x, syy += y * y, sxy += x * y, ++m;
  }
  ASSERT_EQ(m, 11);
  const double cov = sxy - sx * sy / m, vx = sxx - sx * sx / m, vy = syy - sy * sy / m;
  const double r = cov / std::sqrt(vx * vy), slope = cov / vx, intercept = (sy - slope * sx) / m;
  const std::vector<std::string> lines = output_lines();
  const std::string row = line_after(lines, "     correlation    slope    intercept");
  float got_r, got_slope, got_intercept;
  int improved, unimproved;
  ASSERT_EQ(runtime::read_text(row, "(f13.3,f13.3,f11.3,i23,i15)", got_r, got_slope, got_intercept,
                               improved, unimproved),
            runtime::IoStatus::ok);
  EXPECT_NEAR(got_r, r, 0.0011);  // three decimals printed
  EXPECT_NEAR(got_slope, slope, 0.0011);
  EXPECT_NEAR(got_intercept, intercept, 0.0011);
  EXPECT_EQ(improved, 0);
  EXPECT_EQ(unimproved, 11);  // the year without series has no efficiency
  // Its row shows the index value 1 with no spread, error, efficiency or iterations.
  ASSERT_EQ(runtime::open_unit(11, "out.txt", runtime::FileStatus::replace), 0);
  icom(17) = 3;
  run(o, 's', 's');
  const std::vector<std::string> table = output_lines();
  EXPECT_TRUE(has(table, "  1905      0   1.000    0.000     0.000   0.000    0  " +
                             line_with({{2, ':'}, {12, '5'}, {22, ':'}})));
  EXPECT_EQ(output().find("efficiency gain and loss"), std::string::npos);
}

TEST_F(Report, QuantileMeansHaveNoEfficiencySection) {
  load(efficiency_series());
  icom(12) = -50;
  Outputs o;
  run(o, 's', 's');
  EXPECT_EQ(output().find("efficiency"), std::string::npos);
}

TEST_F(Report, AnEmptyEfficiencyListShowsTheNoValueMark) {
  // At most four series a year: the biweight takes the median path, efficiency 1 every year.
  load(efficiency_series());
  icom(12) = 2;
  icom(17) = 2;
  Outputs o;
  run(o, 's', 's');
  const std::vector<std::string> lines = output_lines();
  EXPECT_EQ(line_after(lines, "     correlation    slope    intercept").substr(37),
            "                      0             11");
  EXPECT_EQ(line_after(lines, "    gain           range            gain"),
            "  -99.00          -99.00          -99.00       -99.00      -99.00       -99.00");
  EXPECT_EQ(line_after(lines, "    loss           range            loss"),
            "    1.00            0.00            1.00         1.00        1.00         1.00");
  EXPECT_TRUE(has(lines,
                  " |---------------- robust mean efficiency gain and loss results "
                  "----------------|"));
}

TEST_F(Report, BiweightEfficienciesAboveOneAreImproved) {
  // Eight values a year, one of them far out: the biweight scale is much smaller than the
  // standard deviation, so every year is improved.
  std::vector<Series> all;
  for (int j = 1; j <= 8; ++j) {
    Series s{1900, {}};
    for (int t = 0; t < 5; ++t) s.values.push_back(j == 8 ? 5.0f : 1.0f + 0.01f * (j + t));
    all.push_back(s);
  }
  load(all);
  icom(12) = 2;
  icom(17) = 2;
  Outputs o;
  run(o, 's', 's');
  const std::vector<std::string> lines = output_lines();
  EXPECT_EQ(line_after(lines, "     correlation    slope    intercept").substr(37),
            "                      5              0");
  const std::string gain = line_after(lines, "    gain           range            gain");
  float median = 0;
  ASSERT_EQ(runtime::read_text(gain, "(f8.2)", median), runtime::IoStatus::ok);
  EXPECT_GT(median, 1.0f);
  EXPECT_EQ(line_after(lines, "    loss           range            loss"),
            "  -99.00          -99.00          -99.00       -99.00      -99.00       -99.00");
}

TEST_F(Report, PrintoutTwoLeavesOutOnlyTheYearlyTable) {
  load(efficiency_series());
  icom(17) = 2;
  Outputs o;
  run(o, 'n', 'n');
  const std::string out = output();
  EXPECT_EQ(out.find("std dev"), std::string::npos);
  EXPECT_EQ(out.find("gaussian mean raw data chronology\n"), std::string::npos);
  for (std::string section :
       {"gaussian mean raw data chronology statistics", "robust mean efficiency results",
        "segment length summary statistics", "raw data chronology auto and partial",
        "raw data chronology autoregressive model"}) {
    EXPECT_NE(out.find(section), std::string::npos) << section;
  }
}

TEST_F(Report, SegmentLengthsOnlyForTheRawChronology) {
  // Series of 12, 12, 12 and 12 years; lengths as in the table.
  load(efficiency_series());
  Outputs o;
  run(o, 'n', 'n');
  std::vector<std::string> lines = output_lines();
  EXPECT_EQ(line_after(lines, "   length          range           length       hinge"),
            "      12.             0.             12.          12.         12.           12.");
  ASSERT_EQ(runtime::open_unit(11, "out.txt", runtime::FileStatus::replace), 0);
  run(o, 's', 's');
  EXPECT_EQ(output().find("segment length"), std::string::npos);
}

TEST_F(Report, AutocorrelationAndAutoregressionSectionsFollowKindAndLetter) {
  // An alternating chronology: strongly negative lag-1 autocorrelation, an AR model of order 1 or
  // more whose first coefficient the builder returns in year_work4.
  std::vector<Series> all;
  for (int j = 0; j < 3; ++j) {
    Series s{1900, {}};
    for (int t = 0; t < 40; ++t)
      s.values.push_back(1.0f + ((t % 2 == 0) ? 0.3f : -0.3f) +
                         0.02f * static_cast<float>(j + t % 3));
    all.push_back(s);
  }
  load(all);
  Outputs o;
  run(o, 'r', 'r');
  const std::vector<std::string> lines = output_lines();
  EXPECT_TRUE(has(lines,
                  " |----------- residual chronology auto and partial autocorrelations "
                  "------------|"));
  EXPECT_TRUE(has(lines,
                  " |------------------ residual chronology autoregressive model "
                  "------------------|"));
  EXPECT_TRUE(has(lines,
                  " lag           t-1    t-2    t-3    t-4    t-5    t-6    t-7    t-8    "
                  "t-9   t-10"));
  const std::string acf = line_after(lines, " lag           t-1");
  float r1 = 0;
  ASSERT_EQ(runtime::read_text(acf, "(t12,f7.3)", r1), runtime::IoStatus::ok);
  EXPECT_LT(r1, -0.8f);
  const std::string model = line_after(lines, " ord    rsq    t-1");
  int order = 0;
  float rsq = 0, phi1 = 0;
  ASSERT_EQ(runtime::read_text(model, "(t2,i2,1x,2f7.3)", order, rsq, phi1), runtime::IoStatus::ok);
  EXPECT_GE(order, 1);
  EXPECT_NEAR(o.work4(1), phi1, 0.0005f);
  EXPECT_LT(phi1, -0.5f);

  // The standard kind under another letter: the autocorrelations keep the kind's heading, the
  // model has none.
  ASSERT_EQ(runtime::open_unit(11, "out.txt", runtime::FileStatus::replace), 0);
  run(o, 's', 'm');
  const std::string out = output();
  EXPECT_NE(out.find("|----------- standard chronology auto and partial"), std::string::npos);
  EXPECT_EQ(out.find("autoregressive model"), std::string::npos);
  EXPECT_NE(out.find(" ord    rsq    t-1"), std::string::npos);
}

}  // namespace
}  // namespace chronology_test
