// The engine settings dialogue: defaults, refused answers, curve option 9, the summary lines and
// the regional-curve options menu.
#include <fstream>
#include <string>

#include "driver_test_support.hpp"
#include "fellstrand/selection.hpp"
#include "fellstrand/settings_dialogue.hpp"

namespace {

using fellstrand_driver_test::DriverTest;

class Settings : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    run_.data_file_name = "site.rwl";
    run_.median_length = 60;
  }
  fellstrand::RunStorage run_;
  fellstrand::EngineSettings s_;
};

TEST_F(Settings, EmptyAnswersGiveTheDefaults) {
  answers("");
  fellstrand::settings_dialogue(s_, run_, false);
  EXPECT_EQ(s_.curve_option, 8);
  EXPECT_EQ(s_.spline_stiffness, 50);
  EXPECT_EQ(s_.spline_end_option, 0);
  EXPECT_EQ(s_.mean_option, 2);
  EXPECT_EQ(s_.rbar_window, 51);
  EXPECT_EQ(s_.stabilization_option, 1);
  EXPECT_EQ(s_.convergence_threshold, 0.0001f);
  EXPECT_EQ(s_.tweaks_answer, 'y');
  EXPECT_EQ(s_.rescale_switch, 'y');
  EXPECT_EQ(s_.median_switch, 'y');
  EXPECT_EQ(s_.refit_switch, 'n');
  EXPECT_EQ(s_.sf_rescale_switch, 'y');
  EXPECT_EQ(s_.diff_smooth_switch, 'y');
  EXPECT_EQ(s_.rcs_redo_flag, 0);
  const std::string expected =
      "\n"
      " CURVE FIT OPTION:\n"
      " AGE-DEPENDENT SPLINE SMOOTHING AND START:  OPT    8   50\n"
      "\n"
      " TUKEY ROBUST BIWEIGHT MEAN CHRONOLOGY CALCULATED:      2\n"
      " RUNNING RBAR WINDOW WIDTH FOR VARIANCE STABILIZATION:    51\n"
      "\n"
      " VLEK CONVERGENCE CRITERIA USED - SHOULD BE FASTER TO CONVERGE\n"
      " FOR SPLINE AND FRIEDMAN FLEXIBLE CURVE FITS A COUNT-WEIGHTED CONVERGENCE CRITERION IS "
      "USED.\n"
      " THIS SPEEDS CONVERGENCE AND REDUCES THE CHANCES OF EXCESSIVE SIGNAL FREE ITERATIONS.\n";
  EXPECT_EQ(summary(), expected);
  EXPECT_NE(console().find(" Opt <8> is default, hit <RET> for it            ==> "),
            std::string::npos);
}

TEST_F(Settings, RefusedAnswersAreAskedAgain) {
  // Curve option: "x" is no integer; -5 with alpha 12 (refused) then 3; mean "3" refused then 1;
  // window 24 refused, then 50 made odd; stabilisation 5 refused, then -10; threshold "3" with
  // an unreadable value shows the menu again, then 0.002; tweaks "q" refused, then "N".
  answers("x\n-5\n12\n3\n3\n1\n24\n50\n5\n-10\n3\nabc\n3\n0.002\nq\nN\n");
  fellstrand::settings_dialogue(s_, run_, false);
  EXPECT_EQ(s_.curve_option, -5);
  EXPECT_EQ(s_.friedman_alpha, 3.0f);
  EXPECT_EQ(s_.mean_option, 1);
  EXPECT_EQ(s_.rbar_window, 51);
  EXPECT_EQ(s_.stabilization_option, -10);
  EXPECT_EQ(s_.convergence_threshold, 0.002f);
  EXPECT_EQ(s_.tweaks_answer, 'n');
  EXPECT_EQ(s_.median_switch, 'n');
  const std::string c = console();
  EXPECT_NE(c.find("\n Friedman tweeter not in admissible range\n"), std::string::npos);
  EXPECT_NE(c.find(" Mean index choice not admissible"), std::string::npos);
  EXPECT_NE(c.find(" Running RBAR window width must be .ge. 25"), std::string::npos);
  EXPECT_NE(c.find(" Running RBAR window width increased to make it odd:    51"),
            std::string::npos);
  EXPECT_NE(c.find(" Answer not entered as y or n"), std::string::npos);
  const std::string out = summary();
  EXPECT_NE(out.find(" FRIEDMAN VARIABLE SPAN SMOOTHER AND ALPHA:  OPT   -5    3\n"),
            std::string::npos);
  EXPECT_NE(out.find(" NON-ROBUST ARITHMETIC MEAN CHRONOLOGY CALCULATED:      1\n"),
            std::string::npos);
  EXPECT_NE(out.find("\n ORIGINAL CONVERGENCE CRITERIA USED - MAY BE SLOWER TO CONVERGE\n"),
            std::string::npos);
  EXPECT_NE(out.find("\n  REDUCES THE CHANCES OF EXCESSIVE SIGNAL FREE ITERATIONS.\n"),
            std::string::npos);
}

TEST_F(Settings, CurveOptionLinesByOption) {
  struct Case {
    const char* answer;
    int option;
    const char* line;  // nullptr: no option line
  };
  const Case cases[] = {
      {"9", 60, " SPLINE FILTER IN YEARS (FIXED) .GE. 10:  OPT   60\n"},
      {"0", 0, " NO DETRENDING (MEAN OF RAW DATA):  OPT    0\n"},
      {"-20", -20, " SPLINE PCT N FILTER (VARIABLE) .LE. -10:  OPT  -20\n"},
      // 5 is not offered and is asked again; an empty line typed then takes the default.
      {"5\n", 8, " AGE-DEPENDENT SPLINE SMOOTHING AND START:  OPT    8   50\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    runtime::close_unit(fellstrand::kSummaryUnit);
    ASSERT_EQ(
        runtime::open_unit(fellstrand::kSummaryUnit, "summary.txt", runtime::FileStatus::replace),
        0);
    answers(std::string(c.answer) + "\n");
    fellstrand::EngineSettings s;
    fellstrand::settings_dialogue(s, run_, false);
    EXPECT_EQ(s.curve_option, c.option);
    const std::string out = summary();
    const std::string head = "\n CURVE FIT OPTION:\n";
    ASSERT_EQ(out.substr(0, head.size()), head);
    if (c.line != nullptr) {
      EXPECT_EQ(out.substr(head.size(), std::string(c.line).size()), c.line);
    } else {
      EXPECT_EQ(out.substr(head.size(), 2), "\n ");  // the mean line follows at once
    }
  }
}

TEST_F(Settings, CurveOptionsNotOfferedAreRefusedAndAskedAgain) {
  // The codes between the offered ones compute no curve: each is refused with a message and the
  // menu is shown again; the next answer, 3, is taken.
  for (const int code : {5, 7, -1, -3, -4, -6, -9}) {
    SCOPED_TRACE(code);
    console_->clear_transcript();
    answers(std::to_string(code) + "\n3\n");
    fellstrand::EngineSettings s;
    fellstrand::settings_dialogue(s, run_, false);
    EXPECT_EQ(s.curve_option, 3);
    const std::string c = console();
    EXPECT_NE(c.find("\n Curve fit option " + std::to_string(code) +
                     " is not offered; choose one from the menu.\n"),
              std::string::npos);
    const size_t first = c.find(" General Curve fit options:");
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(c.find(" General Curve fit options:", first + 1), std::string::npos);
  }
}

TEST_F(Settings, IntegerAnswersBeyondWhatTheirUseHoldsAreAskedAgain) {
  // Each question in turn gets a value its use cannot hold and then the greatest (or least) one
  // it takes; every other question takes its default. Curve options and the stiffness are
  // written in five columns of the summary file; a stiffness or window beyond the 9001 years of
  // the store has nothing to act on. An answer longer than the ten characters read is refused,
  // not cut; an answer is read width as typed, so "1 23" is 12.
  struct Case {
    const char* answers;
    int fellstrand::EngineSettings::*setting;
    int taken;
    const char* message;  // the message of the refusal, nullptr: the question comes again only
  };
  using S = fellstrand::EngineSettings;
  const Case cases[] = {
      {"100000\n99999\n", &S::curve_option, 99999,
       "\n *** enter a value from -9999 to 99999 ***\n"},
      {"-10000\n-9999\n", &S::curve_option, -9999,
       "\n *** enter a value from -9999 to 99999 ***\n"},
      {"2147483647\n3\n", &S::curve_option, 3, "\n *** enter a value from -9999 to 99999 ***\n"},
      {"1 23\n", &S::curve_option, 12, nullptr},
      {"8\n2147483647\n9001\n", &S::spline_stiffness, 9001,
       "\n Spline stiffness must be .le. 9001 years\n"},
      {"8\n-10000\n-9999\n", &S::spline_stiffness, -9999,
       "\n Spline stiffness must be .ge. -9999 years\n"},
      {"8\n12345678901\n30\n", &S::spline_stiffness, 30,
       "\n *** at most 10 characters are read here: the answer is not taken ***\n"},
      {"\n\n\n\n2147483647\n9000\n", &S::rbar_window, 9001,
       " Running RBAR window width must be .le. 9001\n"},
      {"\n\n\n\n\n100000\n99999\n", &S::stabilization_option, 99999, nullptr},
      {"\n\n\n\n\n-2147483648\n-9999\n", &S::stabilization_option, -9999, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers);
    console_->clear_transcript();
    answers(c.answers);
    fellstrand::EngineSettings s;
    fellstrand::settings_dialogue(s, run_, false);
    EXPECT_EQ(s.*c.setting, c.taken);
    if (c.message != nullptr) {
      EXPECT_NE(console().find(c.message), std::string::npos);
    }
  }
}

TEST_F(Settings, RcsOptionsMenuAfterTheEnginesRequest) {
  // "-3" with the window 4 (even) shows the RCS menu again; "-3" with -30 is taken.
  answers("-3\n4\n-3\n-30\n");
  s_.curve_option = -2;
  fellstrand::settings_dialogue(s_, run_, true);
  EXPECT_EQ(s_.curve_option, -3);
  EXPECT_EQ(s_.rcs_window, -30);
  EXPECT_EQ(s_.rcs_redo_flag, 1);
  EXPECT_EQ(summary(), "");  // no settings lines again
  const std::string c = console();
  size_t first = c.find(" Select RCS curve fit options:");
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(c.find(" Select RCS curve fit options:", first + 1), std::string::npos);
  EXPECT_NE(c.find("  -5:  friedman super smoother        lower alpha (0-9) gives more local fit"),
            std::string::npos);
  EXPECT_NE(c.find(" enter  option  (x to start over)  ==> "), std::string::npos);
  // The window question's prompt has its "==> " at column 45.
  EXPECT_NE(c.find(" between -1 and -100, inclusive" + std::string(13, ' ') + "==> "),
            std::string::npos);
}

TEST_F(Settings, XAtTheRcsMenuStartsOverAndAnotherOptionLeavesTheRegionalCurve) {
  // "x" starts the dialogue over; option 1 then runs every question again with its defaults.
  answers("x\n1\n");
  s_.curve_option = -2;
  s_.rcs_redo_flag = 1;
  fellstrand::settings_dialogue(s_, run_, true);
  EXPECT_EQ(s_.curve_option, 1);
  EXPECT_EQ(s_.rcs_redo_flag, 0);
  EXPECT_NE(summary().find(" NEG EXPON/LINEAR ANY SLOPE:  OPT    1\n"), std::string::npos);
}

TEST_F(Settings, RcsOptionsMenuAlphaAndStiffness) {
  answers("-5\n\n");
  s_.curve_option = -2;
  fellstrand::settings_dialogue(s_, run_, true);
  EXPECT_EQ(s_.curve_option, -5);
  EXPECT_EQ(s_.rcs_window, 7);
  EXPECT_EQ(s_.friedman_alpha, 7.0f);
  answers("-2\n\n");
  s_.curve_option = -2;
  fellstrand::settings_dialogue(s_, run_, true);
  EXPECT_EQ(s_.curve_option, -2);
  EXPECT_EQ(s_.spline_stiffness, 10);
}

TEST_F(Settings, RcsMenuSlashKeepsTheCodeAndCodesWithoutAFitAreRefused) {
  // (answers after the engine's request, curve option, RCS window, refusals of a code with no fit)
  struct Case {
    const char* answers;
    int option;
    int window;
    int refused;
  };
  const Case cases[] = {
      {"/\n\n", -2, 0, 0},                  // "/" keeps -2; the stiffness takes its default
      {"0\n6\n", 6, 0, 1},                  // 0 has no curve to fit
      {"9\n-7\n-6\n-8\n-9\n4\n", 4, 0, 5},  // neither have 9 and -6 to -9
      {"-3\n/\n-3\n5\n", -3, 5, 0},         // "/" keeps the window 0, which is refused
      // Codes beyond the curve codes' range and widths beyond the program's 9001 years.
      {"1000000000\n-10000\n99999\n", 99999, 0, 2},
      {"-3\n9003\n-3\n9001\n", -3, 9001, 0},
      {"-4\n9002\n-4\n-100\n", -4, -100, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers);
    answers(c.answers);
    fellstrand::EngineSettings s;
    s.curve_option = -2;
    fellstrand::settings_dialogue(s, run_, true);
    EXPECT_EQ(s.curve_option, c.option);
    EXPECT_EQ(s.rcs_window, c.window);
    // Codes beyond the range are refused with the range said, the others as fitting no curve.
    int refused = 0;
    const std::string out = console();
    for (const char* refusal :
         {"fits no regional curve", " *** enter a value from -9999 to 99999"}) {
      for (size_t at = out.find(refusal); at != std::string::npos; at = out.find(refusal, at + 1)) {
        ++refused;
      }
    }
    EXPECT_EQ(refused, c.refused);
    EXPECT_EQ(out.find("RCS option*"), std::string::npos);
    console_->clear_transcript();
  }
  EXPECT_EQ(summary(), "");
}

TEST_F(Settings, EndOfInputAtTheRcsMenuStops) {
  answers("");
  s_.curve_option = -2;
  const runtime::StopRequest stop =
      expect_stop([&] { fellstrand::settings_dialogue(s_, run_, true); });
  EXPECT_NE(stop.status, 0);
}

TEST_F(Settings, SlashAtTheOwnThresholdKeepsTheDefault) {
  answers("\n\n\n\n\n\n3\n/\n");
  fellstrand::settings_dialogue(s_, run_, false);
  EXPECT_EQ(s_.convergence_threshold, 0.0001f);
}

class PithSettings : public Settings {
 protected:
  void SetUp() override {
    Settings::SetUp();
    load(run_, {years_series("A", 1850, 1990), years_series("B", 1920, 1990),
                years_series("C", 1900, 1960)});
  }
  static void offsets_file(const std::string& text) { std::ofstream("pith.txt") << text; }
};

TEST_F(PithSettings, OffsetsStayWithTheSeriesTheyWereReadFor) {
  // One offset per series of the data file: A 100, B 5, C 7 (blank lines after the last are no
  // offsets); a file that ends before C serves a run without C.
  const char* const all = "title\n 100\n   5\n   7\n\n\n";
  struct Case {
    const char* selection;
    const char* file;
    int kept;
    int offsets[3];
  };
  const Case cases[] = {
      {"\n", all, 3, {100, 5, 7}},         // all series
      {"4\n1900\n", all, 2, {5, 7, 0}},    // A (1850) is censored out: B and C keep their own
      {"2\n65\n", all, 2, {100, 5, 0}},    // C (61 rings) is censored out
      {"6\n1950\n", all, 3, {100, 5, 7}},  // truncation keeps every series in its place
      {"2\n65\n", "title\n 100\n   5\n", 2, {100, 5, 0}},  // C, left without one, is not used
      {"\n", "title\n 100\n\n   7\n", 3, {100, 0, 7}},     // an empty line among them is 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selection);
    offsets_file(c.file);
    fellstrand::RunStorage run;
    run.data_file_name = "site.rwl";
    load(run, {years_series("A", 1850, 1990), years_series("B", 1920, 1990),
               years_series("C", 1900, 1960)});
    answers(c.selection);
    fellstrand::select_series(run);
    ASSERT_EQ(run.nser, c.kept);
    answers("-2\n\nt\npith.txt\n1\n1\n");
    fellstrand::EngineSettings s;
    fellstrand::settings_dialogue(s, run, false);
    EXPECT_EQ(s.pith_file_flag, 1);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(s.pith_offsets(k), c.offsets[k - 1]) << k;
  }
}

TEST_F(PithSettings, OffsetsOutsideTheAgesAreRefusedWhenRead) {
  // Rings reach the biological ages offset + 1 .. offset + length, which must lie in 1..9001. A
  // refused file names the series and asks for the pith offset file again. A file that ends before
  // a series of the run has no offset for it, and one that holds more offsets than the data file
  // has series has them out of step: both counts are said. "f" or an empty line at the question
  // asked again gives no file; the end of input there stops, where no file would drop the offsets
  // asked for.
  struct Case {
    const char* file;
    const char* method;
    const char* said;
  };
  const Case cases[] = {
      {"  -5\n   0\n   0\n", "1\n0\n", "\n Series A        (number    1): the pith offset"},
      {"   0\n8931\n   0\n", "1\n0\n", "\n Series B        (number    2): the pith offset"},
      {"         0\n         0\n2147483647\n", "2\n0\n(i10)\n",
       "\n Series C        (number    3): the pith offset"},
      {"   4\n   5\n\n\n", "1\n0\n",
       "\n 2 pith offsets in pith.txt: series 3 of the data file has none.\n"},
      {"title\n   4\n", "1\n1\n",
       "\n 1 pith offset in pith.txt: series 2 to 3 of the data file have none.\n"},
      {"   4\n\n   5\n   6\n", "1\n0\n",
       "\n 4 pith offsets in pith.txt for the 3 series of the data file.\n"},
  };
  for (const Case& c : cases) {
    for (const std::string again : {"f\n", "\n", ""}) {
      SCOPED_TRACE(std::string(c.file) + " then \"" + again + "\"");
      offsets_file(c.file);
      console_->clear_transcript();
      answers(std::string("-2\n\nt\npith.txt\n") + c.method + again);
      fellstrand::EngineSettings s;
      if (again.empty()) {
        const runtime::StopRequest stop =
            expect_stop([&] { fellstrand::settings_dialogue(s, run_, false); });
        EXPECT_EQ(stop.status, 1);
        EXPECT_EQ(stop.message, " *** input ended without an admissible answer ***");
      } else {
        fellstrand::settings_dialogue(s, run_, false);
        EXPECT_EQ(s.pith_file_flag, 0);
        for (int k = 1; k <= 3; ++k) EXPECT_EQ(s.pith_offsets(k), 0) << k;
      }
      EXPECT_NE(console().find(c.said), std::string::npos) << console();
    }
  }
  // The input ending at the first asking takes its default: no file.
  answers("-2\n\n");
  fellstrand::EngineSettings none;
  fellstrand::settings_dialogue(none, run_, false);
  EXPECT_EQ(none.pith_file_flag, 0);
  // The last age of B, 8930 + 71, is 9001: taken.
  offsets_file("   0\n8930\n   0\n");
  answers("-2\n\nt\npith.txt\n1\n0\n");
  fellstrand::EngineSettings s;
  fellstrand::settings_dialogue(s, run_, false);
  EXPECT_EQ(s.pith_file_flag, 1);
  EXPECT_EQ(s.pith_offsets(2), 8930);
}

}  // namespace
