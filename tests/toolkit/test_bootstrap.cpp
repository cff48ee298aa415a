#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "runtime/array.hpp"
#include "toolkit/biweight.hpp"
#include "toolkit/blocks.hpp"
#include "toolkit/bootstrap.hpp"
#include "toolkit/random.hpp"

namespace {

using runtime::Span1;
using runtime::Vec1;
using toolkit::alnorm;
using toolkit::monte;
using toolkit::ppnd;
namespace code = toolkit::boot_code;

// ---------------------------------------------------------------------------------------------
// The generator

// Wichmann and Hill's definition, written out in exact integer arithmetic with the result in
// double precision: the reference the single-precision generator must follow.
struct ReferenceGenerator {
  int64_t x, y, z;
  double next() {
    x = 171 * x % 30269;
    y = 172 * y % 30307;
    z = 170 * z % 30323;
    double u = x / 30269.0 + y / 30307.0 + z / 30323.0;
    return u - std::floor(u);
  }
};

// The three float quotients are each within half an ulp of 1 and their sum below 3: the
// single-precision result is within a few ulps of 2 of the exact one.
constexpr double kGeneratorTolerance = 1e-6;

TEST(Random, FollowsWichmannHillFromTheChronologySeeds) {
  toolkit::rand.reset();
  toolkit::rand.x = 12848;
  toolkit::rand.y = 13079;
  toolkit::rand.z = 22085;
  ReferenceGenerator ref{12848, 13079, 22085};
  for (int i = 0; i < 2000; ++i) {
    double expected = ref.next();
    float u = toolkit::random();
    ASSERT_GE(u, 0.0f);
    ASSERT_LT(u, 1.0f);
    ASSERT_NEAR(u, expected, kGeneratorTolerance) << "draw " << i + 1;
    ASSERT_EQ(toolkit::rand.x, ref.x);
    ASSERT_EQ(toolkit::rand.y, ref.y);
    ASSERT_EQ(toolkit::rand.z, ref.z);
  }
}

TEST(Random, SameSeedsGiveTheSameSequenceAndZeroSeedsGiveZero) {
  auto draw_five = [] {
    toolkit::rand.x = 12848;
    toolkit::rand.y = 13079;
    toolkit::rand.z = 22085;
    std::vector<float> u;
    for (int i = 0; i < 5; ++i) u.push_back(toolkit::random());
    return u;
  };
  EXPECT_EQ(draw_five(), draw_five());

  toolkit::rand.reset();
  EXPECT_EQ(toolkit::rand.x, 0);
  EXPECT_EQ(toolkit::random(), 0.0f);
  EXPECT_EQ(toolkit::random(), 0.0f);
}

TEST(Random, NegativeRemainderTakesTheModulus) {
  toolkit::rand.x = -1;
  toolkit::rand.y = -1;
  toolkit::rand.z = -1;
  toolkit::random();
  EXPECT_EQ(toolkit::rand.x, 30269 - 171);
  EXPECT_EQ(toolkit::rand.y, 30307 - 172);
  EXPECT_EQ(toolkit::rand.z, 30323 - 170);
  toolkit::rand.reset();
}

// ---------------------------------------------------------------------------------------------
// The normal distribution

// Reference values: the standard normal quantile and distribution function to 20 digits
// (multiple-precision arithmetic, sqrt(2) erfinv(2p - 1) and (1 + erf(z / sqrt 2)) / 2).
struct QuantileCase {
  float p;
  double z;
};
const QuantileCase kQuantiles[] = {
    {0.025f, -1.9599639845400542355},
    {0.975f, 1.9599639845400542355},
    {0.5f, 0.0},
    {0.75f, 0.6744897501960817432},
    {0.3f, -0.52440051270804078404},
    {0.1f, -1.281551565544600467},
    {0.92f, 1.405071560309632556},
    {0.08f, -1.405071560309632556},
    {0.001f, -3.0902323061678135415},
    {0.999f, 3.0902323061678135415},
    {0.00001f, -4.2648907939228246285},
};
// AS 111 is accurate to about 1e-7 in the centre and a few 1e-6 in the tails; single
// precision adds a few ulps.
constexpr double kQuantileTolerance = 1e-5;

TEST(Ppnd, MatchesHighPrecisionQuantiles) {
  for (const auto& c : kQuantiles) {
    int ifault = -1;
    float z = ppnd(c.p, ifault);
    EXPECT_EQ(ifault, 0) << c.p;
    EXPECT_NEAR(z, c.z, kQuantileTolerance) << "p = " << c.p;
  }
}

TEST(Ppnd, RefusesProbabilitiesOutsideTheOpenInterval) {
  for (float p : {0.0f, 1.0f, -0.5f, 1.5f}) {
    int ifault = 0;
    EXPECT_EQ(ppnd(p, ifault), 0.0f) << p;
    EXPECT_EQ(ifault, 1) << p;
  }
}

struct TailCase {
  float z;
  double lower;
  double upper;
};
const TailCase kTails[] = {
    {0.0f, 0.5, 0.5},
    {0.5f, 0.69146246127401310364, 0.30853753872598689636},
    {1.0f, 0.84134474606854294859, 0.15865525393145705141},
    {1.28f, 0.89972743204555790695, 0.10027256795444209305},  // the switch point
    {1.3f, 0.90319951541438966685, 0.096800484585610333152},
    {1.96f, 0.97500210485177956586, 0.024997895148220434137},
    {-1.96f, 0.024997895148220434137, 0.97500210485177956586},
    {-2.5f, 0.006209665325776135167, 0.99379033467422386483},
    {3.0f, 0.99865010196836990547, 0.0013498980316300945267},
    {5.0f, 0.99999971334842812081, 2.8665157187919391167e-7},
};
// AS 66 is accurate to about 1e-9 in double precision; in single precision a result near 1
// carries an absolute rounding of about 6e-8.
constexpr double kTailAbsTolerance = 3e-7;
constexpr double kTailRelTolerance = 1e-6;  // for the small upper tails

TEST(Alnorm, MatchesHighPrecisionTailAreas) {
  for (const auto& c : kTails) {
    EXPECT_NEAR(alnorm(c.z, false), c.lower, kTailAbsTolerance) << "z = " << c.z;
    EXPECT_NEAR(alnorm(c.z, true), c.upper, kTailAbsTolerance) << "z = " << c.z;
    EXPECT_NEAR(alnorm(c.z, true) / c.upper, 1.0, kTailRelTolerance) << "z = " << c.z;
  }
  // Far tails: 7.6198530164865030684e-24 above 10; beyond 18.66 above and 7 below, nothing.
  EXPECT_NEAR(alnorm(10.0f, true) / 7.6198530164865030684e-24, 1.0, kTailRelTolerance);
  EXPECT_EQ(alnorm(19.0f, true), 0.0f);
  EXPECT_EQ(alnorm(8.0f, false), 1.0f);
  EXPECT_EQ(alnorm(-8.0f, true), 1.0f);
  // Below -8 is the upper tail above 8, 6.2209605742717838744e-16, still computed.
  EXPECT_NEAR(alnorm(-8.0f, false) / 6.2209605742717838744e-16, 1.0, kTailRelTolerance);
}

// ---------------------------------------------------------------------------------------------
// Limits from replicates

TEST(Update, SkipsTheLeftOutMarker) {
  Vec1<float> x(5);
  float values[] = {1.0f, toolkit::kLeftOut, 3.0f, toolkit::kLeftOut, -2.0f};
  for (int i = 1; i <= 5; ++i) x(i) = values[i - 1];
  Vec1<float> work(5, 0.0f);
  int m = -1;
  toolkit::update(5, x, m, work);
  ASSERT_EQ(m, 3);
  EXPECT_EQ(work(1), 1.0f);
  EXPECT_EQ(work(2), 3.0f);
  EXPECT_EQ(work(3), -2.0f);
}

// Replicates 1..nboot in a scrambled order, so that a replicate's value is its rank.
Vec1<float> scrambled_ranks(int nboot) {
  Vec1<float> reps(nboot);
  for (int i = 1; i <= nboot; ++i) reps(i) = static_cast<float>(i);
  uint32_t state = 12345;
  for (int i = nboot; i > 1; --i) {
    state = state * 1103515245u + 12345u;
    int j = 1 + static_cast<int>((state >> 8) % static_cast<uint32_t>(i));
    std::swap(reps(i), reps(j));
  }
  return reps;
}

constexpr float kUnset = -777.0f;

struct MonteResult {
  Vec1<float> limits{8, kUnset};
  int ifault = -1;
};

MonteResult run_monte(float estimate, float conf, int nboot, float acc, Vec1<float>& reps,
                      int lowfree = 1, float lowend = 0.0f, int upfree = 1, float upend = 0.0f) {
  MonteResult r;
  monte(estimate, conf, nboot, acc, reps.view(), lowfree, lowend, upfree, upend, r.limits,
        r.ifault);
  return r;
}

// Independent double-precision normal distribution for expected ranks.
double phi(double z) { return 0.5 * std::erfc(-z / std::sqrt(2.0)); }
constexpr double kZ975 = 1.9599639845400542355;

// (nboot + 1) Phi(z) + 0.5, truncated; the test insists the value is not near a rank boundary,
// where single and double precision could part.
int expected_rank(int nboot, double z) {
  double v = (nboot + 1) * phi(z) + 0.5;
  double frac = v - std::floor(v);
  EXPECT_GT(frac, 0.02) << "fragile expected rank " << v;
  EXPECT_LT(frac, 0.98) << "fragile expected rank " << v;
  return static_cast<int>(v);
}

TEST(Monte, PercentileRanksOf1000And700Replicates) {
  struct Case {
    int nboot, kl, ku;
  };
  for (Case c : {Case{1000, 25, 976}, Case{700, 18, 683}}) {
    Vec1<float> reps = scrambled_ranks(c.nboot);
    float estimate = (c.nboot + 1) / 2.0f;
    MonteResult r = run_monte(estimate, 95.0f, c.nboot, 0.0f, reps);
    ASSERT_EQ(r.ifault, code::ok);
    EXPECT_EQ(r.limits(3), static_cast<float>(c.kl)) << c.nboot;
    EXPECT_EQ(r.limits(4), static_cast<float>(c.ku)) << c.nboot;
    for (int i = 1; i <= c.nboot; ++i) ASSERT_EQ(reps(i), static_cast<float>(i));  // sorted
  }
}

TEST(Monte, NormalApproximationUsesTheReplicatesStandardDeviation) {
  Vec1<float> reps = scrambled_ranks(1000);
  MonteResult r = run_monte(500.5f, 95.0f, 1000, 0.0f, reps);
  // The standard deviation of 1..1000 is sqrt(1000 * 1001 / 12).
  double s = std::sqrt(1000.0 * 1001.0 / 12.0);
  EXPECT_NEAR(r.limits(1), 500.5 - kZ975 * s, 0.01);
  EXPECT_NEAR(r.limits(2), 500.5 + kZ975 * s, 0.01);
}

TEST(Monte, BiasCorrectedAndAcceleratedRanksFollowTheirDefinitions) {
  // Replicates 1..1000; the estimate 600.5 has 600 replicates below it, so k = 600 and the
  // bias is z0 = Phi^-1(0.6) = 0.25334710313579978.
  const double z0 = 0.25334710313579978;
  for (float acc : {0.0f, 0.1f, -0.03f}) {
    Vec1<float> reps = scrambled_ranks(1000);
    MonteResult r = run_monte(600.5f, 95.0f, 1000, acc, reps);
    ASSERT_EQ(r.ifault, code::ok);
    int il = expected_rank(1000, 2 * z0 - kZ975);
    int iu = expected_rank(1000, 2 * z0 + kZ975);
    double w1 = z0 - kZ975, w2 = z0 + kZ975;
    int ila = expected_rank(1000, z0 + w1 / (1 - acc * w1));
    int iua = expected_rank(1000, z0 + w2 / (1 - acc * w2));
    EXPECT_EQ(r.limits(5), static_cast<float>(il)) << acc;
    EXPECT_EQ(r.limits(6), static_cast<float>(iu)) << acc;
    EXPECT_EQ(r.limits(7), static_cast<float>(ila)) << acc;
    EXPECT_EQ(r.limits(8), static_cast<float>(iua)) << acc;
    if (acc == 0.0f) {
      EXPECT_EQ(r.limits(7), r.limits(5));
      EXPECT_EQ(r.limits(8), r.limits(6));
    }
  }
}

TEST(Monte, SymmetricReplicatesGiveBiasCorrectedRanksEqualToPercentileRanks) {
  Vec1<float> reps = scrambled_ranks(1000);
  MonteResult r = run_monte(500.5f, 95.0f, 1000, 0.0f, reps);
  // k = 500, z0 = 0: Phi(-1.96) and Phi(1.96) give the ranks 25 and 976.
  EXPECT_EQ(r.limits(5), 25.0f);
  EXPECT_EQ(r.limits(6), 976.0f);
  EXPECT_EQ(r.limits(7), 25.0f);
  EXPECT_EQ(r.limits(8), 976.0f);
}

TEST(Monte, RanksOutsideTheReplicatesAreClampedToTheEnds) {
  // Estimate 1.5: k = 1, z0 = Phi^-1(0.001) = -3.09; every bias-corrected rank is 0 and takes
  // the smallest replicate. Estimate 999.5: z0 = 3.09, and the upper ranks are 1001.
  Vec1<float> reps = scrambled_ranks(1000);
  MonteResult low = run_monte(1.5f, 95.0f, 1000, 0.0f, reps);
  ASSERT_EQ(low.ifault, code::ok);
  EXPECT_EQ(low.limits(5), 1.0f);
  EXPECT_EQ(low.limits(6), 1.0f);
  EXPECT_EQ(low.limits(7), 1.0f);
  EXPECT_EQ(low.limits(8), 1.0f);

  reps = scrambled_ranks(1000);
  MonteResult high = run_monte(999.5f, 95.0f, 1000, 0.0f, reps);
  ASSERT_EQ(high.ifault, code::ok);
  EXPECT_EQ(high.limits(5), 1000.0f);
  EXPECT_EQ(high.limits(6), 1000.0f);
  EXPECT_EQ(high.limits(7), 1000.0f);
  EXPECT_EQ(high.limits(8), 1000.0f);
  EXPECT_EQ(high.limits(3), 25.0f);  // the percentile limits do not move
  EXPECT_EQ(high.limits(4), 976.0f);
}

TEST(Monte, ErrorCodesAndTheLimitsTheyLeave) {
  struct Case {
    const char* what;
    float estimate, conf;
    int nboot;
    int lowfree;
    float lowend;
    int upfree;
    float upend;
    int ifault;
    bool normal_limits;  // elements 1 and 2 set
  };
  const Case cases[] = {
      {"level 100", 500.5f, 100.0f, 1000, 1, 0, 1, 0, code::bad_level, false},
      {"level 0", 500.5f, 0.0f, 1000, 1, 0, 1, 0, code::empty_interval, false},
      {"all replicates above", 0.5f, 95.0f, 1000, 1, 0, 1, 0, code::bias_undefined_low, true},
      {"all replicates below", 1000.5f, 95.0f, 1000, 1, 0, 1, 0, code::bias_undefined_high, true},
      {"too few", 50.5f, 95.0f, 100, 1, 0, 1, 0, code::too_few_replicates, true},
      {"below lower end", 500.5f, 95.0f, 1000, 0, 2.0f, 1, 0, code::below_lower_end, true},
      {"above upper end", 500.5f, 95.0f, 1000, 1, 0, 0, 999.0f, code::above_upper_end, true},
  };
  for (const Case& c : cases) {
    Vec1<float> reps = scrambled_ranks(c.nboot);
    MonteResult r =
        run_monte(c.estimate, c.conf, c.nboot, 0.0f, reps, c.lowfree, c.lowend, c.upfree, c.upend);
    EXPECT_EQ(r.ifault, c.ifault) << c.what;
    EXPECT_EQ(r.limits(1) != kUnset, c.normal_limits) << c.what;
    EXPECT_EQ(r.limits(2) != kUnset, c.normal_limits) << c.what;
    for (int e = 3; e <= 8; ++e) EXPECT_EQ(r.limits(e), kUnset) << c.what << " element " << e;
  }
  // Fixed ends that the replicates stay inside are no error.
  Vec1<float> reps = scrambled_ranks(1000);
  MonteResult r = run_monte(500.5f, 95.0f, 1000, 0.0f, reps, 0, 1.0f, 0, 1000.0f);
  EXPECT_EQ(r.ifault, code::ok);
}

TEST(Biasad, UndefinedBiasCodes) {
  Vec1<float> reps(3, 1.0f);
  int il = -5, iu = -5, ila = -5, iua = -5, ifault = -1;
  toolkit::biasad(1.0f, -1, 0.0f, reps, 1.96f, il, iu, ila, iua, ifault);
  EXPECT_EQ(ifault, code::bias_undefined_low);
  toolkit::biasad(1.0f, 0, 0.0f, reps, 1.96f, il, iu, ila, iua, ifault);
  EXPECT_EQ(ifault, code::bias_undefined_high);
  toolkit::biasad(0.5f, 3, 0.0f, reps, 1.96f, il, iu, ila, iua, ifault);
  EXPECT_EQ(ifault, code::bias_undefined_low);  // none at or below the estimate
  toolkit::biasad(1.5f, 3, 0.0f, reps, 1.96f, il, iu, ila, iua, ifault);
  EXPECT_EQ(ifault, code::bias_undefined_high);  // k = (3 + 1 + 3) / 2 = 3 = nboot
  EXPECT_EQ(il, -5);
  // Identical replicates equal to the estimate: k = (0 + 1 + 3) / 2 = 2, defined.
  toolkit::biasad(1.0f, 3, 0.0f, reps, 1.96f, il, iu, ila, iua, ifault);
  EXPECT_EQ(ifault, code::ok);
}

}  // namespace

namespace {

using toolkit::icom;

// mccon on x with the given replicates; icom(12) selects the jackknife's estimator.
struct McconRun {
  Vec1<float> work, pseudo;
  Vec1<float> limits{8, kUnset};
  McconRun(Vec1<float>& x, float estimate, Vec1<float>& reps, int option)
      : work(x.size(), 0.0f), pseudo(x.size(), 0.0f) {
    int saved = icom(12);
    icom(12) = option;
    toolkit::mccon(x, work, pseudo, x.size(), 95.0f, estimate, limits, reps.size(), reps, 5001);
    icom(12) = saved;
  }
};

Vec1<float> values(std::initializer_list<float> v) {
  Vec1<float> x(static_cast<int>(v.size()));
  int i = 0;
  for (float e : v) x(++i) = e;
  return x;
}

TEST(Mccon, JackknifeOfTheMeanGivesTheSkewnessAcceleration) {
  // With the arithmetic mean, theta(i) = (S - x(i)) / (n - 1), so pseudo(i) = x(i) - mean and
  // acc = sum d^3 / (6 (sum d^2)^1.5) of the deviations d from the mean.
  Vec1<float> x = values({1, 2, 3, 4, 10, 20, 50});
  const double mean = 90.0 / 7.0;
  double s2 = 0, s3 = 0;
  for (int i = 1; i <= 7; ++i) {
    double d = x(i) - mean;
    s2 += d * d;
    s3 += d * d * d;
  }
  const double acc = s3 / (6 * std::pow(s2, 1.5));
  Vec1<float> reps = scrambled_ranks(1000);
  for (int i = 1; i <= 1000; ++i) reps(i) = reps(i) / 40.0f;  // 0.025 .. 25, about the mean
  Vec1<float> reps_copy = reps;
  McconRun run(x, static_cast<float>(mean), reps, 1);
  for (int i = 1; i <= 7; ++i) EXPECT_NEAR(run.pseudo(i), x(i) - mean, 1e-4) << i;
  EXPECT_EQ(x(1), 1.0f);  // restored
  EXPECT_EQ(x(7), 50.0f);

  MonteResult expected =
      run_monte(static_cast<float>(mean), 95.0f, 1000, static_cast<float>(acc), reps_copy);
  ASSERT_EQ(expected.ifault, code::ok);
  for (int e = 1; e <= 8; ++e) EXPECT_FLOAT_EQ(run.limits(e), expected.limits(e)) << e;
  EXPECT_NE(run.limits(7), run.limits(5));  // the acceleration moved the limits
}

TEST(Mccon, JackknifeUsesTheEstimatorOfTheOptionBlock) {
  // icom(12) = -50, the median: leaving out 1, 2 or 3 leaves the median 7 of six values,
  // leaving out 4 gives 6.5, leaving out 10, 20 or 50 gives 3.5; pseudo = 6 (4 - theta).
  Vec1<float> x = values({1, 2, 3, 4, 10, 20, 50});
  Vec1<float> reps = scrambled_ranks(1000);
  McconRun run(x, 4.0f, reps, -50);
  const float expected[] = {-18, -18, -18, -15, 3, 3, 3};
  for (int i = 1; i <= 7; ++i) EXPECT_FLOAT_EQ(run.pseudo(i), expected[i - 1]) << i;
}

TEST(Mccon, IdenticalDataGiveLimitsEqualToTheEstimate) {
  Vec1<float> x(7, 2.5f);
  Vec1<float> reps(1000, 2.5f);
  for (int option : {1, 2}) {
    McconRun run(x, 2.5f, reps, option);
    for (int e = 1; e <= 8; ++e) EXPECT_EQ(run.limits(e), 2.5f) << "option " << option << " " << e;
    for (int i = 1; i <= 7; ++i) EXPECT_EQ(run.pseudo(i), 0.0f);
  }
}

// Equal pseudo-values p, n of them, give the documented acceleration
// n p^3 / (6 (n p^2)^1.5) = sign(p) / (6 sqrt n); only all-zero pseudo-values (0 / 0) give 0.
struct EqualPseudoCase {
  const char* name;
  std::vector<float> x;
  float estimate;  // NaN: the biweight of x
  int option;      // icom(12): 1 arithmetic, 2 biweight
  int nboot;
  float divisor;       // replicates are their rank / divisor
  double acc_times_6;  // the expected acceleration times 6 sqrt n, so sign(p), or 0
};

TEST(Mccon, EqualPseudoValuesTakeTheDocumentedAcceleration) {
  const float biweight = std::nanf("");
  const std::vector<EqualPseudoCase> cases = {
      // Equal data with an estimate off their mean: every pseudo-value is 6 * 0.5 = 3.
      {"equal data, estimate above them", {5, 5, 5, 5, 5, 5, 5}, 5.5f, 1, 1000, 100.0f, 1.0},
      // Six values whose third and fourth are equal: every leave-one-out biweight (a median of
      // five) is 2.70, so every pseudo-value is 5 (estimate - 2.70), with the estimate about 2.77.
      {"biweight of six, equal middle pair",
       {0.73f, 2.47f, 2.70f, 2.70f, 3.25f, 3.32f},
       biweight,
       2,
       700,
       200.0f,
       1.0},
      // Identical data: every pseudo-value is 0, and the acceleration 0.
      {"identical data", {5, 5, 5, 5, 5, 5, 5}, 5.0f, 1, 1000, 100.0f, 0.0},
  };
  for (const EqualPseudoCase& c : cases) {
    SCOPED_TRACE(c.name);
    Vec1<float> x(static_cast<int>(c.x.size()));
    for (int i = 1; i <= x.size(); ++i) x(i) = c.x[static_cast<size_t>(i - 1)];
    float estimate = c.estimate;
    if (std::isnan(estimate)) {
      Vec1<float> copy = x;
      Vec1<float> work(x.size()), weights(x.size());
      float scale = 0, se = 0, eff = 0;
      int iters = 0;
      const int saved = toolkit::icom(12);
      toolkit::icom(12) = c.option;
      toolkit::biwgt(copy, work, 7.5f, x.size(), estimate, scale, se, eff, iters, weights);
      toolkit::icom(12) = saved;
    }
    Vec1<float> reps = scrambled_ranks(c.nboot);
    for (int i = 1; i <= c.nboot; ++i) reps(i) = reps(i) / c.divisor;
    Vec1<float> reps_copy = reps;
    McconRun run(x, estimate, reps, c.option);
    for (int i = 2; i <= x.size(); ++i) EXPECT_EQ(run.pseudo(i), run.pseudo(1)) << i;
    if (c.acc_times_6 != 0.0) {
      EXPECT_NE(run.pseudo(1), 0.0f);
    }

    const double acc = c.acc_times_6 / (6.0 * std::sqrt(static_cast<double>(x.size())));
    MonteResult expected = run_monte(estimate, 95.0f, c.nboot, static_cast<float>(acc), reps_copy);
    ASSERT_EQ(expected.ifault, code::ok);
    for (int e = 1; e <= 8; ++e) EXPECT_EQ(run.limits(e), expected.limits(e)) << e;
    if (c.acc_times_6 == 0.0) {
      EXPECT_EQ(run.limits(7), run.limits(5));
      EXPECT_EQ(run.limits(8), run.limits(6));
    } else {
      // The acceleration moves at least one accelerated limit off its bias-corrected one.
      EXPECT_TRUE(run.limits(7) != run.limits(5) || run.limits(8) != run.limits(6));
    }
  }
}

TEST(Mccon, UndefinedBiasFallsBackToThePercentileLimits) {
  // Every replicate below the estimate (code 4) or above it (code 3): limits 3 to 8 all hold
  // the percentile limits, the replicates of ranks 25 and 976.
  Vec1<float> x = values({1, 2, 3, 4, 10, 20, 50});
  for (float estimate : {2000.0f, -5.0f}) {
    Vec1<float> reps = scrambled_ranks(1000);
    McconRun run(x, estimate, reps, 2);
    for (int e = 3; e <= 7; e += 2) {
      EXPECT_EQ(run.limits(e), 25.0f) << estimate << " " << e;
      EXPECT_EQ(run.limits(e + 1), 976.0f) << estimate << " " << e;
    }
    EXPECT_NE(run.limits(1), kUnset);
    EXPECT_EQ(reps(1), 1.0f);  // returned sorted
    EXPECT_EQ(reps(1000), 1000.0f);
  }
}

}  // namespace
