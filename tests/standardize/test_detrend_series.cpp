// One series' fit of a detrending pass, computed apart from its report: the curve, indices,
// parameter record and choices against fits and indices computed directly in the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "runtime/array.hpp"
#include "standardize/detrend.hpp"
#include "support.hpp"
#include "toolkit/blocks.hpp"
#include "toolkit/curve_fits.hpp"

namespace {

using runtime::Vec1;
using standardize::FitOutcome;
using standardize::SeriesFit;

// Working precision: the fits and indices are single-precision results of double-precision sums,
// so they agree with the long-double references below to a few units of 2^-24 relative (seen: up
// to 1.2e-7); kWorking allows about 16 of them (values and indices here lie between 0.1 and 10).
constexpr double kWorking = 1e-6;
// The negative exponential's decay comes from a search that stops at a step of 5e-7, and its
// level and asymptote from the regression at a neighbouring trial decay, so on exact data its
// parameters and indices carry the search's resolution, not the working precision (seen: 6e-5
// relative in the asymptote, 5e-5 in the indices).
constexpr double kSearch = 2e-4;

// A wavy series around a line falling from 5 to 3, all values well above zero.
std::vector<float> falling(int n) {
  std::vector<float> v;
  for (int k = 1; k <= n; ++k) {
    v.push_back(static_cast<float>(5.0 - 2.0 * k / n + 0.4 * std::sin(0.9 * k)));
  }
  return v;
}

std::vector<float> rising(int n) {
  std::vector<float> v = falling(n);
  std::reverse(v.begin(), v.end());
  return v;
}

struct Line {
  long double slope, intercept;
};

// The least-squares line of x on t = 1..n.
Line least_squares(const std::vector<float>& x) {
  const long double n = static_cast<long double>(x.size());
  long double st = 0, sx = 0;
  for (size_t k = 0; k < x.size(); ++k) {
    st += static_cast<long double>(k + 1);
    sx += x[k];
  }
  const long double tm = st / n, xm = sx / n;
  long double sxy = 0, stt = 0;
  for (size_t k = 0; k < x.size(); ++k) {
    const long double dt = static_cast<long double>(k + 1) - tm;
    sxy += dt * (x[k] - xm);
    stt += dt * dt;
  }
  const long double slope = sxy / stt;
  return {slope, xm - slope * tm};
}

long double mean_of(const std::vector<long double>& v) {
  long double s = 0;
  for (long double x : v) s += x;
  return s / static_cast<long double>(v.size());
}

// Standard deviation with divisor n - 1.
long double sdev_of(const std::vector<long double>& v) {
  const long double m = mean_of(v);
  long double s = 0;
  for (long double x : v) s += (x - m) * (x - m);
  return std::sqrt(s / static_cast<long double>(v.size() - 1));
}

// Difference indices: value minus curve, rescaled to the mean and spread of the ratio indices.
std::vector<long double> difference_indices(const std::vector<float>& x,
                                            const std::vector<long double>& curve) {
  std::vector<long double> ratio, diff;
  for (size_t k = 0; k < x.size(); ++k) {
    ratio.push_back(x[k] / curve[k]);
    diff.push_back(x[k] - curve[k]);
  }
  const long double mr = mean_of(ratio), sr = sdev_of(ratio);
  const long double md = mean_of(diff), sd = sdev_of(diff);
  std::vector<long double> out;
  for (long double d : diff) out.push_back((d - md) / sd * sr + mr);
  return out;
}

class DetrendSeries : public standardize_test::StoreTest {
 protected:
  Vec1<float> values{toolkit::kMaxYears, 0.0f}, curve{toolkit::kMaxYears, 0.0f},
      work2{toolkit::kMaxYears, 0.0f}, work3{toolkit::kMaxYears, 0.0f},
      start_curve{toolkit::kMaxYears, 0.0f}, params{7, 0.0f};

  SeriesFit fit(const std::vector<float>& x, int code, int window = 0, int index_option = 1) {
    for (size_t k = 0; k < x.size(); ++k) values(static_cast<int>(k) + 1) = x[k];
    return standardize::detrend_series(values, static_cast<int>(x.size()), code, window,
                                       index_option, curve, work2, work3, start_curve, params);
  }
};

void expect_near_relative(double got, long double want, const std::string& what) {
  EXPECT_NEAR(got, static_cast<double>(want), kWorking * std::fabs(static_cast<double>(want)))
      << what;
}

TEST_F(DetrendSeries, LinesAndMeanLinesAgainstDirectFits) {
  // Every curve here is a least-squares line or the mean line, computed in the test in long
  // double; the indices are the values over that curve, or its difference indices.
  enum Kind { line, mean_line };
  struct Case {
    const char* name;
    std::vector<float> x;
    int code, recorded;
    Kind kind;
    int index_option;
  };
  const Case cases[] = {
      {"any slope", falling(30), 4, 4, line, 1},
      {"negative slope on a falling series", falling(30), 5, 5, line, 1},
      {"negative slope on a rising series", rising(30), 5, 6, mean_line, 1},
      {"mean line", rising(30), 6, 6, mean_line, 1},
      // Ten values are too few for the negative exponential: the fallbacks.
      {"option 1 falls back to the line", falling(10), 1, 4, line, 1},
      {"option 2 on a rising series falls back to the mean line", rising(10), 2, 5, mean_line, 1},
      {"difference indices from the line", falling(30), 4, 4, line, 2},
      {"difference indices from the mean line", rising(30), 6, 6, mean_line, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int n = static_cast<int>(c.x.size());
    const SeriesFit r = fit(c.x, c.code, 0, c.index_option);
    EXPECT_EQ(r.asked, c.code);
    EXPECT_EQ(r.code, c.recorded);
    EXPECT_EQ(r.n, n);
    EXPECT_EQ(r.shift, 0);
    EXPECT_EQ(r.outcome, FitOutcome::stands);
    EXPECT_EQ(start_curve(1), toolkit::kNoCurve);

    std::vector<long double> want_curve;
    if (c.kind == line) {
      const Line l = least_squares(c.x);
      expect_near_relative(params(3), l.slope, "slope");
      expect_near_relative(params(5), l.intercept, "intercept");
      for (int t = 1; t <= n; ++t) want_curve.push_back(l.slope * t + l.intercept);
    } else {
      long double m = 0;
      for (float v : c.x) m += v;
      m /= n;
      expect_near_relative(params(5), m, "mean");
      EXPECT_EQ(params(3), 0.0f);
      want_curve.assign(static_cast<size_t>(n), m);
    }
    std::vector<long double> want_indices;
    if (c.index_option == 2) {
      want_indices = difference_indices(c.x, want_curve);
    } else {
      for (int k = 0; k < n; ++k) want_indices.push_back(c.x[k] / want_curve[k]);
    }
    for (int t = 1; t <= n; ++t) {
      expect_near_relative(curve(t), want_curve[t - 1], "curve " + std::to_string(t));
      expect_near_relative(values(t), want_indices[t - 1], "index " + std::to_string(t));
    }
  }
  // The fits of 30 values said nothing; those of 10 only the negative exponential's own line.
  EXPECT_EQ(console(),
            ">> sbr curve:  only 10 values, no exponential curve fit\n"
            ">> sbr curve:  only 10 values, no exponential curve fit\n");
}

TEST_F(DetrendSeries, NegativeExponentialOnExactData) {
  // x = 3 exp(-0.05 t) + 0.5: the fit finds those parameters to the search's resolution, its
  // curve is that of its own parameters, and the indices are 1.
  const int n = 60;
  std::vector<float> x;
  for (int t = 1; t <= n; ++t) x.push_back(static_cast<float>(3.0 * std::exp(-0.05 * t) + 0.5));
  const SeriesFit r = fit(x, 1);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.outcome, FitOutcome::stands);
  EXPECT_NEAR(params(1), 3.0, 3.0 * kSearch);
  EXPECT_NEAR(params(2), 0.05, 0.05 * kSearch);
  EXPECT_NEAR(params(5), 0.5, 0.5 * kSearch);
  for (int t = 1; t <= n; ++t) {
    const long double own = static_cast<long double>(params(1)) * std::exp(-params(2) * t) +
                            static_cast<long double>(params(5));
    expect_near_relative(curve(t), own, "curve " + std::to_string(t));
    EXPECT_NEAR(values(t), 1.0, kSearch) << t;
  }
  EXPECT_EQ(console(), "");
}

TEST_F(DetrendSeries, FirstDifferencesBeginOneValueLaterAndAverageOne) {
  // The indices are the year-to-year differences under one increasing linear map, centred so
  // that they average exactly 1; they stand from values(2), and values(1) is missing.
  const std::vector<float> x = falling(40);
  const SeriesFit r = fit(x, -1);
  EXPECT_EQ(r.code, -1);
  EXPECT_EQ(r.n, 39);
  EXPECT_EQ(r.shift, 1);
  EXPECT_EQ(r.outcome, FitOutcome::stands);
  EXPECT_EQ(values(1), toolkit::kMissing);
  std::vector<long double> diff, got;
  for (int k = 2; k <= 40; ++k) {
    diff.push_back(static_cast<long double>(x[k - 1]) - x[k - 2]);
    got.push_back(values(k));
  }
  EXPECT_NEAR(static_cast<double>(mean_of(got)), 1.0, kWorking);
  const long double md = mean_of(diff), sd = sdev_of(diff);
  const long double mg = mean_of(got), sg = sdev_of(got);
  for (size_t k = 0; k < diff.size(); ++k) {
    // Standardised values of about 1 from differences of a tenth of the values: ten times the
    // working precision.
    EXPECT_NEAR(static_cast<double>((got[k] - mg) / sg), static_cast<double>((diff[k] - md) / sd),
                10 * kWorking)
        << k;
  }
}

TEST_F(DetrendSeries, WindowsAndPeriodsAsUsed) {
  // The curve parameter as the fit used it, and as the record keeps it for the plot and table.
  struct Case {
    int code, param, n;
    int window;         // the window of the result
    int element, kept;  // params(element) = kept
  };
  const Case cases[] = {
      {-4, -50, 240, 120, 7, 120},  // a percentage of the length
      {-4, 500, 30, 30, 7, 30},     // beyond the length: the length
      {-3, 20, 300, 19, 7, 19},     // an even median width is made odd by the smoother
      {-3, -20, 30, 5, 7, 5},       // 20 per cent of 30 is 6, made odd
      {-3, -50, 30, 15, 7, 15},    {-5, 4, 60, 4, 5, 4},  // the super smoother's alpha
      {-50, 0, 240, 0, 7, 120},                           // a spline of 50 per cent of the length
      {40, 0, 240, 0, 7, 40},                             // a spline of 40 years
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " " + std::to_string(c.param));
    const SeriesFit r = fit(falling(c.n), c.code, c.param);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.window, c.window);
    EXPECT_EQ(r.outcome, FitOutcome::stands);
    EXPECT_EQ(params(c.element), static_cast<float>(c.kept));
    // Ratio indices of the curve the fit returned.
    for (int t = 1; t <= c.n; ++t) {
      const float x = falling(c.n)[static_cast<size_t>(t - 1)];
      ASSERT_NEAR(values(t), x / static_cast<double>(curve(t)), kWorking * values(t)) << t;
    }
  }
}

TEST_F(DetrendSeries, CurvesThatCannotStandLeaveTheValues) {
  // Falling steeply, then level: its least-squares line is below zero from the ninth value.
  const std::vector<float> steep = {10, 6, 3, 1.5f, 1, 1, 1, 1, 1, 1};
  SeriesFit r = fit(steep, 4);
  EXPECT_EQ(r.outcome, FitOutcome::not_above_zero);
  EXPECT_EQ(r.bad_point, 9);
  const Line l = least_squares(steep);
  EXPECT_LT(l.slope * 9 + l.intercept, 0.0L);
  EXPECT_GT(l.slope * 8 + l.intercept, 0.0L);
  EXPECT_NEAR(curve(9), static_cast<double>(l.slope * 9 + l.intercept), kWorking * 10);
  EXPECT_EQ(params(7), 4.0f);  // the recorded code, for the plot
  for (int t = 1; t <= 10; ++t) EXPECT_EQ(values(t), steep[static_cast<size_t>(t - 1)]) << t;

  // The age-dependent spline without a starting stiffness leaves its failure mark.
  const std::vector<float> x = falling(30);
  r = fit(x, -6, 0);
  EXPECT_EQ(r.outcome, FitOutcome::failed);
  EXPECT_EQ(r.code, -6);
  EXPECT_EQ(params(7), -6.0f);
  for (int t = 1; t <= 30; ++t) EXPECT_EQ(values(t), x[static_cast<size_t>(t - 1)]) << t;
  // Neither said anything nor waited: the message and the wait are the report's.
  EXPECT_EQ(console(), "");
  EXPECT_TRUE(all_answers_read());
}

TEST_F(DetrendSeries, SimplexFitsKeepTheirStartCurve) {
  // Code 7 starts the simplex from the Hugershoff start values; their curve is kept beside the
  // fit for the plot.
  const std::vector<float> x = falling(40);
  const SeriesFit r = fit(x, 7);
  EXPECT_EQ(r.code, 7);
  Vec1<float> t(40), xs(40), start(40), p(7, 0.0f);
  for (int k = 1; k <= 40; ++k) {
    t(k) = static_cast<float>(k);
    xs(k) = x[static_cast<size_t>(k - 1)];
  }
  toolkit::hughdi(t, xs, 40, 40, start, p, 0.0f);
  for (int k = 1; k <= 40; ++k) EXPECT_EQ(start_curve(k), start(k)) << k;
}

}  // namespace
