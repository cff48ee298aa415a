#include <gtest/gtest.h>

#include <cstdlib>

#include "graphics/all_series_plot.hpp"
#include "plot_session.hpp"
#include "toolkit/blocks.hpp"

namespace {

using graphics_test::Call;
using graphics_test::count_named;
using graphics_test::expect_kept_menu_box;
using graphics_test::line_x;
using graphics_test::line_y;
using graphics_test::named;
using graphics_test::occurrences;
using graphics_test::Session;
using toolkit::tsi1;
using Values = std::vector<double>;

const std::string k13(13, ' ');
const std::string k15(15, ' ');

// A data set "abc" of two series on calendar rows from 1901: series 1 1901-1905 (0.5 to 0.9),
// series 2 1903-1910 (1.0 to 1.7); no mean curve.
class AllSeries : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("DISPLAY");
    toolkit::reset_blocks();
    toolkit::commands.file_prefix().assign("abc");
    add_series(1901, {0.5f, 0.6f, 0.7f, 0.8f, 0.9f});
    add_series(1903, {1.0f, 1.1f, 1.2f, 1.3f, 1.4f, 1.5f, 1.6f, 1.7f});
    set_store_range(1901, 1910);
    tsi1.work_series(1) = -1.0f;
  }
  void TearDown() override { toolkit::reset_blocks(); }

  // Adds a series whose values stand on the rows of its years (row 1 = 1901), or from row 1.
  void add_series(int first_year, const std::vector<float>& values, bool from_row_1 = false) {
    int i = ++tsi1.nser;
    int last_year = first_year + static_cast<int>(values.size()) - 1;
    tsi1.series_table(i, toolkit::col::ify) = first_year;
    tsi1.series_table(i, toolkit::col::ily) = last_year;
    int row0 = from_row_1 ? 1 : first_year - 1900;
    for (size_t k = 0; k < values.size(); ++k)
      tsi1.series_values(row0 + static_cast<int>(k), i) = values[k];
  }
  void set_store_range(int first, int last) {
    tsi1.series_table(tsi1.nser + 1, toolkit::col::ify) = first;
    tsi1.series_table(tsi1.nser + 1, toolkit::col::ily) = last;
  }

  std::vector<Call> draw(int kind = 6, const std::string& answers = "c\n") {
    Session session(answers);
    graphics::crnplt3(title.ref(), "years   ", "measurements", kind);
    transcript = session.transcript();
    return session.calls();
  }

  runtime::Text<60> title{"   curves with mean"};
  std::string transcript;
};

TEST_F(AllSeries, DrawsEverySeriesOverItsYears) {
  std::vector<Call> calls = draw();
  // Years 1901-1910 widened to 1900-1920 (ticks 5, none minor); values 0.5 to 1.7, the upper end
  // raised to 2.0 (span 1: ticks 0.5, 4 minor).
  ASSERT_EQ(count_named(calls, "wind"), 1);
  EXPECT_EQ(named(calls, "wind")[0].numbers[0], 1900);
  EXPECT_EQ(named(calls, "wind")[0].numbers[1], 1920);
  EXPECT_NEAR(named(calls, "wind")[0].numbers[2], 0.5, 1e-7);
  EXPECT_NEAR(named(calls, "wind")[0].numbers[3], 2.0, 1e-6);
  Values axes = named(calls, "axes")[0].numbers;
  EXPECT_EQ(axes[0], 1900);
  EXPECT_NEAR(axes[1], 0.5, 1e-7);
  EXPECT_EQ((Values{axes[2], axes[3], axes[4], axes[5]}), (Values{5, 1, 0.5, 4}));
  EXPECT_EQ(named(calls, "vpor")[0].numbers, (Values{0.12, 0.95, 0.2, 0.8}));
  EXPECT_EQ(named(calls, "ssub")[0].numbers, (Values{1, 1}));

  std::vector<Call> lines = named(calls, "line");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(line_x(lines[0]), (Values{1901, 1902, 1903, 1904, 1905}));
  EXPECT_EQ(line_y(lines[0]), (Values{0.5f, 0.6f, 0.7f, 0.8f, 0.9f}));
  EXPECT_EQ(line_x(lines[1]), (Values{1903, 1904, 1905, 1906, 1907, 1908, 1909, 1910}));
  EXPECT_EQ(line_y(lines[1]).front(), 1.0);
  // No mean curve: the only pen width is the thin one that starts the page.
  EXPECT_EQ(count_named(calls, "width"), 1);

  // Labels, the title left-justified (also for the caller), and the name above the frame.
  EXPECT_EQ(named(calls, "lab")[0].texts,
            (std::vector<std::string>{"years", "measurements", "curves with mean"}));
  EXPECT_EQ(title.trimmed(), "curves with mean");
  Call name = named(calls, "mtex")[0];
  EXPECT_EQ(name.texts, (std::vector<std::string>{"t", std::string(18, ' ') + "abc"}));
  EXPECT_EQ(name.numbers, (Values{3.5, 0.18, 0}));
}

TEST_F(AllSeries, ValuesAtOrBelowZeroStartTheAxisAtZero) {
  tsi1.series_values(7, 2) = toolkit::kMissing;  // a gap in 1907
  std::vector<Call> calls = draw();
  EXPECT_EQ(named(calls, "wind")[0].numbers[2], 0.0);
  EXPECT_NEAR(line_y(named(calls, "line")[1])[4], -9.99, 1e-6);  // drawn as it stands
}

TEST_F(AllSeries, TheMeanCurveIsDrawnOverTheDataYearsAtTheCurveWidth) {
  for (int r = 1; r <= 10; ++r) tsi1.work_series(r) = 0.1f * static_cast<float>(r);
  std::vector<Call> calls = draw();
  std::vector<Call> lines = named(calls, "line");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(line_x(lines[2]), (Values{1901, 1902, 1903, 1904, 1905, 1906, 1907, 1908, 1909, 1910}));
  EXPECT_EQ(line_y(lines[2])[9], 1.0);
  // Pen width 2 and colour 1 (a reset style) just before it.
  size_t at = 0;
  while (!(calls[at].name == "line" && calls[at].numbers == lines[2].numbers)) ++at;
  EXPECT_EQ(calls[at - 2].name, "width");
  EXPECT_EQ(calls[at - 2].numbers[0], 2);
  EXPECT_EQ(calls[at - 1].name, "col0");
  EXPECT_EQ(calls[at - 1].numbers[0], 1);
}

TEST_F(AllSeries, RegionalCurveDataAreAlignedByRingNumber) {
  toolkit::reset_blocks();
  toolkit::commands.file_prefix().assign("abc");
  toolkit::icom(4) = -2;
  add_series(1850, std::vector<float>(80, 1.0f), true);
  add_series(1700, std::vector<float>(240, 2.0f), true);
  set_store_range(1, 200);
  tsi1.work_series(1) = -1.0f;
  std::vector<Call> calls = draw(5);
  // Rings 1 to 240: axis 0 to 250.
  EXPECT_EQ(named(calls, "wind")[0].numbers[0], 0);
  EXPECT_EQ(named(calls, "wind")[0].numbers[1], 250);
  std::vector<Call> lines = named(calls, "line");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(line_x(lines[0]).front(), 1);
  EXPECT_EQ(line_x(lines[0]).back(), 80);
  EXPECT_EQ(line_x(lines[1]).back(), 240);
  EXPECT_EQ(line_y(lines[1]).back(), 2.0);

  // A store range longer than every series sets the axis.
  set_store_range(1, 300);
  calls = draw(5);
  EXPECT_EQ(named(calls, "wind")[0].numbers[1], 310);

  // Any other kind, or a first detrending other than -2, draws by years.
  calls = draw(6);
  EXPECT_EQ(named(calls, "wind")[0].numbers[0], 1700);
  toolkit::icom(4) = 1;
  calls = draw(5);
  EXPECT_EQ(named(calls, "wind")[0].numbers[0], 1700);
}

TEST_F(AllSeries, SeriesOfOneAndTheSameYearLeaveAnEmptyFrame) {
  toolkit::reset_blocks();
  add_series(1950, {0.8f});
  add_series(1950, {1.2f});
  set_store_range(1950, 1950);
  tsi1.work_series(1) = -1.0f;
  std::vector<Call> calls = draw();
  EXPECT_EQ(count_named(calls, "line"), 0);
  // No value drawn: the frame runs from 0 to 1 (raised to 1.5), over 1950 to 1960.
  EXPECT_EQ(named(calls, "wind")[0].numbers, (Values{1950, 1960, 0, 1.5}));
}

TEST_F(AllSeries, TheNameLineCentresThePrefixUpToItsFirstBlank) {
  struct Row {
    std::string prefix, shown;
  };
  const std::string forty_five(45, 'x');
  const Row rows[] = {{"abc", std::string(18, ' ') + "abc"},
                      {"ab cd", std::string(18, ' ') + "ab"},
                      {"abcdef", std::string(16, ' ') + "abcdef"},
                      {forty_five, std::string(40, 'x')},
                      {"", ""}};
  for (const Row& row : rows) {
    toolkit::commands.file_prefix().assign(row.prefix);
    std::vector<Call> calls = draw();
    EXPECT_EQ(named(calls, "mtex")[0].texts[1], row.shown) << row.prefix;
  }
}

TEST_F(AllSeries, MenuDifferences) {
  std::vector<Call> calls = draw(6, "18\n17\n0.2\n0\nn\n");
  EXPECT_EQ(
      occurrences(transcript, "\n\n" + k15 + "|************* plot options menu *************|\n" +
                                  k15 + "| replot            [0]  minor ticks  y  [11] |\n"),
      4);
  EXPECT_EQ(occurrences(transcript, "\n" + k13 + "Unknown option re-enter a valid request\n"), 1);
  EXPECT_EQ(occurrences(transcript, "change y axis min value from:"), 1);
  std::vector<Call> windows = named(calls, "wind");
  ASSERT_EQ(windows.size(), 2u);  // the replot used the typed lower end
  EXPECT_NEAR(windows[1].numbers[2], 0.2, 1e-7);
  EXPECT_EQ(occurrences(transcript, " enter option number > "), 4);  // "n" returned
  expect_kept_menu_box(transcript, "all_series_plot");
}

}  // namespace
