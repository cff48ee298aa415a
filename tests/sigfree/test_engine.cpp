// Tests of the signal-free engine: its file names and tags, the convergence test and decision,
// and whole engine runs on synthetic data sets whose series share a known signal.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "fellstrand/limits.hpp"
#include "runtime/array.hpp"
#include "runtime/console.hpp"
#include "runtime/io.hpp"
#include "runtime/plot.hpp"
#include "runtime/stop.hpp"
#include "runtime/text.hpp"
#include "sfgraphics/plot_kit.hpp"
#include "sigfree/engine.hpp"
#include "sigfree/engine_run.hpp"
#include "sigfree/iterations.hpp"
#include "sigfree/regional_curve.hpp"
#include "sigfree/series_files.hpp"
#include "tests/support/fellstrand_plot_session.hpp"
#include "tests/support/scratch_folder.hpp"
#include "tests/support/stop_capture.hpp"

namespace {

using runtime::Mat;
using runtime::Span1;
using runtime::Text;
using runtime::Vec1;
using sigfree::SeriesFile;
using sigfree::SeriesPass;

// ---------------------------------------------------------------------------------------------
// File names and tags

TEST(EngineSeriesFiles, PrefixIsTheNameUpToTheFirstDotOfTheFileItself) {
  EXPECT_EQ(sigfree::fellstrand_file_prefix("oak2019.raw"), "oak2019");
  EXPECT_EQ(sigfree::fellstrand_file_prefix("site.v2.rwl                 "), "site");
  EXPECT_EQ(sigfree::fellstrand_file_prefix("nodot                      "), "nodot");
  EXPECT_EQ(sigfree::fellstrand_file_prefix("../data/nm046.rwl   "), "../data/nm046");
  EXPECT_EQ(sigfree::fellstrand_file_prefix("./v1.0/site.rwl"), "./v1.0/site");
  // The spectra file's prefix ends at a blank of the file's own name too.
  EXPECT_EQ(sigfree::fellstrand_file_prefix("oak site.rwl   ", " ."), "oak");
  EXPECT_EQ(sigfree::fellstrand_file_prefix("../my data/oak2019", " ."), "../my data/oak2019");
}

TEST(EngineSeriesFiles, SuffixesFollowTheIndexKindAndThePowerTransformation) {
  struct Case {
    SeriesPass pass;
    SeriesFile file;
    int residuals;
    int power;
    const char* suffix;
  };
  const Case cases[] = {
      {SeriesPass::standard, SeriesFile::data, 0, 0, "_STD_RAW_Data.txt"},
      {SeriesPass::standard, SeriesFile::curves, 0, 0, "_STD_RAW_Curves.txt"},
      {SeriesPass::standard, SeriesFile::index, 0, 0, "_STD_RAW_Ratios.txt"},
      {SeriesPass::standard, SeriesFile::index, 1, 0, "_STD_RAW_Resids.txt"},
      {SeriesPass::standard, SeriesFile::data, 1, 1, "_STD_PTR_Data.txt"},
      {SeriesPass::standard, SeriesFile::curves, 1, 1, "_STD_PTR_Curves.txt"},
      {SeriesPass::standard, SeriesFile::index, 1, 1, "_STD_PTR_Resids.txt"},
      {SeriesPass::signal_free, SeriesFile::data, 0, 0, "_SSF_RAW_Data.txt"},
      {SeriesPass::signal_free, SeriesFile::index, 0, 0, "_SSF_RAW_Ratios.txt"},
      {SeriesPass::signal_free, SeriesFile::index, 1, 0, "_SSF_RAW_Resids.txt"},
      {SeriesPass::signal_free, SeriesFile::curves, 1, 1, "_SSF_PTR_Curves.txt"},
      {SeriesPass::signal_free, SeriesFile::index, 1, 1, "_SSF_PTR_Resids.txt"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sigfree::series_file_suffix(c.pass, c.file, c.residuals, c.power), c.suffix)
        << c.suffix;
  }
}

TEST(EngineSeriesFiles, KindTags) {
  EXPECT_EQ(sigfree::series_file_tag(SeriesPass::standard, SeriesFile::data), "stdraw");
  EXPECT_EQ(sigfree::series_file_tag(SeriesPass::standard, SeriesFile::curves), "stdcrv");
  EXPECT_EQ(sigfree::series_file_tag(SeriesPass::standard, SeriesFile::index), "stdind");
  EXPECT_EQ(sigfree::series_file_tag(SeriesPass::signal_free, SeriesFile::data), "ssfraw");
  EXPECT_EQ(sigfree::series_file_tag(SeriesPass::signal_free, SeriesFile::curves), "ssfcrv");
  EXPECT_EQ(sigfree::series_file_tag(SeriesPass::signal_free, SeriesFile::index), "ssfind");
}

// ---------------------------------------------------------------------------------------------
// The convergence test

TEST(EngineConvergenceTest, StatisticsSkipYearsWithoutSeriesAndWeightByDepth) {
  // Hand computation: years of depth 0 drop out; the others are 0.4 (depth 4), 0.1 (depth 1),
  // 0.3 (depth 9). Unweighted: mean 0.8 / 3, median 0.3. Weights sqrt(d)/sqrt(9): 2/3, 1/3, 1,
  // so the weighted values are 0.26667, 0.03333, 0.3: mean 0.2, median 0.26667.
  std::vector<float> x = {0.4f, 5.0f, 0.1f, 0.3f, 7.0f};
  std::vector<int> depth = {4, 0, 1, 9, 0};
  std::vector<float> work(5);
  float uwmn = 0, uwmd = 0, wtmn = 0, wtmd = 0;
  sigfree::sftest(Span1<const float>(x.data(), 5), Span1<float>(work.data(), 5),
                  Span1<const int>(depth.data(), 5), 5, uwmn, uwmd, wtmn, wtmd);
  constexpr float kTol = 1e-6f;  // single-precision sums of three values
  EXPECT_NEAR(uwmn, 0.8f / 3.0f, kTol);
  EXPECT_NEAR(uwmd, 0.3f, kTol);
  EXPECT_NEAR(wtmn, 0.2f, kTol);
  EXPECT_NEAR(wtmd, 0.4f * 2.0f / 3.0f, kTol);
  EXPECT_FLOAT_EQ(x[1], 5.0f) << "the differences are not changed";
}

TEST(EngineConvergenceTest, AStretchWithoutSeriesStopsWithAMessage) {
  std::vector<float> x = {0.4f, 0.1f};
  std::vector<int> depth = {0, 0};
  std::vector<float> work(2);
  float a = 0, b = 0, c = 0, d = 0;
  const runtime::StopRequest stop = test_support::expect_stop([&] {
    sigfree::sftest(Span1<const float>(x.data(), 2), Span1<float>(work.data(), 2),
                    Span1<const int>(depth.data(), 2), 2, a, b, c, d);
  });
  EXPECT_NE(stop.status, 0);
  EXPECT_NE(stop.message.find("convergence test"), std::string::npos);
}

TEST(EngineConvergenceTest, DecisionTable) {
  using sigfree::ConvergenceStep;
  struct Case {
    int iteration;
    float criterion;
    float previous;
    ConvergenceStep expected;
  };
  const float t = 0.0001f;
  const Case cases[] = {
      {3, 0.00005f, 0.001f, ConvergenceStep::converged},
      {3, 0.0001f, 0.001f, ConvergenceStep::converged},     // at the threshold
      {5, 0.01f, 0.001f, ConvergenceStep::next_iteration},  // rises before iteration 7
      {6, 0.01f, 0.001f, ConvergenceStep::next_iteration},
      {7, 0.01f, 0.001f, ConvergenceStep::not_monotonic},
      {9, 0.002f, 0.001f, ConvergenceStep::not_monotonic},
      {9, 0.001f, 0.001f, ConvergenceStep::next_iteration},  // level is not a rise
      {9, 0.0005f, 0.001f, ConvergenceStep::next_iteration},
      {100, 0.0005f, 0.001f, ConvergenceStep::iteration_limit},
      {100, 0.002f, 0.001f, ConvergenceStep::iteration_limit},
      {100, 0.00001f, 0.001f, ConvergenceStep::converged},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sigfree::convergence_step(c.iteration, c.criterion, c.previous, t), c.expected)
        << "iteration " << c.iteration << " criterion " << c.criterion;
  }
}

// The outcome report after scripted convergence traces: the criterion of each iteration of the
// finishing attempt is fed to the decision until it ends the iterations; a rise after the last
// retry (retry_count 10 on entry) gives up. Returns the report lines, "" for a retry request.
std::vector<std::string> outcome_after(const std::vector<float>& trace, int retry_count) {
  const float t = 0.0001f;
  float previous = 9999.0f;
  for (int it = 1; it <= static_cast<int>(trace.size()); ++it) {
    sigfree::ConvergenceStep step = sigfree::convergence_step(it, trace[it - 1], previous, t);
    previous = trace[it - 1];
    switch (step) {
      case sigfree::ConvergenceStep::next_iteration:
        continue;
      case sigfree::ConvergenceStep::converged:
        return sigfree::outcome_lines(sigfree::RunOutcome::converged, t, it);
      case sigfree::ConvergenceStep::iteration_limit:
        return sigfree::outcome_lines(sigfree::RunOutcome::iteration_limit, t, it);
      case sigfree::ConvergenceStep::not_monotonic:
        if (retry_count < 10) return {""};
        // The indices of the iteration that rose are the ones the final chronology is built from.
        return sigfree::outcome_lines(sigfree::RunOutcome::not_converged, t, it);
    }
  }
  return {};
}

// A trace falling from 0.01 by the factor f per iteration, for n iterations, then the values
// given.
std::vector<float> falling(int n, float f, std::vector<float> tail = {}) {
  std::vector<float> trace;
  float v = 0.01f;
  for (int k = 0; k < n; ++k, v *= f) trace.push_back(v);
  trace.insert(trace.end(), tail.begin(), tail.end());
  return trace;
}

TEST(EngineConvergenceTest, OutcomeWordingOfScriptedTraces) {
  struct Case {
    const char* what;
    std::vector<float> trace;
    int retry_count;
    std::vector<std::string> expected;
  };
  const std::vector<std::string> advice = {
      "", " If you are not satisfied, try a simpler (more monotonic) curve fit like a negative",
      " exponential curve, or if you were computing ratios, try computing power transformed",
      " residuals instead with the same curvefit option that did not converge. Often works."};
  std::vector<std::string> limit = {
      "", " Maximum iterations used without converging (<0.0001 change): 100"};
  limit.insert(limit.end(), advice.begin(), advice.end());
  // 0.01 * 0.9^99 is about 0.0000295: below the threshold only from iteration 45 on.
  std::vector<float> at_100 = falling(99, 1.0f, {0.00009f});
  const Case cases[] = {
      {"converged in iteration 3",
       {0.01f, 0.001f, 0.00005f},
       0,
       {"", " Final iteration with convergence (<0.0001 change):  3"}},
      {"converged at exactly 100",
       at_100,
       0,
       {"", " Final iteration with convergence (<0.0001 change): 100"}},
      {"limit of 100 reached", falling(100, 1.0f), 0, limit},
      {"rise in iteration 9 with retries left", falling(8, 0.9f, {0.5f}), 3, {""}},
      // The 22nd iteration rises after the 10th retry: its indices make the final chronology.
      {"eleventh rise",
       falling(21, 0.9f, {0.005f}),
       10,
       {"", " No convergence (<0.0001 change): the criterion rose again after the last retry.",
        " The final chronology and the SSF files hold iteration 22."}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(outcome_after(c.trace, c.retry_count), c.expected) << c.what;
  }
}

// ---------------------------------------------------------------------------------------------
// Whole engine runs

// The common signal of the synthetic data sets: a slow swing of 80 years around 1.
float signal(int year) { return 1.0f + 0.3f * std::sin(2.0f * 3.14159265f * year / 80.0f); }

// A deterministic small noise in [-amplitude, amplitude].
struct Noise {
  unsigned state = 12345u;
  float next(float amplitude) {
    state = state * 1103515245u + 12345u;
    return amplitude * (static_cast<float>((state >> 8) & 0xFFFF) / 32767.5f - 1.0f);
  }
};

// A data set on series rows and everything the driver lends the engine, sized to the data set.
struct EngineCase {
  int nser = 0;
  int first_year = 0;
  int last_year = 0;
  int years = 0;
  Mat<float> original;
  Mat<float> series_values;
  Vec1<float> year_work1{sigfree::mxy, 0.0f};
  Vec1<float> year_work2{sigfree::mxy, 0.0f};
  Vec1<int> year_iwork{sigfree::mxy, 1};
  float friedman_alpha = 0.0f;
  Mat<float> series_indices;
  Mat<float> std_chronology, std_chronology_saved, ssf_chronology, stb_chronologies;
  Vec1<int> sample_depth;
  Mat<int> series_table;
  Vec1<Text<8>> series_ids;
  int curve_option = 30;
  int mean_option = 1;
  char refit_switch = 'y';
  char sf_rescale_switch = 'n';
  char diff_smooth_switch = 'n';
  float convergence_threshold = 0.0001f;
  Vec1<Text<100>> header_lines{3};
  Mat<float> rbar_results, rbar_table, rbar_stats;
  int rbar_window = 0;
  int stabilization_option = 0;
  Text<50> data_file_name{"synth.rwl"};
  Text<80> file_prefix;
  int rcs_redo_flag = 0;
  Vec1<int> pith_offsets;
  int rcs_window = 0;
  int rcs_change_flag = 0;
  char rescale_switch = 'y';
  char median_switch = 'n';
  Vec1<float> curve_floor;
  int pith_file_flag = 0;
  int retry_count = 0;
  char tweaks_answer = 'n';
  int residuals_flag = 0;
  int power_flag = 0;
  float convergence_constant = 0.0f;
  Mat<float> iteration_chronologies;
  int iteration = 0;
  int spline_stiffness = 10;
  int spline_end_option = 0;
  sigfree::EngineStore store;

  // Series i runs from starts[i] for lengths[i] years: level (1 + 0.1 i) times a declining
  // growth curve times the common signal, with a little noise.
  EngineCase(const std::vector<int>& starts, const std::vector<int>& lengths) {
    nser = static_cast<int>(starts.size());
    first_year = starts[0];
    last_year = starts[0] + lengths[0] - 1;
    for (int i = 0; i < nser; ++i) {
      first_year = std::min(first_year, starts[i]);
      last_year = std::max(last_year, starts[i] + lengths[i] - 1);
    }
    years = last_year - first_year + 1;
    original = Mat<float>(years, nser, sigfree::kMissing);
    series_table = Mat<int>(nser + 1, 3, 0);
    series_ids = Vec1<Text<8>>(nser);
    Noise noise;
    for (int i = 1; i <= nser; ++i) {
      int f = starts[i - 1];
      int n = lengths[i - 1];
      series_table(i, 1) = f;
      series_table(i, 2) = f + n - 1;
      series_table(i, 3) = f + n - 1;
      series_ids(i) = "SER" + std::to_string(i);
      for (int j = 1; j <= n; ++j) {
        float growth = (1.0f + 0.1f * i) * (0.6f + std::exp(-j / 40.0f));
        original(j, i) = growth * signal(f + j - 1) * (1.0f + noise.next(0.05f));
      }
    }
    series_table(nser + 1, 1) = first_year;
    series_table(nser + 1, 2) = last_year;
    series_values = Mat<float>(years, nser, sigfree::kMissing);
    series_indices = Mat<float>(years, nser, sigfree::kMissing);
    std_chronology = Mat<float>(years, 2, 0.0f);
    std_chronology_saved = Mat<float>(years, 2, 0.0f);
    ssf_chronology = Mat<float>(years, 2, 0.0f);
    stb_chronologies = Mat<float>(years, 2, 0.0f);
    sample_depth = Vec1<int>(years, 0);
    rbar_results = Mat<float>(years, 3, 0.0f);
    rbar_table = Mat<float>(years, 7, 0.0f);
    rbar_stats = Mat<float>(years, 5, 0.0f);
    iteration_chronologies = Mat<float>(years, 101, 0.0f);
    pith_offsets = Vec1<int>(nser, 0);
    curve_floor = Vec1<float>(nser, 0.02f);
    header_lines(1) = "Synthetic data set with a common 80-year signal";
  }

  // What the driver does before an attempt: measurements plus the constant, floors reset.
  void rebuild() {
    convergence_constant = 0.1f * static_cast<float>(retry_count);
    for (int i = 1; i <= nser; ++i) {
      int n = series_table(i, 2) - series_table(i, 1) + 1;
      for (int r = 1; r <= years; ++r) {
        series_values(r, i) = r <= n ? original(r, i) + convergence_constant : sigfree::kMissing;
      }
      curve_floor(i) = 0.02f;
    }
  }

  void run() {
    rebuild();
    sigfree::sigfree(series_values, year_work1, year_work2, year_iwork, friedman_alpha,
                     series_indices, nser, std_chronology, std_chronology_saved, ssf_chronology,
                     stb_chronologies, sample_depth, series_table, series_ids.view(), curve_option,
                     mean_option, refit_switch, sf_rescale_switch, diff_smooth_switch,
                     convergence_threshold, sigfree::mxy, sigfree::MAXNUM, header_lines.view(),
                     rbar_results, rbar_table, rbar_stats, rbar_window, stabilization_option,
                     data_file_name, file_prefix, rcs_redo_flag, pith_offsets.view(), rcs_window,
                     rcs_change_flag, rescale_switch, median_switch, curve_floor.view(),
                     pith_file_flag, retry_count, tweaks_answer, residuals_flag, power_flag,
                     convergence_constant, iteration_chronologies, iteration, spline_stiffness,
                     spline_end_option, store);
  }
};

// Runs in a fresh folder with the summary output file open, no console input and the plots
// recorded instead of drawn.
class EngineRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.emplace(test_support::test_folder_name("sigfree_engine"));
    session_.emplace("");
    runtime::open_unit(sigfree::kSummaryUnit, "summary.txt", runtime::FileStatus::replace);
  }
  void TearDown() override {
    session_.reset();
    folder_.reset();
  }

  std::vector<std::string> summary() {
    runtime::flush_unit(sigfree::kSummaryUnit);
    return file_lines("summary.txt");
  }
  static std::vector<std::string> file_lines(const std::string& name) {
    std::vector<std::string> lines;
    std::ifstream in(name);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // The texts the plots wrote, in order.
  std::vector<std::string> plot_texts() {
    std::vector<std::string> texts;
    for (const runtime::plot::Call& call : session_->calls()) {
      if (call.name == "mtex" || call.name == "lab") {
        for (const std::string& t : call.texts) texts.push_back(runtime::trim_right(t));
      }
    }
    return texts;
  }
  std::string console() const { return session_->transcript(); }

  std::optional<test_support::ScratchFolder> folder_;
  std::optional<test_support::FellstrandPlotSession> session_;
};

int count_starting(const std::vector<std::string>& lines, const std::string& start) {
  int count = 0;
  for (const std::string& line : lines) count += line.rfind(start, 0) == 0 ? 1 : 0;
  return count;
}

// Root mean square difference of a chronology from the signal, both brought to mean 1 over the
// years from `from` on (the signal's level is not defined by the data).
double rms_from_signal(EngineCase& c, Span1<float> chron, int from) {
  double mc = 0, ms = 0;
  int n = 0;
  for (int r = from; r <= c.years; ++r, ++n) {
    mc += chron(r);
    ms += signal(c.first_year + r - 1);
  }
  mc /= n;
  ms /= n;
  double sum = 0;
  for (int r = from; r <= c.years; ++r) {
    double d = chron(r) / mc - signal(c.first_year + r - 1) / ms;
    sum += d * d;
  }
  return std::sqrt(sum / n);
}

EngineCase staggered_case() {
  std::vector<int> starts, lengths;
  for (int i = 0; i < 12; ++i) {
    starts.push_back(1801 + 8 * i);
    lengths.push_back(110 + 5 * (i % 4));
  }
  return EngineCase(starts, lengths);
}

TEST_F(EngineRunTest, SignalFreeChronologyRecoversTheCommonSignalBetterThanTheStandardOne) {
  EngineCase c = staggered_case();
  // A negative exponential fitted to a series of 110 to 125 years absorbs part of the 80-year
  // signal, so the standard chronology loses some of it; the refits to the signal-free series
  // give it back. (Measured: 0.079 standard, 0.048 signal-free; the signal's own spread is
  // 0.3 / sqrt(2) = 0.21.)
  c.curve_option = 1;
  c.run();
  ASSERT_EQ(c.retry_count, 0);
  ASSERT_LT(c.iteration, 100);
  double std_error = rms_from_signal(c, c.std_chronology.col(1), 10);
  double sf_error = rms_from_signal(c, c.ssf_chronology.col(1), 10);
  EXPECT_LT(sf_error, 0.7 * std_error) << "standard " << std_error << " signal-free " << sf_error;
}

TEST_F(EngineRunTest, ConvergenceIsReportedIterationByIteration) {
  EngineCase c = staggered_case();
  c.curve_option = 1;
  c.run();
  ASSERT_EQ(c.retry_count, 0);
  std::vector<std::string> lines = summary();
  EXPECT_EQ(count_starting(lines, std::string(36, ' ') +
                                      "| -------- SIGNAL FREE CONVERGENCE STATISTICS ------- |"),
            1);
  EXPECT_EQ(count_starting(lines, " Iter "), c.iteration);
  // The first line carries marks on all four statistics (they start at 9999).
  for (const std::string& line : lines) {
    if (line.rfind(" Iter   1", 0) == 0) {
      EXPECT_EQ(line.size(), 33u + 14u + 3u * 15u) << line;
      EXPECT_EQ(line.substr(0, 33), " Iter   1  Convergence Criteria: ");
      EXPECT_EQ(line[46], '*');
      EXPECT_EQ(line[61], '*');
    }
  }
  // The last iteration is the first whose unweighted mean (the criterion of a spline run with
  // the mean test) is at or below the threshold.
  const std::string& last = lines[lines.size() - 1];
  std::ostringstream expected;
  expected << " FINAL ITERATION WITH CONVERGENCE (<0.0001 CHANGE): "
           << (c.iteration < 10 ? " " : "") << c.iteration;
  EXPECT_EQ(last, expected.str());
  EXPECT_NE(console().find(" Final iteration with convergence (<0.0001 change): "),
            std::string::npos);
  for (int k = 1; k <= c.iteration; ++k) {
    float uwmn = c.store.convergence_record(k, 1);
    if (k < c.iteration) {
      EXPECT_GT(uwmn, c.convergence_threshold) << "iteration " << k;
    } else {
      EXPECT_LE(uwmn, c.convergence_threshold);
    }
  }
}

TEST_F(EngineRunTest, ALooseThresholdStopsAfterTheFirstIteration) {
  EngineCase c = staggered_case();
  c.convergence_threshold = 1.0f;
  c.run();
  EXPECT_EQ(c.iteration, 1);
  EXPECT_EQ(c.retry_count, 0);
  std::vector<std::string> lines = summary();
  EXPECT_EQ(count_starting(lines, " Iter "), 1);
  EXPECT_EQ(lines.back(), " FINAL ITERATION WITH CONVERGENCE (<1.0000 CHANGE):  1");
}

TEST_F(EngineRunTest, SeriesLeaveOnCalendarRowsAndTheFilesHoldEverySeries) {
  EngineCase c = staggered_case();
  c.run();
  // Series 6 starts 40 years after the data set: its first 40 rows become missing.
  for (int r = 1; r <= 40; ++r) {
    ASSERT_EQ(c.series_values(r, 6), sigfree::kMissing) << r;
    ASSERT_EQ(c.series_indices(r, 6), sigfree::kMissing) << r;
  }
  EXPECT_FLOAT_EQ(c.series_values(41, 6), c.original(1, 6));
  EXPECT_NE(c.series_indices(41, 6), sigfree::kMissing);
  // Series 1 starts in the first year and is not moved.
  EXPECT_FLOAT_EQ(c.series_values(1, 1), c.original(1, 1));
  for (int r = 1; r <= c.years; ++r) {
    int depth = 0;
    for (int i = 1; i <= c.nser; ++i) depth += c.series_indices(r, i) != sigfree::kMissing;
    ASSERT_EQ(c.sample_depth(r), depth) << "row " << r;
  }

  const char* names[] = {"synth_STD_RAW_Data.txt",   "synth_STD_RAW_Curves.txt",
                         "synth_STD_RAW_Ratios.txt", "synth_SSF_RAW_Data.txt",
                         "synth_SSF_RAW_Curves.txt", "synth_SSF_RAW_Ratios.txt"};
  const char* tags[] = {"stdraw", "stdcrv", "stdind", "ssfraw", "ssfcrv", "ssfind"};
  for (int k = 0; k < 6; ++k) {
    std::vector<std::string> lines = file_lines(names[k]);
    ASSERT_FALSE(lines.empty()) << names[k];
    EXPECT_EQ(lines[0], c.header_lines(1).str()) << names[k];
    int stops = 0;
    int tagged = 0;
    for (size_t l = 1; l < lines.size(); ++l) {
      if (lines[l].find("-9999") != std::string::npos) ++stops;
      if (lines[l].size() >= 80 && lines[l].substr(74, 6) == tags[k]) ++tagged;
    }
    EXPECT_EQ(stops, c.nser) << names[k];
    EXPECT_GT(tagged, 0) << names[k];
  }
  // First line of series 1 (first year 1801): 9 values, the measurement in thousandths.
  std::vector<std::string> data = file_lines("synth_STD_RAW_Data.txt");
  EXPECT_EQ(data[1].substr(0, 12), "SER1    1801");
  EXPECT_EQ(std::stoi(data[1].substr(12, 6)), std::lround(c.original(1, 1) * 1000.0f));
}

TEST_F(EngineRunTest, RawDataAverageWritesNoStandardIndexFileAndIteratesWithTheMeanLine) {
  EngineCase c = staggered_case();
  c.curve_option = 0;
  c.run();
  EXPECT_EQ(c.curve_option, 6) << "the driver restores the code itself";
  EXPECT_FALSE(std::filesystem::exists("synth_STD_RAW_Ratios.txt"));
  EXPECT_TRUE(std::filesystem::exists("synth_STD_RAW_Data.txt"));
  EXPECT_TRUE(std::filesystem::exists("synth_SSF_RAW_Ratios.txt"));
  // The standard pass's indices are the measurements themselves.
  EXPECT_FLOAT_EQ(c.store.std_indices(5, 3), c.original(5, 3));
  std::vector<std::string> texts = plot_texts();
  auto has = [&texts](const std::string& t) {
    return std::find(texts.begin(), texts.end(), t) != texts.end();
  };
  EXPECT_TRUE(has("Original Non-Variance Stabilized Raw Data Indices"));
  EXPECT_TRUE(has("Original RAW Chronology"));
  EXPECT_TRUE(has("Mean Adjust RAW Chron"));
}

TEST_F(EngineRunTest, FigureSequenceOfARobustRunWithoutTheRegionalCurve) {
  EngineCase c = staggered_case();
  c.mean_option = 2;
  c.run();
  ASSERT_EQ(c.retry_count, 0);
  std::vector<std::string> texts = plot_texts();
  std::ostringstream it;
  it.width(3);
  it << c.iteration;
  const std::vector<std::string> expected = {
      "Mean Segment Length And Mean Tree Age",
      "Biweights For Standard Chronology",
      "Original Non-Variance Stabilized Standard Indices",
      "Biweights For Signal Free Chronology",
      "Original and Final Signal Free Raw Data",
      "Original and Final Signal Free Curvefits",
      "Original and Final Signal Free Indices",
      "Robust Original & Signal Free Chronology, Iter =" + it.str(),
      "Iteration Convergence Statistics, Iter =" + it.str(),
      "Signal Free Chronology Iteration Differences",
      "Signal Free Chronology Iterations: 30-Yr Splines",
  };
  size_t at = 0;
  for (const std::string& title : expected) {
    auto found = std::find(texts.begin() + static_cast<long>(at), texts.end(), title);
    ASSERT_NE(found, texts.end()) << "missing or out of order: " << title;
    at = static_cast<size_t>(found - texts.begin()) + 1;
  }
}

TEST_F(EngineRunTest, ARetryAttemptKeepsTheFirstAttemptsStandardFilesAndSpread) {
  EngineCase c = staggered_case();
  c.run();
  ASSERT_EQ(c.retry_count, 0);
  Mat<float> saved(c.years, 1, 0.0f);
  for (int r = 1; r <= c.years; ++r) saved(r, 1) = c.std_chronology_saved(r, 1);
  std::vector<std::string> std_data = file_lines("synth_STD_RAW_Data.txt");
  std::filesystem::remove("synth_STD_RAW_Data.txt");
  float first_sd = c.store.std_index_sd(4);

  // A retry as the driver makes it: the constant 0.2 in every measurement.
  c.retry_count = 2;
  c.run();
  EXPECT_FALSE(std::filesystem::exists("synth_STD_RAW_Data.txt"))
      << "a retry leaves the standard files alone";
  EXPECT_FLOAT_EQ(c.store.std_index_sd(4), first_sd);
  for (int r = 1; r <= c.years; ++r) ASSERT_EQ(c.std_chronology_saved(r, 1), saved(r, 1));
  // The signal-free files hold the measurements without the constant.
  std::vector<std::string> sf_data = file_lines("synth_SSF_RAW_Data.txt");
  ASSERT_GT(sf_data.size(), 1u);
  EXPECT_EQ(sf_data[0], c.header_lines(1).str());
  // Signal-free ratio indices of a retry get the spread the standard indices had.
  int f = c.series_table(4, 1) - c.first_year;
  int n = c.series_table(4, 2) - c.series_table(4, 1) + 1;
  double m = 0, ss = 0;
  for (int j = 1; j <= n; ++j) m += c.store.final_sf_indices(f + j, 4);
  m /= n;
  for (int j = 1; j <= n; ++j) {
    double d = c.store.final_sf_indices(f + j, 4) - m;
    ss += d * d;
  }
  EXPECT_NEAR(std::sqrt(ss / (n - 1)), first_sd, 1e-4);  // single-precision rescaling
  EXPECT_EQ(c.retry_count, 0);
  EXPECT_EQ(c.store.saved_retry_count, 2);
}

TEST_F(EngineRunTest, NeverConvergingRunEndsAtTheIterationLimitWithTheAdvice) {
  EngineCase c = staggered_case();
  // Measured on this data set: a 50-year spline converges slowly and monotonically, still above
  // the threshold after 100 iterations.
  c.curve_option = 50;
  c.run();
  ASSERT_EQ(c.retry_count, 0);
  EXPECT_EQ(c.iteration, 100);
  std::vector<std::string> lines = summary();
  EXPECT_EQ(count_starting(lines, " Iter "), 100);
  ASSERT_GE(lines.size(), 5u);
  size_t n = lines.size();
  EXPECT_EQ(lines[n - 5], " MAXIMUM ITERATIONS USED WITHOUT CONVERGING (<0.0001 CHANGE): 100");
  EXPECT_EQ(lines[n - 4], "");
  EXPECT_EQ(lines[n - 3],
            " IF YOU ARE NOT SATISFIED, TRY A SIMPLER (MORE MONOTONIC) CURVE FIT LIKE A NEGATIVE");
  EXPECT_EQ(lines[n - 1],
            " RESIDUALS INSTEAD WITH THE SAME CURVEFIT OPTION THAT DID NOT CONVERGE. "
            "OFTEN WORKS.");
  EXPECT_NE(console().find(" Maximum iterations used without converging (<0.0001 change): 100"),
            std::string::npos);
}

TEST_F(EngineRunTest, LeadingSingleSeriesYearsAreCountedAndKeptOutOfTheMeans) {
  // Series 1 alone for its first 12 years, then four more series.
  EngineCase c({1801, 1813, 1813, 1813, 1813}, {120, 100, 105, 110, 95});
  c.run();
  EXPECT_EQ(c.store.lead_single, 12);
  EXPECT_EQ(c.store.lead_series, 1);
  EXPECT_EQ(c.store.lead_series_span, 120 - 12);
  // Depth 5 from year 13 on: lead_low is 12 as well, and the stretch after it is long enough.
  EXPECT_EQ(c.store.lead_low, 12);
  EXPECT_EQ(c.store.span_single, c.years - 12);
  // The final chronologies have mean 1 over the years after the leading ones.
  double m_std = 0, m_ssf = 0;
  for (int r = 13; r <= c.years; ++r) {
    m_std += c.std_chronology(r, 1);
    m_ssf += c.ssf_chronology(r, 1);
  }
  EXPECT_NEAR(m_std / (c.years - 12), 1.0, 1e-5);
  EXPECT_NEAR(m_ssf / (c.years - 12), 1.0, 1e-5);
  // The lead series' mean is that of its rings 13 on.
  double m = 0;
  for (int j = 13; j <= 120; ++j) m += c.original(j, 1);
  EXPECT_NEAR(c.store.series_means(1), m / 108, 1e-5);
}

// Runs attempts as the driver does until the engine stops asking for a retry; returns how many.
int run_attempts(EngineCase& c) {
  int attempts = 0;
  while (true) {
    int saved = c.curve_option;
    c.run();
    ++attempts;
    c.curve_option = saved;
    if (c.retry_count < 1 || c.retry_count > 10) return attempts;
  }
}

TEST_F(EngineRunTest, ARisingTraceAfterIterationSixAsksForARetry) {
  // Measured on this data set: with straight lines the criterion rises in iteration 9.
  EngineCase c = staggered_case();
  c.curve_option = 3;
  c.run();
  EXPECT_EQ(c.retry_count, 1);
  EXPECT_EQ(c.iteration, 8);
  std::vector<std::string> lines = summary();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "");
  const std::string& warning = lines.back();
  EXPECT_EQ(warning.substr(0, 63),
            " WARNING: CONVERGENCE TESTS ARE NOT MONOTONIC DECREASING, ITER:");
  EXPECT_EQ(warning.substr(66, 3), "  9") << "the iteration in columns 67 to 69";
  EXPECT_NE(console().find(warning), std::string::npos);
  EXPECT_EQ(count_starting(lines, " Iter "), 9);
  // The signal-free chronology is that of the last iteration before the rise.
  for (int r = 1; r <= c.years; ++r) {
    ASSERT_EQ(c.ssf_chronology(r, 1), c.iteration_chronologies(r, 9)) << "row " << r;
  }
  // Nothing of the finishing steps happens in an attempt that asks for a retry.
  std::vector<std::string> texts = plot_texts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Signal Free Chronology Iteration Differences"),
            0);
}

TEST_F(EngineRunTest, TheEleventhRisingTraceGivesUpWithTheLastAcceptedIteration) {
  // Measured on this data set: the super smoother's trace rises on every attempt.
  EngineCase c = staggered_case();
  c.curve_option = -5;
  session_->answers("\n");
  EXPECT_EQ(run_attempts(c), 11);
  EXPECT_EQ(c.retry_count, 11);
  EXPECT_EQ(c.store.saved_retry_count, 11);
  std::string text = console();
  for (const char* line : {" OKAY, ADDING A CONSTANT TO THE DATA USUALLY RESULTS IN CONVERGENCE",
                           " EVENTUALLY WHEN USING FLEXIBLE DATA-ADAPTIVE CURVE FITS LIKE THE",
                           " SPLINE OR FRIEDMAN SMOOTHER. BUT NOT THIS TIME. EVEN SO, THE FINAL",
                           " CONVERGENCE TRACE MAY BE CLOSE ENOUGH TO FLAT TO BE ACCEPTABLE.",
                           " Hit return to continue ..."}) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
  std::vector<std::string> lines = summary();
  EXPECT_EQ(count_starting(lines, " WARNING: CONVERGENCE TESTS ARE NOT MONOTONIC"), 11);
  // The outcome says that the run did not converge and names the iteration that rose, whose
  // indices the final chronology and the signal-free files hold.
  EXPECT_EQ(count_starting(lines, " FINAL ITERATION WITH CONVERGENCE"), 0);
  EXPECT_EQ(count_starting(lines,
                           " NO CONVERGENCE (<0.0001 CHANGE): THE CRITERION ROSE AGAIN "
                           "AFTER THE LAST RETRY."),
            1);
  std::ostringstream held;
  held << " THE FINAL CHRONOLOGY AND THE SSF FILES HOLD ITERATION " << c.iteration + 1 << ".";
  EXPECT_EQ(count_starting(lines, held.str()), 1);
  EXPECT_NE(text.find(" The final chronology and the SSF files hold iteration " +
                      std::to_string(c.iteration + 1) + "."),
            std::string::npos);
  // The finished attempt scaled its chronologies to mean 1 over the comparison years.
  double m = 0;
  int first = c.store.lead_low + 1;
  for (int r = first; r < first + c.store.span_low; ++r) m += c.ssf_chronology(r, 1);
  EXPECT_NEAR(m / c.store.span_low, 1.0, 1e-4);
}

TEST_F(EngineRunTest, TheSignalFreeFilesHoldTheLastIterationOnEveryWayOut) {
  // Measured on this data set: negative exponential curves converge, a 50-year spline reaches
  // the iteration limit, straight lines rise in iteration 9 and ask for a retry.
  struct Case {
    int curve_option;
    const char* way_out;
    int retry_count;
    sigfree::RunOutcome outcome;  // not looked at where the attempt asks for a retry
  };
  const Case cases[] = {{1, "converged", 0, sigfree::RunOutcome::converged},
                        {50, "iteration limit", 0, sigfree::RunOutcome::iteration_limit},
                        {3, "retry asked", 1, sigfree::RunOutcome::converged}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.way_out);
    EngineCase c = staggered_case();
    c.curve_option = k.curve_option;
    c.run();
    ASSERT_EQ(c.retry_count, k.retry_count);
    if (k.retry_count == 0) {
      ASSERT_EQ(c.store.outcome, k.outcome);
    }
    // The stores hold the last iteration computed; each file holds every series, and the first
    // line of series 1 (first year 1801, 9 values) the stores' values in thousandths.
    struct File {
      const char* name;
      std::function<float(int)> value;  // series 1's j-th value as the stores hold it
    };
    const File files[] = {
        {"synth_SSF_RAW_Data.txt", [&](int j) { return c.store.final_sf_raw(j, 1); }},
        {"synth_SSF_RAW_Curves.txt", [&](int j) { return c.store.final_sf_curves(j, 1); }},
        {"synth_SSF_RAW_Ratios.txt", [&](int j) { return c.store.final_sf_indices(j, 1); }},
    };
    for (const File& f : files) {
      std::vector<std::string> lines = file_lines(f.name);
      ASSERT_GE(lines.size(), 2u) << f.name;
      EXPECT_EQ(lines[0], c.header_lines(1).str()) << f.name;
      int stops = 0;
      for (size_t l = 1; l < lines.size(); ++l)
        stops += lines[l].find("-9999") != std::string::npos;
      EXPECT_EQ(stops, c.nser) << f.name;
      ASSERT_EQ(lines[1].substr(0, 12), "SER1    1801") << f.name;
      for (int j = 1; j <= 9; ++j) {
        EXPECT_EQ(std::stoi(lines[1].substr(static_cast<size_t>(12 + 6 * (j - 1)), 6)),
                  std::lround(f.value(j) * 1000.0f))
            << f.name << ", value " << j;
      }
    }
  }
}

TEST_F(EngineRunTest, TweaksLimitTheStatisticsToTheYearsAfterTheLowDepthOnes) {
  // Three series alone for 30 years, then twelve: 30 leading years of depth 5 or less.
  std::vector<int> starts = {1801, 1801, 1801};
  std::vector<int> lengths = {140, 135, 130};
  for (int i = 0; i < 9; ++i) {
    starts.push_back(1831);
    lengths.push_back(100 + 3 * i);
  }
  for (char tweaks : {'y', 'n'}) {
    EngineCase c(starts, lengths);
    c.curve_option = 1;
    c.tweaks_answer = tweaks;
    c.run();
    ASSERT_EQ(c.store.lead_single, 0);
    ASSERT_EQ(c.store.lead_low, 30);
    ASSERT_EQ(c.store.span_low, c.years - 30);
    // Independent: the first iteration's differences from the two chronologies it compared.
    auto mean_abs = [&c](int first, int last) {
      double sum = 0;
      for (int r = first; r <= last; ++r) {
        sum += std::fabs(c.iteration_chronologies(r, 1) - c.iteration_chronologies(r, 2));
      }
      return sum / (last - first + 1);
    };
    double expected = tweaks == 'y' ? mean_abs(31, c.years) : mean_abs(1, c.years);
    double other = tweaks == 'y' ? mean_abs(1, c.years) : mean_abs(31, c.years);
    // The chronology of iteration 0 is shifted once more by a mean that is 1 up to rounding.
    constexpr double kTol = 2e-6;
    EXPECT_NEAR(c.store.convergence_record(1, 1), expected, kTol) << tweaks;
    EXPECT_GT(std::fabs(other - expected), 10 * kTol) << "the two spans must differ";
    // From iteration 2 on the leading low-depth years keep the values of the iteration before.
    ASSERT_GE(c.iteration, 2);
    for (int r = 1; r <= 30; ++r) {
      ASSERT_EQ(c.iteration_chronologies(r, 3), c.iteration_chronologies(r, 2)) << r;
    }
  }
}

TEST_F(EngineRunTest, ResidualRunsAfterThePowerTransformationNameTheirFilesSo) {
  EngineCase c = staggered_case();
  c.curve_option = 1;
  c.residuals_flag = 1;
  c.power_flag = 1;
  c.run();  // the files are written whether or not the attempt ends with a retry request
  for (const char* name :
       {"synth_STD_PTR_Data.txt", "synth_STD_PTR_Curves.txt", "synth_STD_PTR_Resids.txt",
        "synth_SSF_PTR_Data.txt", "synth_SSF_PTR_Curves.txt", "synth_SSF_PTR_Resids.txt"}) {
    EXPECT_TRUE(std::filesystem::exists(name)) << name;
  }
  EXPECT_FALSE(std::filesystem::exists("synth_STD_RAW_Data.txt"));
  // Residual indices are rescaled differences, never negative.
  for (int r = 1; r <= c.years; ++r) {
    for (int i = 1; i <= c.nser; ++i) {
      float v = c.series_indices(r, i);
      if (v != sigfree::kMissing) {
        ASSERT_GE(v, 0.0f);
      }
    }
  }
}

TEST_F(EngineRunTest, RunningRbarRunStabilisesBothChronologiesAndScalesThemToMeanOne) {
  EngineCase c = staggered_case();
  c.curve_option = 1;
  c.rbar_window = 25;
  c.stabilization_option = 1;
  c.run();  // the stabilisation questions take their defaults (accept) on the empty input
  ASSERT_EQ(c.retry_count, 0);
  EXPECT_TRUE(std::filesystem::exists("synth_Std_RBAR.txt"));
  EXPECT_TRUE(std::filesystem::exists("synth_Ssf_RBAR.txt"));
  // Both stabilised chronologies have mean 1 over the comparison years (after the 40 leading
  // years of sample depth 5 or less).
  ASSERT_EQ(c.store.lead_low, 40);
  int first = c.store.lead_low + 1;
  int count = c.store.span_low;
  for (int col = 1; col <= 2; ++col) {
    double m = 0;
    for (int r = first; r < first + count; ++r) m += c.stb_chronologies(r, col);
    EXPECT_NEAR(m / count, 1.0, 1e-4) << "column " << col;
  }
  std::vector<std::string> texts = plot_texts();
  const std::vector<std::string> expected = {
      "Original Non-Variance Stabilized Standard Indices",
      "Standard Indices Running Average Correlations",
      "Original & Signal Free Chronology, Iter =",
      "Signal Free Indices Running Correlations",
      "Iteration Convergence Statistics, Iter =",
  };
  size_t at = 0;
  for (const std::string& title : expected) {
    auto found = std::find_if(texts.begin() + static_cast<long>(at), texts.end(),
                              [&title](const std::string& t) { return t.rfind(title, 0) == 0; });
    ASSERT_NE(found, texts.end()) << "missing or out of order: " << title;
    at = static_cast<size_t>(found - texts.begin()) + 1;
  }
}

TEST_F(EngineRunTest, TheMedianSwitchAndTheCurveOptionChooseTheCriterion) {
  struct Case {
    int code;
    char median;
    int column;  // of the convergence record: UW MN, UW MD, WT MN, WT MD
  };
  const Case cases[] = {{1, 'n', 1}, {1, 'y', 2}, {8, 'n', 3}, {8, 'y', 4}};
  for (const Case& k : cases) {
    EngineCase c = staggered_case();
    c.curve_option = k.code;
    c.median_switch = k.median;
    c.convergence_threshold = 0.001f;
    c.run();
    int last = (c.retry_count >= 1 && c.retry_count <= 10) ? c.iteration + 1 : c.iteration;
    ASSERT_GE(last, 2) << k.code << k.median;
    EXPECT_EQ(c.store.criterion, c.store.convergence_record(last, k.column)) << k.code << k.median;
    EXPECT_EQ(c.store.previous_criterion, c.store.convergence_record(last - 1, k.column))
        << k.code << k.median;
  }
}

TEST_F(EngineRunTest, RescaledSignalFreeSeriesKeepTheMeanOfTheirMeasurements) {
  // Series 1 alone for its first 12 years: those rings keep their measurements, and its other
  // rings are rescaled to the mean of its measurements after them.
  EngineCase c({1801, 1813, 1813, 1813, 1813}, {120, 100, 105, 110, 95});
  c.curve_option = 1;
  c.sf_rescale_switch = 'y';
  c.diff_smooth_switch = 'y';
  c.refit_switch = 'n';
  c.run();
  ASSERT_EQ(c.store.lead_single, 12);
  constexpr double kRel = 1e-5;  // single-precision means of about 100 values
  for (int i = 1; i <= c.nser; ++i) {
    int n = c.series_table(i, 2) - c.series_table(i, 1) + 1;
    int first = i == 1 ? 13 : 1;
    double m = 0, m_measured = 0;
    for (int j = first; j <= n; ++j) {
      m += c.store.final_sf_raw(j, i);
      m_measured += c.original(j, i);
    }
    m /= n - first + 1;
    m_measured /= n - first + 1;
    EXPECT_NEAR(m, m_measured, kRel * m_measured) << "series " << i;
  }
  for (int j = 1; j <= 12; ++j) EXPECT_EQ(c.store.final_sf_raw(j, 1), c.original(j, 1)) << j;
}

TEST_F(EngineRunTest, RegionalCurveRunReadsEverySeriesCurveFromTheRegionalCurve) {
  EngineCase c = staggered_case();
  c.curve_option = -2;
  c.rcs_redo_flag = 1;
  c.pith_offsets(3) = 5;
  c.rbar_window = 25;  // with the final detrending question (declined by default)
  c.run();  // every question of the regional-curve dialogue takes its default on empty input
  EXPECT_EQ(c.rcs_change_flag, 0);
  ASSERT_TRUE(c.store.regional);
  const sigfree::RegionalCurves& rc = *c.store.regional;
  EXPECT_GE(rc.n_curves, 1 + c.iteration) << "the initial curve and one per iteration";
  // The standard pass's curves are the initial regional curve at each series' biological ages:
  // stored curve 1, fit in column 2.
  for (int i : {1, 3, 7}) {
    int n = c.series_table(i, 2) - c.series_table(i, 1) + 1;
    for (int j = 1; j <= n; j += 17) {
      ASSERT_EQ(c.store.std_curves(j, i), rc.rc_curves(c.pith_offsets(i) + j, 2))
          << "series " << i << " ring " << j;
    }
  }
  EXPECT_TRUE(std::filesystem::exists("synth_RCScurves.txt"));
  EXPECT_TRUE(std::filesystem::exists("synth_SSF_RAW_Ratios.txt"));
  std::vector<std::string> texts = plot_texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Initial RC and MVF fit"), texts.end());
  EXPECT_NE(console().find("Final RCS chronology detrending?"), std::string::npos);
}

TEST_F(EngineRunTest, ASeriesWithoutACurveTakesTheMeanLineAndIsNamed) {
  // Series 3 has 9 values: the percentage spline of -10 % gets a period of 0 years and cannot be
  // fitted. The mean line stands in, the series' code records 6, and the warning names it once.
  std::vector<int> starts, lengths;
  for (int i = 0; i < 8; ++i) {
    starts.push_back(1801 + 4 * i);
    lengths.push_back(i == 2 ? 9 : 100);
  }
  EngineCase c(starts, lengths);
  c.curve_option = -10;
  c.run();
  EXPECT_EQ(c.store.fit_option_record(3, 1), 6);
  EXPECT_EQ(c.store.fit_option_record(3, 2), 6);
  EXPECT_EQ(c.store.fit_option_record(1, 1), -10);
  float mean = 0.0f;
  for (int j = 1; j <= 9; ++j) mean += c.original(j, 3);
  mean /= 9.0f;
  for (int j = 1; j <= 9; ++j) EXPECT_FLOAT_EQ(c.store.std_curves(j, 3), mean) << j;
  const std::string warning =
      " WARNING: SERIES SER3 (9 VALUES): CURVE OPTION -10 GIVES NO CURVE; THE HORIZONTAL LINE "
      "THROUGH THE MEAN (OPTION 6) IS USED.";
  EXPECT_EQ(count_starting(summary(), warning), 1);
  EXPECT_EQ(count_starting(summary(), " WARNING: SERIES SER1 "), 0);
  for (int r = 1; r <= c.years; ++r) {
    ASSERT_TRUE(std::isfinite(c.ssf_chronology(r, 1))) << r;
    ASSERT_LT(c.ssf_chronology(r, 1), 3.0f) << r;
  }
}

// Steeply falling widths whose regional curve is a straight line (code 4 by the regional-curve
// fit): the line through the means of biological ages 1..120 falls below 0 at the oldest ages.
// Nine series of 120 rings, 5 years apart; the tenth covers 1900-1965 at young ages when
// `young_last` is set, so that every year keeps an index.
EngineCase falling_regional_case(bool young_last) {
  std::vector<int> starts, lengths;
  for (int i = 0; i < 10; ++i) {
    starts.push_back(1801 + 5 * i);
    lengths.push_back(120);
  }
  if (young_last) starts[9] = 1900, lengths[9] = 66;
  EngineCase c(starts, lengths);
  for (int i = 1; i <= c.nser; ++i) {
    for (int j = 1; j <= lengths[i - 1]; ++j) {
      c.original(j, i) = (3.0f * std::exp(-j / 12.0f) + 0.05f) * signal(starts[i - 1] + j - 1);
    }
  }
  c.curve_option = 4;
  c.rcs_redo_flag = 1;
  return c;
}

TEST_F(EngineRunTest, RegionalCurveAtOrBelowZeroGivesMissingIndicesAndNamesTheAges) {
  // The rings at the ages where the curve is at or below 0 get missing indices, never a division
  // by the line; a warning names the ages.
  EngineCase c = falling_regional_case(true);
  if (const auto stop = test_support::run_to_stop([&] { c.run(); })) FAIL() << stop->message;
  ASSERT_TRUE(c.store.regional);
  const sigfree::RegionalCurves& rc = *c.store.regional;
  std::vector<int> low;
  for (int a = 1; a <= 120; ++a) {
    if (!(rc.rc_curves(a, 2) > 0.0f)) low.push_back(a);
  }
  ASSERT_FALSE(low.empty()) << "the data set no longer gives a curve below 0";
  const std::string warning = " WARNING: THE REGIONAL CURVE IS AT OR BELOW 0 AT BIOLOGICAL AGES " +
                              sigfree::age_ranges(low) + ".";
  EXPECT_EQ(count_starting(summary(), warning), 1);
  // Standard indices of series 1: missing at those ages, finite and not negative elsewhere.
  for (int j = 1; j <= 120; ++j) {
    const float index = c.store.std_indices(j, 1);
    if (rc.rc_curves(j, 2) > 0.0f) {
      EXPECT_TRUE(std::isfinite(index) && index >= 0.0f) << j;
    } else {
      EXPECT_EQ(index, sigfree::kMissing) << j;
    }
  }
  for (int r = 1; r <= c.years; ++r) ASSERT_TRUE(std::isfinite(c.ssf_chronology(r, 1))) << r;
}

TEST_F(EngineRunTest, YearsLeftWithoutAnyIndexStopTheRunNamingThem) {
  // The last years are covered only by the oldest rings of the last series, where the regional
  // curve is below 0: no mean chronology can be formed there.
  EngineCase c = falling_regional_case(false);
  const runtime::StopRequest stop = test_support::expect_stop([&] { c.run(); });
  const std::string& message = stop.message;
  EXPECT_NE(stop.status, 0);
  EXPECT_EQ(message.rfind(" *** fellstrand: no series has an index in the years ", 0), 0u)
      << message;
  EXPECT_NE(message.find("-1965: the regional curve is at or below 0"), std::string::npos)
      << message;
}

TEST(EngineRegionalCurve, AgesAreListedAsRanges) {
  EXPECT_EQ(sigfree::age_ranges({}), "");
  EXPECT_EQ(sigfree::age_ranges({7}), "7");
  EXPECT_EQ(sigfree::age_ranges({3, 4, 5, 9, 11, 12}), "3-5, 9, 11-12");
}

TEST_F(EngineRunTest, AskingForAnotherRegionalCurveReturnsAtOnce) {
  EngineCase c = staggered_case();
  c.curve_option = -2;
  c.rcs_redo_flag = 1;
  c.iteration = -7;  // untouched when the engine returns before the iterations
  session_->answers(
      "\n\nT\n");  // two plot menus (segment lengths, initial curve), then the question
  c.run();
  EXPECT_EQ(c.rcs_change_flag, 1);
  EXPECT_EQ(c.iteration, -7);
  EXPECT_FALSE(std::filesystem::exists("synth_SSF_RAW_Data.txt"));
  EXPECT_TRUE(summary().empty()) << "no convergence report";
}

}  // namespace
