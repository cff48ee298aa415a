// Regional curve standardization end to end: the bootstrap limits and their file, the plot of a
// series against the regional curve at its own ages, and whole calls of rcs on a data set of
// eight series with spread pith offsets.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "rcs_support.hpp"
#include "runtime/array.hpp"
#include "runtime/format.hpp"
#include "standardize/curve_options.hpp"
#include "standardize/rcs.hpp"
#include "standardize/rcs_files.hpp"
#include "toolkit/blocks.hpp"
#include "toolkit/spline.hpp"

namespace {

using rcs_test::contains;
using rcs_test::lines_of;
using runtime::Span1;
using runtime::Vec1;
namespace col = toolkit::col;
namespace chron = toolkit::chron;

constexpr double kSingle = 1e-5;  // single precision against the same quantity in double

class RcsFiles : public rcs_test::RcsFixture {};

// The bootstrap file: a header naming the spline stiffness in characters 37 to 41 (150 leaves two
// blanks before it), then "(2i6,6f8.3)" per age.
TEST_F(RcsFiles, BootstrapFileLayout) {
  std::vector<float> mean = {1.25f, 2.0f}, lower = {1.125f, 1.5f}, upper = {1.375f, 2.5f},
                     smean = {1.5f, 1.75f}, slower = {0.75f, 1.0f}, supper = {2.0f, 2.25f};
  std::vector<int> depth = {7, 12};
  auto view = [](std::vector<float>& v) { return Span1<const float>(v.data(), 2); };
  standardize::write_rcs_bootstrap_file("boot.txt", view(mean), view(lower), view(upper),
                                        view(smean), view(slower), view(supper),
                                        Span1<const int>(depth.data(), 2), 2, 150);
  EXPECT_EQ(contents("boot.txt"),
            "  year    nc     std    2.5%   97.5%  150spl    2.5%   97.5%\n"
            "     1     7   1.250   1.125   1.375   1.500   0.750   2.000\n"
            "     2    12   2.000   1.500   2.500   1.750   1.000   2.250\n");
}

// Ages 1-4 and 25-28 have five series or fewer (their limits are the mean, as the mean
// chronology builder leaves them), ages 29 and 30 have none (no limits: 0, flagged). Age 10 has a
// genuine lower limit of 0, which stays. The limits are smoothed over the well-replicated ages 5
// to 24 only; every other age gets the smoothed mean.
TEST_F(RcsFiles, BootstrapLimitsAreSmoothedOverTheWellReplicatedAges) {
  constexpr int L = 30;
  Vec1<float> mean(L), lower(L), upper(L), smean(L, -1.0f), slower(L, -1.0f), supper(L, -1.0f);
  Vec1<int> depth(L), flags(L);
  for (int a = 1; a <= L; ++a) {
    mean(a) = 1.0f + 0.01f * a;
    depth(a) = a <= 4 ? 3 : a <= 24 ? 8 : a <= 28 ? 2 : 0;
    lower(a) = upper(a) = mean(a);
    if (depth(a) > 5) {
      lower(a) = mean(a) - 0.1f - 0.001f * a * a / 10;
      upper(a) = mean(a) + 0.1f;
    }
    if (depth(a) == 0) lower(a) = upper(a) = 0.0f;
    flags(a) = depth(a) == 0 ? 0 : 1;
  }
  lower(10) = 0.0f;
  Vec1<float> given_lower = lower, given_upper = upper;
  toolkit::commands.file_prefix().assign("site");
  standardize::rcs_bootstrap(mean, lower, upper, flags, smean, slower, supper, depth, L, 20, 0, 0);
  EXPECT_EQ(lower(10), 0.0f);

  // The same splines taken directly: of the mean over all ages, of the limits over ages 5-24.
  Vec1<float> expect_mean(L), expect_lower(20), expect_upper(20);
  float p = 0;
  toolkit::spline(L, mean, expect_mean, p, 20);
  toolkit::spline(20, given_lower.from(5), expect_lower, p, 20);
  toolkit::spline(20, given_upper.from(5), expect_upper, p, 20);
  for (int a = 1; a <= L; ++a) {
    SCOPED_TRACE(a);
    EXPECT_EQ(smean(a), expect_mean(a));
    if (depth(a) > 5) {
      EXPECT_EQ(lower(a), given_lower(a));
      EXPECT_EQ(slower(a), expect_lower(a - 4));
      EXPECT_EQ(supper(a), expect_upper(a - 4));
    } else {
      EXPECT_EQ(lower(a), mean(a));
      EXPECT_EQ(upper(a), mean(a));
      EXPECT_EQ(slower(a), smean(a));
      EXPECT_EQ(supper(a), smean(a));
    }
  }
  std::vector<std::string> file = lines_of(contents("site_rcs_95%cl.txt"));
  ASSERT_EQ(file.size(), 31u);
  EXPECT_EQ(file[0], "  year    nc     std    2.5%   97.5%   20spl    2.5%   97.5%");
  EXPECT_EQ(file[30].substr(0, 28), "    30     0   1.300   1.300");
}

// Too few ages for a spline: the values stand unsmoothed instead of a failure mark.
TEST_F(RcsFiles, TooShortToSmoothLeavesTheValues) {
  constexpr int L = 3;
  Vec1<float> mean(L), lower(L), upper(L), smean(L), slower(L), supper(L);
  Vec1<int> depth(L, 8), flags(L, 1);
  for (int a = 1; a <= L; ++a) {
    mean(a) = static_cast<float>(a);
    lower(a) = mean(a) - 0.5f;
    upper(a) = mean(a) + 0.5f;
  }
  toolkit::commands.file_prefix().assign("site");
  standardize::rcs_bootstrap(mean, lower, upper, flags, smean, slower, supper, depth, L, 20, 0, 0);
  for (int a = 1; a <= L; ++a) {
    EXPECT_EQ(smean(a), mean(a));
    EXPECT_EQ(slower(a), lower(a));
    EXPECT_EQ(supper(a), upper(a));
  }
}

// A series with pith offset 12 in a data set whose smallest offset is 2 is drawn against the
// regional curve from age index 11: its measurements are rebuilt there (ratio: index times curve;
// difference: index plus curve, rescaled to the series' measured mean and deviation).
TEST_F(RcsFiles, SeriesPlotRebuildsMeasurementsFromItsFirstAge) {
  load_store({{"tree 1 a", 1950, {0.9f, 1.1f, 1.0f, 1.2f, 0.8f}}});
  Vec1<float> curve(40), work1(40, 0.0f), work2(40, 0.0f), work3(40, 0.0f), work4(40, 0.0f);
  for (int a = 1; a <= 40; ++a) curve(a) = 10.0f + a;
  Vec1<int> depth(40, 3);
  Vec1<float> params(7, 0.0f);
  const float index[] = {0.9f, 1.1f, 1.0f, 1.2f, 0.8f};
  for (int option : {1, 2}) {
    SCOPED_TRACE(option);
    int code = 6, flag = 1;
    answers({""});
    standardize::plot_rcs_series(1, 11, curve, option, 3.0f, 0.5f, work1, work2, work3, work4,
                                 depth, params, code, flag);
    EXPECT_TRUE(answers_used_up());
    EXPECT_EQ(flag, 1);
    if (option == 1) {
      for (int k = 1; k <= 5; ++k) EXPECT_FLOAT_EQ(work1(k), index[k - 1] * (20.0f + k));
    } else {
      double sum = 0, squares = 0;
      for (int k = 1; k <= 5; ++k) sum += work1(k);
      for (int k = 1; k <= 5; ++k) squares += (work1(k) - sum / 5) * (work1(k) - sum / 5);
      EXPECT_NEAR(sum / 5, 3.0, kSingle);
      EXPECT_NEAR(std::sqrt(squares / 4), 0.5, kSingle);
      // The rescaling keeps the order of index plus curve: 20.9 < 22.1 < 23.0 < 24.2 < 25.8.
      for (int k = 1; k < 5; ++k) EXPECT_LT(work1(k), work1(k + 1));
    }
    EXPECT_EQ(work4(1), -999.0f);
  }
}

// Eight series of a data set of 1903-2004, pith offsets 2 to 42 (series 2 lies 40 ages beyond
// the smallest offset), measurements decaying with cambial age.
class RcsRun : public rcs_test::RcsFixture {
 protected:
  static constexpr int kSeries = 8;
  const int offsets_[kSeries] = {2, 42, 7, 12, 5, 4, 9, 3};

  void SetUp() override {
    RcsFixture::SetUp();
    std::vector<Series> data;
    for (int i = 1; i <= kSeries; ++i) {
      Series s{"sr" + std::to_string(i), 1900 + 3 * i, {}};
      const int n = 60 + 5 * i;
      for (int k = 1; k <= n; ++k) s.values.push_back(measurement(i, k));
      data.push_back(s);
    }
    load_store(data);
    for (int i = 1; i <= kSeries; ++i) {
      toolkit::tsi1.series_table(i, col::yfp) = offsets_[i - 1];
    }
    toolkit::commands.batch_answer().assign("y");
    toolkit::commands.file_prefix().assign("abcsite.txt");
    toolkit::commands.output_format_code().assign("iw");
    toolkit::commands.input_format_code().assign("n ");
    for (int k = 1; k <= 3; ++k) {
      toolkit::commands.header_line(k).assign("header line " + std::to_string(k));
      toolkit::commands.header_line(k).set(83, 85, "xyz");
    }
    toolkit::icom(4) = -2;
    toolkit::icom(5) = 4;
    toolkit::icom(6) = 1;
    toolkit::icom(8) = 1;
    toolkit::icom(12) = 1;
    toolkit::icom(17) = 2;
    toolkit::icom(102) = 20;
    open_general_output();
    const int units[] = {12, 13, 17, 34, 39};
    const char* names[] = {"tabs.txt", "chron.txt", "error.txt", "crns_rcs.txt",
                           "crns_rcs_err.txt"};
    for (int k = 0; k < 5; ++k) {
      ASSERT_EQ(runtime::open_unit(units[k], names[k], runtime::FileStatus::replace), 0);
    }
  }
  // Ring k of series i, at cambial age p + k.
  float measurement(int i, int k) const {
    const int age = offsets_[i - 1] + k;
    return static_cast<float>(1.5 * std::exp(-0.02 * age) + 0.3 +
                              0.05 * (((i * 7 + k * 3) % 11) - 5) / 5.0);
  }
  int rings(int i) const { return 60 + 5 * i; }
  void call_rcs() {
    standardize::rcs(toolkit::tsi2.values, curve_, depth_, stats_, w1_, w2_, w3_, w4_, w5_, 2.0f,
                     offsets_used_, title_, error_, lower_, upper_);
  }
  // The age-aligned mean by age index (m = 2) and the number of series at each age, computed
  // here from the measurements.
  void expected_mean(std::vector<double>& mean, std::vector<int>& count) const {
    mean.assign(111, 0.0);
    count.assign(111, 0);
    for (int i = 1; i <= kSeries; ++i) {
      for (int k = 1; k <= rings(i); ++k) {
        const int a = offsets_[i - 1] - 2 + k;
        mean[static_cast<size_t>(a)] += measurement(i, k);
        ++count[static_cast<size_t>(a)];
      }
    }
    for (int a = 1; a <= 110; ++a) mean[static_cast<size_t>(a)] /= count[static_cast<size_t>(a)];
  }

  Vec1<float> curve_{toolkit::kMaxYears, 0.0f}, w1_{toolkit::kMaxYears, 0.0f},
      w2_{toolkit::kMaxYears, 0.0f}, w3_{toolkit::kMaxYears, 0.0f}, w4_{toolkit::kMaxYears, 0.0f},
      w5_{toolkit::kMaxYears, 0.0f}, error_{toolkit::kMaxYears, 0.0f},
      lower_{toolkit::kMaxYears, 0.0f}, upper_{toolkit::kMaxYears, 0.0f};
  Vec1<int> depth_{toolkit::kMaxYears, 0}, offsets_used_{toolkit::kMaxSeries, 0};
  runtime::Mat<float> stats_{toolkit::kMaxSeries, 12, 0.0f};
  runtime::Text<100> title_;
};

// Ratio indices with bootstrap limits, saved series and the two plots of the mean: every series is
// divided by the regional curve at its own ages and returned to its calendar years; the per-age
// columns, the files and the chronology records follow.
TEST_F(RcsRun, RatioIndicesAgainstTheCurveAtEachSeriesOwnAges) {
  toolkit::icom(18) = 5;
  toolkit::icom(72) = 1;
  toolkit::icom(19) = 1;  // the all-series plot of the aligned data
  toolkit::icom(42) = 1;  // the bootstrap plot
  answers({"", ""});
  call_rcs();
  EXPECT_TRUE(answers_used_up());
  runtime::close_all_units();

  // L = 110 ages (series 2: 40 + 70 rings), cambial ages 3 to 112.
  std::vector<double> mean;
  std::vector<int> count;
  expected_mean(mean, count);
  const toolkit::Tsi1& store = toolkit::tsi1;
  EXPECT_EQ(store.series_table(kSeries + 2, col::ify), 3);
  EXPECT_EQ(store.series_table(kSeries + 2, col::ily), 112);
  EXPECT_EQ(store.series_table(kSeries + 1, col::ify), 1903);
  for (int a = 1; a <= 110; ++a) {
    ASSERT_EQ(depth_(a), count[static_cast<size_t>(a)]) << a;
    EXPECT_NEAR(toolkit::tsi2(a, chron::rcs_mean), mean[static_cast<size_t>(a)], kSingle);
    EXPECT_EQ(toolkit::tsi2(a, chron::rcs_age), static_cast<float>(a));
    EXPECT_EQ(toolkit::tsi2(a, chron::rcs_depth), static_cast<float>(depth_(a)));
    EXPECT_EQ(toolkit::tsi2(a, chron::rcs_curve), curve_(a));
  }
  // The regional curve of option 4: the least-squares line of the mean over the ages.
  const rcs_test::Line line =
      rcs_test::least_squares([&](int a) { return mean[static_cast<size_t>(a)]; }, 110);
  for (int a = 1; a <= 110; ++a) {
    ASSERT_GT(line.at(a), 0.0);
    EXPECT_NEAR(curve_(a), line.at(a), 1e-4) << a;
  }
  for (int i = 1; i <= kSeries; ++i) {
    SCOPED_TRACE(i);
    const int first = 1900 + 3 * i;
    EXPECT_EQ(store.series_table(i, col::ify), first);
    EXPECT_EQ(store.series_table(i, col::ily), first + rings(i) - 1);
    EXPECT_EQ(store.series_table(i, col::yfp), offsets_[i - 1]);
    EXPECT_EQ(store.series_table(i, col::idt), -2);
    EXPECT_EQ(offsets_used_(i), offsets_[i - 1]);
    const int row0 = first - 1903;  // calendar rows row0 + k
    for (int r = 1; r <= row0; ++r) EXPECT_EQ(store.series_values(r, i), toolkit::kMissing);
    for (int k = 1; k <= rings(i); ++k) {
      const float age_curve = curve_(offsets_[i - 1] - 2 + k);
      EXPECT_NEAR(store.series_values(row0 + k, i), measurement(i, k) / age_curve, kSingle);
    }
    EXPECT_EQ(store.series_values(row0 + rings(i) + 1, i), toolkit::kMissing);
  }

  // The bootstrap file: ages with five series or fewer carry the mean as limits and the smoothed
  // mean as smoothed limits.
  std::vector<std::string> boot = lines_of(contents("abcsite.txt_rcs_95%cl.txt"));
  ASSERT_EQ(boot.size(), 111u);
  EXPECT_EQ(boot[0], "  year    nc     std    2.5%   97.5%   20spl    2.5%   97.5%");
  for (int a = 1; a <= 110; ++a) {
    int age = 0, nc = 0;
    float m = 0, lo = 0, hi = 0, sm = 0, slo = 0, shi = 0;
    ASSERT_EQ(runtime::read_text(boot[static_cast<size_t>(a)], "(2i6,6f8.3)", age, nc, m, lo, hi,
                                 sm, slo, shi),
              runtime::IoStatus::ok);
    EXPECT_EQ(age, a);
    EXPECT_EQ(nc, depth_(a));
    EXPECT_NEAR(m, mean[static_cast<size_t>(a)], 0.0005);
    if (nc <= 5) {
      EXPECT_EQ(lo, m);
      EXPECT_EQ(hi, m);
      EXPECT_EQ(slo, sm);
      EXPECT_EQ(shi, sm);
    } else {
      EXPECT_LT(lo, hi);
      EXPECT_NE(slo, 0.0f);
    }
  }

  // Saved series on the cambial-age axis: the prefix loses ".txt" for the measurements only.
  std::vector<std::string> raw = lines_of(contents("abcsite_rcs_raw.txt"));
  ASSERT_GE(raw.size(), 2u);
  EXPECT_EQ(raw[1].substr(0, 6), "     3");
  EXPECT_EQ(raw.size(), 111u);  // heading and ages 3 to 112
  EXPECT_TRUE(runtime::file_exists("abcsite.txt_rcs_ind1.txt"));

  // The chronology records: years 1 to 110, values in thousandths with the number of series.
  std::vector<std::string> chron_lines = lines_of(contents("chron.txt"));
  ASSERT_GE(chron_lines.size(), 4u);
  EXPECT_EQ(chron_lines[0], toolkit::commands.header_line(1).str());  // marks kept in line 1
  EXPECT_EQ(runtime::trim_right(chron_lines[1]), "header line 2");
  EXPECT_EQ(chron_lines[1].size(), 100u);
  // Every age 1 to 110 once, in its slot of the decade line, with its mean and number of series.
  int ages_seen = 0;
  for (size_t line = 3; line < chron_lines.size(); ++line) {
    SCOPED_TRACE(chron_lines[line]);
    runtime::Text<6> name;
    int year = 0;
    std::vector<int> pairs(20, 0);
    ASSERT_EQ(runtime::read_text(chron_lines[line], "(a6,i4,10(i4,i3))", name, year, pairs),
              runtime::IoStatus::ok);
    EXPECT_EQ(name.trimmed(), "abcsit");
    EXPECT_EQ(chron_lines[line].substr(chron_lines[line].size() - 3), "rcs");
    for (int slot = 1; slot <= 10; ++slot) {
      const int value = pairs[static_cast<size_t>(2 * slot - 2)];
      const int series = pairs[static_cast<size_t>(2 * slot - 1)];
      const int age = year - year % 10 + slot - 1;
      if (age < 1 || age > 110) {
        EXPECT_EQ(value, 9990);
        continue;
      }
      ++ages_seen;
      EXPECT_NEAR(value, 1000.0 * mean[static_cast<size_t>(age)], 1.0) << age;
      EXPECT_EQ(series, count[static_cast<size_t>(age)]) << age;
    }
  }
  EXPECT_EQ(ages_seen, 110);
  EXPECT_EQ(lines_of(contents("crns_rcs.txt")), chron_lines);
  std::vector<std::string> errors = lines_of(contents("error.txt"));
  ASSERT_GE(errors.size(), 4u);
  EXPECT_EQ(errors.back().substr(errors.back().size() - 3), "err");
  EXPECT_EQ(lines_of(contents("crns_rcs_err.txt")), errors);

  // The data set without title, and the header lines' marks blanked.
  EXPECT_EQ(title_.sub(1, 45), "abcsite.txt -- no data title line provided --");
  EXPECT_EQ(title_.sub(54, 80), " age-aligned rcs chronology");
  EXPECT_EQ(toolkit::commands.header_line(1).sub(83, 85), "xyz");
  EXPECT_EQ(toolkit::commands.header_line(2).sub(83, 85), "   ");
  EXPECT_EQ(toolkit::commands.header_line(3).sub(83, 85), "   ");
}

// Difference indices without bootstrap, with the curve's plot and questions and the per-series
// plots (stopped by "n" in the second one): no bootstrap or series files, the limits as the mean
// chronology builder left them, and every series' indices with the mean and deviation of its
// ratio indices.
TEST_F(RcsRun, DifferenceIndicesWithPlotsAndNoFiles) {
  toolkit::icom(8) = 2;
  toolkit::icom(64) = 1;
  toolkit::icom(17) = 1;
  answers({"", "", "", "", "n"});
  call_rcs();
  EXPECT_TRUE(answers_used_up());
  runtime::close_all_units();
  EXPECT_FALSE(runtime::file_exists("abcsite.txt_rcs_95%cl.txt"));
  EXPECT_FALSE(runtime::file_exists("abcsite_rcs_raw.txt"));
  EXPECT_FALSE(runtime::file_exists("abcsite.txt_rcs_ind1.txt"));
  for (int a = 1; a <= 110; ++a) {
    EXPECT_EQ(lower_(a), 0.0f);
    EXPECT_EQ(upper_(a), 0.0f);
  }
  const toolkit::Tsi1& store = toolkit::tsi1;
  for (int i = 1; i <= kSeries; ++i) {
    SCOPED_TRACE(i);
    const int row0 = 3 * i - 3;
    const int n = rings(i);
    double ratio_sum = 0, index_sum = 0;
    for (int k = 1; k <= n; ++k) {
      ratio_sum += measurement(i, k) / curve_(offsets_[i - 1] - 2 + k);
      index_sum += store.series_values(row0 + k, i);
    }
    double ratio_ss = 0, index_ss = 0;
    for (int k = 1; k <= n; ++k) {
      const double r = measurement(i, k) / curve_(offsets_[i - 1] - 2 + k) - ratio_sum / n;
      const double d = store.series_values(row0 + k, i) - index_sum / n;
      ratio_ss += r * r;
      index_ss += d * d;
    }
    EXPECT_NEAR(index_sum / n, ratio_sum / n, 1e-4);
    EXPECT_NEAR(std::sqrt(index_ss / (n - 1)), std::sqrt(ratio_ss / (n - 1)), 1e-4);
  }
}

// A truncated refit above zero, one case per kind of curve: the curve is fitted to the first ages
// of the 110 and kept as the refit leaves it, without a report row or an N-year table. A line is
// evaluated at every age (this one, fitted to the first 90 ages, stays above zero to the last);
// the window and spline codes give only the 60 ages fitted and leave the later ages of the curve
// as the full fit before the truncation left them. Every series is then taken against that curve
// at its own ages, and the run goes on. (A truncated curve that is not above zero is refused like
// any other, see TruncatedFitsAreTestedLikeEveryFit.)
TEST_F(RcsRun, TruncatedRefitIsKeptWithoutReportOrTable) {
  struct Case {
    const char* what;
    int code, param, fit_length;
    bool evaluated_at_every_age;
  };
  const Case cases[] = {
      {"spline", 20, 0, 60, false},
      {"lowess window", -4, 30, 60, false},
      {"line", 4, 0, 90, true},
  };
  std::vector<double> mean;
  std::vector<int> count;
  expected_mean(mean, count);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();  // a fresh folder, store, blocks and files for each case
    SetUp();
    toolkit::icom(5) = c.code;
    toolkit::icom(35) = c.param;
    toolkit::icom(7) = 2;
    toolkit::icom(17) = 4;
    answers({"", "y", std::to_string(c.fit_length), "", "n"});
    const auto stop = run([&] { call_rcs(); });
    EXPECT_FALSE(stop) << stop->message;
    if (stop) continue;
    EXPECT_TRUE(answers_used_up());
    runtime::close_all_units();

    EXPECT_FALSE(contains(console(), "goes negative"));
    EXPECT_FALSE(contains(console(), "the program will terminate now if"));
    const std::vector<std::string> out = lines_of(contents("out.txt"));
    auto count_of = [&](const std::string& part) {
      return std::count_if(out.begin(), out.end(),
                           [&](const std::string& line) { return contains(line, part); });
    };
    EXPECT_EQ(count_of("   all     rcs "), 1);  // the full fit's row only
    EXPECT_EQ(count_of("-year means of measurements, curve fit (x), and indices ***"), 1);
    EXPECT_EQ(count_of("*** rcs curve and data truncated for fitting at age: " +
                       runtime::write_text("(i5)", c.fit_length)),
              1);

    // The expected curve: the dispatcher's fit of the first N ages of the mean, evaluated at all
    // 110 ages by a line and at the N ages by the others, whose later ages keep the full fit.
    Vec1<float> given(110), full(110), truncated(110, 0.0f), t(110), w(110), params(7);
    for (int a = 1; a <= 110; ++a) given(a) = toolkit::tsi2(a, chron::rcs_mean);
    for (int n : {110, c.fit_length}) {
      Vec1<float> x = given;
      int option = c.code, param = c.code == -4 ? c.param : c.code, fitted = n;
      standardize::detrend1(x, n == 110 ? full : truncated, t, w, 110, fitted, params, option,
                            toolkit::kMaxYears, toolkit::kMaxSeries, param, -2);
    }
    if (c.evaluated_at_every_age) {  // and the line is the least-squares line of the N ages
      const rcs_test::Line line = rcs_test::least_squares(
          [&](int a) { return static_cast<double>(given(a)); }, c.fit_length);
      EXPECT_GT(line.at(110), 0.0);
      for (int a = 1; a <= 110; ++a) EXPECT_NEAR(truncated(a), line.at(a), 1e-4) << a;
    }
    for (int a = 1; a <= 110; ++a) {
      const float expected = c.evaluated_at_every_age || a <= c.fit_length ? truncated(a) : full(a);
      ASSERT_EQ(curve_(a), expected) << a;
      ASSERT_EQ(toolkit::tsi2(a, chron::rcs_curve), expected) << a;
    }
    for (int i = 1; i <= kSeries; ++i) {
      const int row0 = 3 * i - 3;
      for (int k = 1; k <= rings(i); ++k) {
        const float at_age = curve_(offsets_[i - 1] - 2 + k);
        ASSERT_NEAR(toolkit::tsi1.series_values(row0 + k, i), measurement(i, k) / at_age,
                    kSingle * std::max(1.0f, std::fabs(measurement(i, k) / at_age)))
            << i << " " << k;
      }
    }
  }
}

}  // namespace
