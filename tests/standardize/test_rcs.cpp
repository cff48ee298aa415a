// Regional curve standardization: the curve parameter conversions, the regional curve with its
// report, dialogue, truncation and refusal of curves that are not above zero, the bootstrap
// limits and their file, the per-series plot, and whole calls on a small data set.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "rcs_support.hpp"
#include "runtime/array.hpp"
#include "runtime/format.hpp"
#include "standardize/rcs.hpp"
#include "standardize/rcs_files.hpp"
#include "toolkit/blocks.hpp"
#include "toolkit/spline.hpp"

namespace {

using rcs_test::contains;
using rcs_test::least_squares;
using rcs_test::Line;
using rcs_test::lines_of;
using runtime::Span1;
using runtime::Vec1;
using standardize::RcsOptions;
using standardize::RegionalCurve;
namespace col = toolkit::col;
namespace chron = toolkit::chron;

// Tolerance of single-precision results against the same quantity computed in double.
constexpr double kSingle = 1e-5;

TEST(RcsCurveParameter, ConvertsWindowsPercentagesAndSplineCodes) {
  struct Case {
    int code, param, length, expected;
  };
  const Case cases[] = {
      {-3, -10, 300, 29},  // 10 % of 300 is 30, an even median window, so 29
      {-3, -100, 200, 199}, {-3, 21, 300, 21},
      {-4, 400, 300, 300},  // a window longer than the curve is the curve's length
      {-4, -50, 240, 120},  {25, 0, 300, 25},  // a spline code is its own parameter
      {-30, 0, 250, 75},                       // 30 % of 250
      {-10, 0, 5, 0},                          // a percentage that truncates to nothing
      {-6, 10, 300, 10},                       // a stiffness as it stands
      {-5, 0, 300, 0},      {4, 0, 300, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(standardize::rcs_curve_parameter(c.code, c.param, c.length), c.expected)
        << c.code << " " << c.param << " " << c.length;
  }
}

// The regional curve of an age-aligned mean placed directly into column 10.
class RegionalCurveTest : public rcs_test::RcsFixture {
 protected:
  void SetUp() override {
    RcsFixture::SetUp();
    options_.first_option = -2;
    options_.robust = 1;
    options_.index = 1;
    options_.printout = 2;
  }
  void set_mean(int length, const std::function<double(int)>& mean) {
    length_ = length;
    for (int a = 1; a <= length; ++a) {
      toolkit::tsi2(a, chron::rcs_mean) = static_cast<float>(mean(a));
      depth_(a) = 10;
    }
  }
  void fit_curve(const std::vector<std::string>& typed) {
    answers(typed);
    open_general_output();
    standardize::regional_curve(options_, toolkit::tsi2.values, curve_work_, work1_, work2_, work3_,
                                work4_, toolkit::tsi1.work_series, depth_, length_, curve_);
  }
  // The report rows ("  all") of the general output file.
  static std::vector<std::string> report_rows(const std::string& out) {
    std::vector<std::string> rows;
    for (const std::string& line : lines_of(out)) {
      if (line.rfind("   all", 0) == 0) rows.push_back(line);
    }
    return rows;
  }

  RcsOptions options_;
  RegionalCurve curve_;
  int length_ = 0;
  Vec1<float> curve_work_{toolkit::kMaxYears, 0.0f}, work1_{toolkit::kMaxYears, 0.0f},
      work2_{toolkit::kMaxYears, 0.0f}, work3_{toolkit::kMaxYears, 0.0f},
      work4_{toolkit::kMaxYears, 0.0f};
  Vec1<int> depth_{toolkit::kMaxYears, 0};
};

// Option -3 with the parameter -10 over 300 ages: the window is 30, reduced to 29, and the
// report shows both; the mean's indices and the accepted curve are left behind.
TEST_F(RegionalCurveTest, ReportOfAMedianCurve) {
  set_mean(300, [](int a) { return 2.0 + 0.5 * std::sin(a / 7.0); });
  options_.curve_option = -3;
  options_.curve_param = -10;
  fit_curve({});
  std::vector<std::string> out = lines_of(general_output());
  ASSERT_GE(out.size(), 26u);
  EXPECT_EQ(out[0], "");
  EXPECT_EQ(out[1], " " + std::string(80, '='));
  EXPECT_EQ(out[3],
            " |--------------- growth curve used for detrending tree-ring data --------------|");
  EXPECT_EQ(out[4], "   curve fit options:");
  EXPECT_EQ(out[5], "    -6: age dependent spline           f(i) = increasing spline smoothing");
  EXPECT_EQ(out[20], "   <-9: cubic smoothing spline         pct n 50 pct variance cutoff");
  EXPECT_EQ(out[24],
            " series   ident     option       a           b           c           d         p");
  EXPECT_EQ(out[25],
            "   all     rcs    -3     29        median smoothed rcs curve and window width");
  EXPECT_EQ(curve_.option, -3);
  EXPECT_EQ(curve_.param, 29);
  EXPECT_EQ(curve_.fit_length, 300);
  EXPECT_EQ(curve_.params(7), -2.0f);
  for (int a = 1; a <= 300; ++a) {
    const float curve = curve_work_(a);
    ASSERT_GT(curve, 0.0f);
    EXPECT_EQ(toolkit::tsi2(a, chron::rcs_curve), curve);
    EXPECT_NEAR(toolkit::tsi1.work_series(a), toolkit::tsi2(a, chron::rcs_mean) / curve, kSingle);
  }
  EXPECT_TRUE(contains(console(), "\n regional curve estimation\n"));
}

// A straight line that reaches zero is refused with its first age at or below zero; the forced
// dialogue offers the options again (9 is no option and shows the list once more); the mean line
// is above zero, so after one more look the curve stands without the terminate question.
TEST_F(RegionalCurveTest, CurveNotAboveZeroThenAnotherCodeThenAcceptance) {
  set_mean(100, [](int a) { return 1.51 - 0.02 * a; });  // the fitted line is -0.01 at age 76
  options_.curve_option = 4;
  fit_curve({"", "", "n", "y", "9", "6", "", "", "n"});
  EXPECT_TRUE(answers_used_up());
  const std::string shown = console();
  EXPECT_TRUE(contains(shown,
                       "\n *** rcs growth curve goes negative! ***\n year:     76   -0.010\n"
                       " hit <ret> to display the dirty dog!\n"));
  EXPECT_FALSE(contains(shown, "the program will terminate now if"));
  size_t lists = 0;
  for (size_t at = shown.find(" you can change the current curve fit with any one of the"
                              " following options:");
       at != std::string::npos; at = shown.find(" you can change the current curve", at + 1)) {
    ++lists;
  }
  EXPECT_EQ(lists, 2u);
  EXPECT_TRUE(contains(shown, "\n  -6:  age dependent spline\n"));
  EXPECT_TRUE(
      contains(shown, "\n <-9:  cubic smoothing spline         pct n 50 pct variance cutoff\n"));

  // Only the accepted fit has a report row: the mean line d = 1.51 - 0.02 * 50.5 = 0.5.
  std::vector<std::string> rows = report_rows(general_output());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0],
            "   all     rcs        6      0.000000    0.000000    0.000000    0.500000      0");
  EXPECT_EQ(curve_.option, 6);
  for (int a = 1; a <= 100; ++a) EXPECT_NEAR(toolkit::tsi2(a, chron::rcs_curve), 0.5, kSingle);
}

// Keeping a curve that is not above zero ends the data set; the dialogue leaves the files to the
// driver, which ends it (the data set's table, chronology and error files untouched here, the
// run's generic chronology files too).
TEST_F(RegionalCurveTest, TerminationKeepsTheGenericChronologyFiles) {
  set_mean(100, [](int a) { return 1.51 - 0.02 * a; });
  options_.curve_option = 4;
  const std::vector<std::string> data_set_files = {"tabs.txt", "crns.txt", "errs.txt"};
  const int data_set_units[] = {12, 13, 17};
  for (int k = 0; k < 3; ++k) {
    ASSERT_EQ(runtime::open_unit(data_set_units[k], data_set_files[static_cast<size_t>(k)],
                                 runtime::FileStatus::replace),
              0);
  }
  for (int unit = 30; unit <= 39; ++unit) {
    ASSERT_EQ(runtime::open_unit(unit, "generic" + std::to_string(unit) + ".txt",
                                 runtime::FileStatus::replace),
              0);
    runtime::write_record(unit, "an earlier data set");
  }
  // n to the terminate question shows the plot and the questions once more.
  auto stop = run([&] { fit_curve({"", "", "", "n", "n", "", "", "", "y"}); });
  ASSERT_TRUE(stop);
  EXPECT_EQ(stop->status, 1);
  EXPECT_EQ(stop->message, " *** negative growth curve value ***");
  EXPECT_TRUE(answers_used_up());
  const std::string shown = console();
  EXPECT_TRUE(contains(shown,
                       "\n the program will terminate now if\n you do not change the curve "
                       "fit\n option to avoid a negative fit.\n"));
  EXPECT_TRUE(contains(shown, "\n okay, hasta la vista, baby!\n\n"));
  runtime::close_all_units();
  for (const std::string& name : data_set_files) EXPECT_TRUE(runtime::file_exists(name)) << name;
  for (int unit = 30; unit <= 39; ++unit) {
    EXPECT_EQ(contents("generic" + std::to_string(unit) + ".txt"), "an earlier data set\n");
  }
}

// Truncation to 120 of 400 ages: the line is fitted to the first 120 ages (an exact line there)
// and returned for all 400; the answers 0 and 401 are asked again, 400 would be taken.
TEST_F(RegionalCurveTest, TruncatedFitReturnsTheCurveForAllAges) {
  set_mean(400, [](int a) { return a <= 120 ? 3.0 - 0.002 * a : 1.0; });
  options_.curve_option = 4;
  options_.interactive = 2;
  fit_curve({"", "y", "0", "401", "120", "", "n"});
  EXPECT_TRUE(answers_used_up());
  EXPECT_TRUE(contains(console(), " new length must be < 400 years\n"));
  std::vector<std::string> out = lines_of(general_output());
  EXPECT_EQ(std::count(out.begin(), out.end(),
                       std::string(16, ' ') +
                           "*** rcs curve and data truncated for fitting at age:   120"),
            1);
  EXPECT_EQ(curve_.fit_length, 120);
  for (int a : {1, 120, 121, 300, 400}) {
    EXPECT_NEAR(curve_work_(a), 3.0 - 0.002 * a, 1e-4) << a;
    EXPECT_EQ(toolkit::tsi2(a, chron::rcs_curve), curve_work_(a));
  }
}

// A change of the curve after a truncation fits all 400 ages again.
TEST_F(RegionalCurveTest, ChangeAfterTruncationFitsAllAgesAgain) {
  auto mean = [](int a) { return a <= 120 ? 3.0 - 0.002 * a : 1.0; };
  set_mean(400, mean);
  options_.curve_option = 4;
  options_.interactive = 2;
  fit_curve({"", "y", "120", "", "y", "4", "", "", "n"});
  EXPECT_TRUE(answers_used_up());
  EXPECT_EQ(curve_.fit_length, 400);
  const Line line = least_squares(mean, 400);
  for (int a : {1, 120, 400}) EXPECT_NEAR(curve_work_(a), line.at(a), 1e-4) << a;
}

// A spline fitted to the first 100 of 200 ages gives only those ages: the later ages keep the
// curve of the full fit before the truncation; the curve, above zero, stands without a report
// row; the mean becomes its indices about it.
TEST_F(RegionalCurveTest, TruncatedSplineKeepsTheFullFitBeyondItsAges) {
  auto mean = [](int a) { return 2.0 + 0.3 * std::cos(a / 9.0); };
  set_mean(200, mean);
  options_.curve_option = 20;
  options_.interactive = 2;
  fit_curve({"", "y", "100", "", "n"});
  EXPECT_TRUE(answers_used_up());
  EXPECT_FALSE(contains(console(), "goes negative"));
  EXPECT_FALSE(contains(console(), "the program will terminate now if"));
  EXPECT_EQ(report_rows(general_output()).size(), 1u);
  EXPECT_EQ(curve_.option, 20);
  EXPECT_EQ(curve_.fit_length, 100);
  // The splines of period 20 of all 200 ages and of the first 100, taken directly.
  Vec1<float> given(200), full(200), first(100);
  for (int a = 1; a <= 200; ++a) given(a) = static_cast<float>(mean(a));
  float p = 0;
  toolkit::spline(200, given, full, p, 20);
  toolkit::spline(100, given, first, p, 20);
  for (int a = 1; a <= 200; ++a) {
    const float expected = a <= 100 ? first(a) : full(a);
    ASSERT_EQ(curve_work_(a), expected) << a;
    EXPECT_EQ(toolkit::tsi2(a, chron::rcs_curve), expected) << a;
    EXPECT_NEAR(toolkit::tsi1.work_series(a), given(a) / expected, kSingle) << a;
  }
}

// A truncated fit is held to the rule of every fit. A length shorter than the curve can be fitted
// to is refused at the question with the shortest length the curve takes; a truncated curve that
// reaches zero or below at some age is announced with that age and its value, is never used (the
// terminate question follows when it is kept), and the truncation is offered again. Every case
// ends with a curve above zero at all ages.
TEST_F(RegionalCurveTest, TruncatedFitsAreTestedLikeEveryFit) {
  struct Case {
    std::string what;
    int code, param;
    std::vector<std::string> typed;  // from the truncation question on
    int shortest;                    // the shortest length told; 0: a fit that crosses zero
    int truncations;                 // truncated curves that stand (0 or 1)
    int fit_length;
  };
  const Case cases[] = {
      {"spline of 50 years", 50, 0, {"y", "3", "4", "", "n"}, 4, 1, 4},
      {"spline of 20 per cent", -20, 0, {"y", "4", "5", "", "n"}, 5, 1, 5},
      {"age-dependent spline", -6, 10, {"y", "3", "60", "", "n"}, 4, 1, 60},
      {"median window 21", -3, 21, {"y", "20", "21", "", "n"}, 21, 1, 21},
      {"lowess", -4, 20, {"y", "1", "2", "", "n"}, 2, 1, 2},
      {"super smoother", -5, 0, {"y", "1", "50", "", "n"}, 2, 1, 50},
      {"hugershoff", 7, 0, {"y", "4", "100", "", "n"}, 5, 1, 100},
      {"general exponential", 8, 0, {"y", "3", "100", "", "n"}, 4, 1, 100},
      // The line of the first 30 ages of the steep mean is 3 - 0.09 a, below zero from age 34.
      // It is shown and dropped: declining to truncate again or to change the curve goes on with
      // the line of all 100 ages, which stood before, and never reaches the terminate question.
      {"line crossing zero", 4, 0, {"y", "30", "", "", "n", "n"}, 0, 0, 100},
      // Fewer than 20 ages: the negative exponential falls back to that line; a truncation to all
      // 100 ages then stands.
      {"negative exponential", 1, 0, {"y", "15", "", "", "y", "100", "", "n"}, 0, 1, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool steep = c.shortest == 0;
    set_mean(100, [&](int a) {
      if (steep) return a <= 30 ? 3.0 - 0.09 * a : 1.0;
      return 2.0 + 0.3 * std::cos(a / 9.0);
    });
    options_.curve_option = c.code;
    options_.curve_param = c.param;
    options_.interactive = 2;
    std::vector<std::string> typed = {""};
    typed.insert(typed.end(), c.typed.begin(), c.typed.end());
    const size_t earlier = console().size();
    fit_curve(typed);
    EXPECT_TRUE(answers_used_up());
    const std::string shown = console().substr(earlier);
    if (steep) {
      EXPECT_TRUE(
          contains(shown, "\n *** rcs growth curve goes negative! ***\n year:     34   -0.060\n"))
          << shown;
    } else {
      EXPECT_TRUE(contains(shown, " *** curve option " + std::to_string(c.code) +
                                      " takes a length of at least " + std::to_string(c.shortest) +
                                      " years\n new length must be < 100 years\n"))
          << shown;
    }
    EXPECT_FALSE(contains(shown, "\n option to avoid a negative fit.\n"));
    EXPECT_EQ(curve_.fit_length, c.fit_length);
    for (int a = 1; a <= 100; ++a) {
      ASSERT_GT(toolkit::tsi2(a, chron::rcs_curve), 0.0f) << a;
      ASSERT_TRUE(std::isfinite(toolkit::tsi1.work_series(a))) << a;
    }
    // Only a truncated curve that stands is recorded in the general output file.
    const std::vector<std::string> out = lines_of(general_output());
    EXPECT_EQ(std::count_if(out.begin(), out.end(),
                            [](const std::string& line) {
                              return line.find("truncated for fitting at age:") !=
                                     std::string::npos;
                            }),
              c.truncations);
  }
}

// A truncated fit that fails over a curve in use that is itself not above zero leaves that curve
// standing, still not above zero: declining to truncate again or to change the curve leads to the
// terminate question, and the curve of all ages, with the mean as its indices, is the one there.
TEST_F(RegionalCurveTest, AFailedTruncationOfACurveNotAboveZeroStillEndsAtTheTerminateQuestion) {
  // The line of all 100 ages is -0.013 at age 74; that of the first 30 is 3 - 0.09 a.
  auto mean = [](int a) { return a <= 30 ? 3.0 - 0.09 * a : 1.51 - 0.02 * a; };
  set_mean(100, mean);
  options_.curve_option = 4;
  options_.interactive = 2;
  auto stop = run([&] { fit_curve({"", "", "y", "30", "", "", "n", "n", "y"}); });
  ASSERT_TRUE(stop);
  EXPECT_EQ(stop->message, " *** negative growth curve value ***");
  EXPECT_TRUE(answers_used_up());
  const std::string shown = console();
  EXPECT_TRUE(contains(shown, "\n year:     74   -0.013\n")) << shown;
  EXPECT_TRUE(contains(shown, "\n year:     34   -0.060\n")) << shown;
  EXPECT_TRUE(contains(shown, "\n the program will terminate now if\n")) << shown;
  EXPECT_FALSE(contains(general_output(), "truncated for fitting at age"));
  EXPECT_EQ(curve_.option, 4);
  EXPECT_EQ(curve_.fit_length, 100);
  const Line line = least_squares(mean, 100);
  for (int a = 1; a <= 100; ++a) {
    ASSERT_NEAR(curve_work_(a), line.at(a), 1e-4) << a;
    ASSERT_FLOAT_EQ(toolkit::tsi1.work_series(a), static_cast<float>(mean(a))) << a;
  }
}

// A truncated fit that fails refuses the length typed: where the input ends at the truncation
// question asked again, the data set ends rather than keep the untruncated curve for the user. An
// empty line typed there keeps the curve in use, whose line of all ages is not above zero, and the
// terminate question follows.
TEST_F(RegionalCurveTest, AFailedTruncationThenTheEndOfInputEndsTheDataSet) {
  auto mean = [](int a) { return a <= 30 ? 3.0 - 0.09 * a : 1.51 - 0.02 * a; };
  struct Case {
    std::vector<std::string> typed;
    const char* message;
  };
  const Case cases[] = {
      {{"", "", "y", "30", "", ""}, " *** input ended without an admissible answer ***"},
      {{"", "", "y", "30", "", "", ""}, " *** negative growth curve value ***"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.size());
    set_mean(100, mean);
    options_.curve_option = 4;
    options_.interactive = 2;
    auto stop = run([&] { fit_curve(c.typed); });
    ASSERT_TRUE(stop);
    EXPECT_EQ(stop->message, c.message);
    EXPECT_EQ(stop->status, 1);
    EXPECT_TRUE(contains(console(), "\n year:     34   -0.060\n"));
  }
}

// A curve that takes more ages than the regional curve has cannot be truncated: the question says
// so, and the dialogue goes on (here the spline of 3 ages has failed, and a mean line follows).
TEST_F(RegionalCurveTest, ACurveLongerThanTheAgesIsNotTruncated) {
  set_mean(3, [](int a) { return 2.0 + 0.1 * a; });
  options_.curve_option = 50;
  options_.interactive = 2;
  fit_curve({"", "", "y", "y", "6", "", "n", "n"});
  EXPECT_TRUE(answers_used_up());
  EXPECT_TRUE(contains(console(),
                       " *** curve option 50 takes a length of at least 4 years: the "
                       "curve is not truncated\n"));
  EXPECT_EQ(curve_.option, 6);
  EXPECT_NEAR(toolkit::tsi2(3, chron::rcs_curve), 2.2, kSingle);
}

// The parameter questions of the change dialogue, seen in the report row of the refit.
TEST_F(RegionalCurveTest, ParameterQuestionsOfTheChangeDialogue) {
  struct Case {
    std::vector<std::string> typed;  // the code and the answers to its question
    std::string row;
    std::string message;
  };
  const Case cases[] = {
      {{"-4", "0", "2", "-150"},
       "   all     rcs    -4    100        lowess smoothed rcs curve and window width",
       ""},
      {{"-3", "20"},
       "   all     rcs    -3     19        median smoothed rcs curve and window width",
       ""},
      {{"-3", "-50"},
       "   all     rcs    -3     49        median smoothed rcs curve and window width",
       " and < the series length ( 100) or a\n"},
      {{"-5", "12", "x", "3"},
       "   all     rcs    -5      3        friedman variable span smoothed rcs curve",
       "\n wake up! bad alpha: 12\n"},
      {{"h", "-6", "3", "12"},
       "   all     rcs    -6     12        reruzu age-dependent spline rcs curve",
       " a default of 10 years or enter you own."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed[0] + " " + c.typed[1]);
    set_mean(100, [](int a) { return 2.0 + 0.3 * std::cos(a / 9.0); });
    options_.curve_option = 6;
    options_.interactive = 2;
    toolkit::icom(35) = 0;
    std::vector<std::string> typed = {"", "", "y"};
    typed.insert(typed.end(), c.typed.begin(), c.typed.end());
    typed.insert(typed.end(), {"", "", "n"});
    fit_curve(typed);
    EXPECT_TRUE(answers_used_up());
    std::vector<std::string> rows = report_rows(general_output());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1], c.row);
    if (!c.message.empty()) {
      EXPECT_TRUE(contains(console(), c.message));
    }
  }
  // The stiffness typed for -6 stays in icom(35).
  EXPECT_EQ(toolkit::icom(35), 12);
}

}  // namespace
