// The engine's regional-curve steps with scripted answers: the initial curve's questions, the
// truncation with its time span report, the warning of a curve that goes negative, and the final
// spline detrending of the chronology. Plots are recorded, not drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "runtime/array.hpp"
#include "runtime/console.hpp"
#include "runtime/text.hpp"
#include "fellstrand/limits.hpp"
#include "sigfree/regional_curve.hpp"
#include "sigfree/splines.hpp"
#include "tests/support/fellstrand_plot_session.hpp"
#include "tests/support/scratch_folder.hpp"

namespace {

using runtime::Mat;
using runtime::Text;
using runtime::Vec1;
using test_support::count_named;
using Session = test_support::FellstrandPlotSession;
using sigfree::kMissing;

// Two series of one decaying growth curve: 1800-1899 (pith offset 0) and 1850-1929 (offset 20).
struct Fixture {
  Mat<float> values{200, 2, 0.0f};
  Mat<int> table{3, 3, 0};
  Vec1<int> pith{2};
  Vec1<Text<8>> ids{2};
  explicit Fixture(double (*g)(int)) {
    const int first[] = {1800, 1850}, length[] = {100, 80}, offset[] = {0, 20};
    for (int s = 1; s <= 2; ++s) {
      pith(s) = offset[s - 1];
      table(s, 1) = first[s - 1];
      table(s, 2) = first[s - 1] + length[s - 1] - 1;
      for (int r = 1; r <= length[s - 1]; ++r)
        values(r, s) = static_cast<float>(g(offset[s - 1] + r));
    }
    ids(1) = "OAK001", ids(2) = "OAK002";
  }
};

double decay(int a) { return 2.0 * std::exp(-0.03 * a) + 0.5; }
double falling(int a) { return 2.0 - 0.03 * a; }  // a line that crosses 0 at age 67

std::string prompt(const std::string& question) {
  return runtime::console::prompt_text(question, 50);
}

TEST(RegionalCurveDialogue, TruncationRebuildsTheInitialCurve) {
  Fixture f(decay);
  sigfree::RegionalCurves rc;
  int code = 4, window = 0, change = 9;
  float alpha = 0.0f;
  // plot menu, no other RCS, truncate, T = 30, plot menu, no other RCS, no truncation, plot lots.
  Session session("c\nf\nT\n30\nc\nF\n\nt\n");
  sigfree::rcs_initial_curve(rc, 2, f.values, f.table, f.ids, f.pith, 0, code, alpha, window, 10,
                             change);
  const std::string out = session.transcript();
  EXPECT_EQ(count_named(session.calls(), "init"), 2);  // the curve shown twice
  EXPECT_EQ(change, 0);
  EXPECT_EQ(rc.truncation, 30);
  EXPECT_TRUE(rc.plot_switch);
  EXPECT_EQ(rc.n_curves, 1);
  EXPECT_EQ(rc.rc_length, 100);
  for (int a = 31; a <= 100; ++a) EXPECT_EQ(rc.rc_fit(a), rc.rc_fit(30)) << a;
  for (int a = 1; a <= 100; ++a) {
    EXPECT_EQ(rc.rc_curves(a, 1), rc.rc_mean(a));
    EXPECT_EQ(rc.rc_curves(a, 2), rc.rc_fit(a));
  }
  EXPECT_EQ(rc.rc_curves(101, 1), kMissing);
  // The questions, with "==> " at column 50, and the report between them.
  const std::string different = prompt(" Different RCS detrending? [T]rue or <[F]>alse");
  const std::string truncate = prompt(" Truncate Regional Curve?  [T]rue or <[F]>alse");
  EXPECT_EQ(different.find("==> "), 49u);
  const size_t report = out.find(" **  Optimum common interval:  1850 to 1899");
  ASSERT_NE(report, std::string::npos) << out;
  EXPECT_NE(out.find(truncate + "\n" + std::string(20, ' ') + std::string(42, '*')),
            std::string::npos);
  EXPECT_NE(out.find("\n\n   Enter Biological Year beyond which not to use\n" +
                     prompt("   in the estimation of the Regional model")),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(prompt(" Plot lots of tree rings?  [T]rue or <[F]>alse")), std::string::npos);
  EXPECT_EQ(out.find("WARNING"), std::string::npos);
}

TEST(RegionalCurveDialogue, AnotherDetrendingReturnsAtOnce) {
  Fixture f(decay);
  sigfree::RegionalCurves rc;
  int code = -2, window = 0, change = 0;
  float alpha = 0.0f;
  Session session("c\nt\n");
  sigfree::rcs_initial_curve(rc, 2, f.values, f.table, f.ids, f.pith, 0, code, alpha, window, 10,
                             change);
  EXPECT_EQ(change, 1);
  EXPECT_EQ(session.transcript().find("Truncate"), std::string::npos);
  EXPECT_FALSE(rc.plot_switch);
}

TEST(RegionalCurveDialogue, AnswersToTheInitialCurveQuestions) {
  // Each build begins with the plot menu's answer "c". The curve has 100 fitted ages.
  struct Case {
    const char* answers;
    int change;
    int truncation;
    bool plot_switch;
    int refused_letters;  // "Please answer T or F"
    int refused_years;    // a biological year outside the fitted ages
  };
  const Case cases[] = {
      {"c\nno\nf\n\n\n", 0, 0, false, 1, 0},  // "no" is not F: asked again
      {"c\nno\nt\n", 1, 0, false, 1, 0},      // ... and T then asks for another fit
      {"c\n\nmaybe\nt\n30\nc\n\n\nx\nT\n", 0, 30, true, 2, 0},
      {"c\n\nt\n5000\n-7\n30\nc\n\n\n\n", 0, 30, false, 0, 2},
      {"c\n\nt\n30\nc\n\nt\n/\nc\n\n\n\n", 0, 30, false, 0, 0},  // "/" keeps T
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers);
    Fixture f(decay);
    sigfree::RegionalCurves rc;
    int code = 4, window = 0, change = 9;
    float alpha = 0.0f;
    Session session(c.answers);
    sigfree::rcs_initial_curve(rc, 2, f.values, f.table, f.ids, f.pith, 0, code, alpha, window, 10,
                               change);
    EXPECT_EQ(change, c.change);
    EXPECT_EQ(rc.truncation, c.truncation);
    EXPECT_EQ(rc.plot_switch, c.plot_switch);
    const std::string out = session.transcript();
    auto count = [&out](const std::string& text) {
      int k = 0;
      for (size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1)) ++k;
      return k;
    };
    EXPECT_EQ(count(" Please answer T or F"), c.refused_letters) << out;
    EXPECT_EQ(count("must lie from 1 to   100"), c.refused_years) << out;
  }
}

TEST(RegionalCurveDialogue, AFitThatCannotBeMadeIsNeverUsed) {
  // The age-dependent spline needs 4 ages: a truncation at 3 is refused and asked again.
  {
    Fixture f(decay);
    sigfree::RegionalCurves rc;
    int code = -2, window = 0, change = 9;
    float alpha = 0.0f;
    Session session("c\n\nt\n3\n30\nc\n\n\n\n");
    sigfree::rcs_initial_curve(rc, 2, f.values, f.table, f.ids, f.pith, 0, code, alpha, window, 10,
                               change);
    EXPECT_EQ(rc.truncation, 30);
    EXPECT_EQ(change, 0);
    EXPECT_NE(session.transcript().find("cannot be fitted to the first     3 ages"),
              std::string::npos)
        << session.transcript();
    EXPECT_NE(rc.rc_fit(1), sigfree::kSplineTooFew);
  }
  // A code that fits no curve sends the user to the regional-curve options at once.
  {
    Fixture f(decay);
    sigfree::RegionalCurves rc;
    int code = 0, window = 0, change = 9;
    float alpha = 0.0f;
    Session session("");
    sigfree::rcs_initial_curve(rc, 2, f.values, f.table, f.ids, f.pith, 0, code, alpha, window, 10,
                               change);
    EXPECT_EQ(change, 1);
    EXPECT_EQ(rc.n_curves, 0);
    EXPECT_NE(session.transcript().find("cannot be fitted by the RCS option     0"),
              std::string::npos)
        << session.transcript();
  }
}

TEST(RegionalCurveDialogue, FinalDetrendingYesNoAnswers) {
  const int n = 60;
  Vec1<float> chronology(n);
  for (int j = 1; j <= n; ++j) chronology(j) = static_cast<float>(1.0 + 0.1 * std::sin(0.3 * j));
  const Vec1<float> original = chronology;
  // "no" declines; "x" is asked again before "N".
  for (const char* answers : {"no\n", "x\nN\n"}) {
    Session session(answers);
    sigfree::rcs_final_detrending(-2, chronology, n, 1700, 1);
    for (int j = 1; j <= n; ++j) ASSERT_EQ(chronology(j), original(j));
  }
  // "yes" starts it; at "Happy ...", "x" is asked again and "yes" accepts.
  Session session("yes\n20\nc\nc\nx\nyes\n");
  sigfree::rcs_final_detrending(-2, chronology, n, 1700, 1);
  EXPECT_NE(session.transcript().find(" Please answer Y or N"), std::string::npos);
  EXPECT_NE(chronology(1), original(1));
}

TEST(RegionalCurveDialogue, CurveGoingSouthWarnsOnce) {
  Fixture f(falling);
  sigfree::RegionalCurves rc;
  int code = 4, window = 0, change = 0;
  float alpha = 0.0f;
  // Plot menu, the warning's pause, then the three questions with their defaults.
  Session session("c\n\n\n\n\n");
  sigfree::rcs_initial_curve(rc, 2, f.values, f.table, f.ids, f.pith, 0, code, alpha, window, 10,
                             change);
  const std::string out = session.transcript();
  const std::string warning =
      "\n   **************** WARNING ****************\n"
      "       Regional Curve goes south (negative) \n"
      "    Suggest choosing another RCS configuration.\n\n"
      "   **************** WARNING ****************\n"
      "                   Hit RETURN to Continue\n";
  const size_t at = out.find(warning);
  ASSERT_NE(at, std::string::npos) << out;
  EXPECT_EQ(out.find(warning, at + 1), std::string::npos);
  EXPECT_EQ(change, 0);
  EXPECT_FALSE(rc.plot_switch);
}

TEST(RegionalCurveDialogue, IterationTitleCarriesTheIteration) {
  Fixture f(decay);
  sigfree::RegionalCurves rc;
  rc.n_curves = 1;
  int code = 6, window = 0;
  float alpha = 0.0f;
  Session session("c\n");
  sigfree::rcs_iteration_curve(rc, 12, true, 2, f.values, f.table, f.pith, 0, code, alpha, window,
                               10);
  bool titled = false;
  for (const auto& call : test_support::named(session.calls(), "lab")) {
    for (const std::string& text : call.texts) {
      if (text.rfind("Iteration   12  Regional Curve", 0) == 0) titled = true;
    }
  }
  EXPECT_TRUE(titled);
  EXPECT_EQ(rc.n_curves, 2);
}

TEST(RegionalCurveDialogue, FinalDetrendingAsksUntilAccepted) {
  const int n = 300;
  Vec1<float> chronology(n);
  for (int j = 1; j <= n; ++j) {
    chronology(j) = static_cast<float>(1.0 + 0.2 * std::sin(0.05 * j) + 0.001 * j);
  }
  const Vec1<float> original = chronology;

  // Other codes are not offered the step; "N" (or nothing) declines it.
  {
    Session session("");
    sigfree::rcs_final_detrending(3, chronology, n, 1700, 1);
    EXPECT_EQ(session.transcript(), "");
  }
  {
    Session session("\n");
    sigfree::rcs_final_detrending(6, chronology, n, 1700, 1);
    EXPECT_EQ(session.transcript(), prompt(" Final RCS chronology detrending? Y/<N>"));
  }

  // Yes; 5 and x are refused; -50 % of 300 years is a 150-year spline; not happy; 20 years;
  // happy (empty answer). Each spline is shown with two plots and their menus.
  Session session("y\n5\nx\n-50\nc\nc\nn\n20\nc\nc\n\n");
  sigfree::rcs_final_detrending(-2, chronology, n, 1700, 11);
  const std::string out = session.transcript();
  const std::string intro =
      " Okay, enter spline detrending in years\n"
      " Smoothing spline (percent N cutoff)  <-9\n";  // "<-9" from column 39
  const std::string question = prompt(" Smoothing spline (fixed Yrs cutoff)  >+9");
  size_t count = 0;
  for (size_t at = out.find(intro + question); at != std::string::npos;
       at = out.find(intro + question, at + 1)) {
    ++count;
  }
  EXPECT_EQ(count, 4u) << out;  // 5, x, -50 and, after "n", 20
  EXPECT_NE(out.find(prompt(" Happy with the final RCS detrending? <Y>/N")), std::string::npos);
  EXPECT_EQ(count_named(session.calls(), "init"), 4);

  Vec1<float> s(n);
  float p = 0.0f;
  sigfree::spline(n, original, s, p, 20);
  float sum = 0.0f;
  for (int j = 11; j <= n; ++j) sum += original(j);
  const float m = sum / static_cast<float>(n - 10);
  for (int j = 1; j <= n; ++j) EXPECT_EQ(chronology(j), original(j) - s(j) + m) << j;
}

TEST(RegionalCurveDialogue, FinalDetrendingTakesTheFirstNumberOfTheAnswer) {
  const int n = 120;
  Vec1<float> start(n);
  for (int j = 1; j <= n; ++j) start(j) = static_cast<float>(1.0 + 0.2 * std::sin(0.1 * j));
  // The period read free-form: blanks or a comma end it, so each answer below is a 20-year
  // spline, asked once, as the answer "20" alone gives.
  Vec1<float> expected = start;
  {
    Session session("y\n20\nc\nc\n\n");
    sigfree::rcs_final_detrending(-2, expected, n, 1700, 1);
  }
  for (const char* period : {"20 30", "20,30", " 20 "}) {
    SCOPED_TRACE(std::string("answer \"") + period + "\"");
    Vec1<float> chronology = start;
    Session session(std::string("y\n") + period + "\nc\nc\n\n");
    sigfree::rcs_final_detrending(-2, chronology, n, 1700, 1);
    for (int j = 1; j <= n; ++j) ASSERT_EQ(chronology(j), expected(j)) << j;
    EXPECT_TRUE(session.every_answer_read_once());
  }
}

}  // namespace

namespace {

TEST(RegionalCurveDialogue, AfterTheIterationsTheFileAndBothFigures) {
  sigfree::RegionalCurves rc;
  rc.rc_length = 4;
  rc.age_offset = 1;
  rc.n_curves = 2;
  for (int a = 2; a <= 4; ++a) {
    for (int j = 1; j <= 4; ++j) rc.rc_curves(a, j) = static_cast<float>(a + j);
  }
  test_support::ScratchFolder folder("sf_after");
  const std::string prefix = "oak";
  Session session("c\nc\n");
  sigfree::rcs_after_iterations(rc, prefix, 44);
  const auto calls = session.calls();
  EXPECT_EQ(count_named(calls, "init"), 2);  // the panel grid and the one-panel figure
  const std::string name = prefix + "_RCScurves.txt";
  std::ifstream in(name);
  std::string header, first;
  std::getline(in, header);
  std::getline(in, first);
  EXPECT_EQ(header, " Bio Year    RC     fRC     RC     fRC   ");
  EXPECT_EQ(first, "    1.00 -999.00 -999.00 -999.00 -999.00");
}

}  // namespace
