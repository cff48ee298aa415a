#include "sigfree/running_rbar.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "runtime/console.hpp"
#include "runtime/format.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "runtime/text.hpp"
#include "sfgraphics/year_plot.hpp"
#include "sigfree/mean_chronology.hpp"
#include "sigfree/parallel.hpp"
#include "toolkit/statistics.hpp"

namespace sigfree {

using runtime::Mat;
using runtime::Span1;
using runtime::Vec1;

namespace {

// Fewer positive correlations than this leave a window without an rbar.
constexpr int kLeastCorrelations = 3;
// The reference value that tells the year plot to draw no reference curve.
constexpr float kNoReference = -999.9f;
// The EPS threshold drawn in the EPS plot.
constexpr float kEpsThreshold = 0.85f;

constexpr std::string_view kTableHeader =
    " YEAR     NC   RBAR1    EPS1   NEFF1   RBAR2    EPS2   NEFF2";

// The effective number of independent series among n that correlate at r on average.
float effective_number(float n, float r) {
  const float denominator = (n - 1.0f) * r + 1.0f;
  return denominator > 0.0f ? n / denominator : 0.0f;
}

// The expressed population signal of n series that correlate at r on average.
float expressed_signal(float n, float r) {
  const float denominator = 1.0f - r + n * r;
  return denominator != 0.0f ? n * r / denominator : 0.0f;
}

// The truncated sample depth of year j, as the table and the depth stretches use it.
int depth_of(const Mat<float>& rbar_stats, int j) { return static_cast<int>(rbar_stats(j, 1)); }

// The EPS of a year from its depth and RBAR; no value where the RBAR has none.
float year_eps(float n, float r) { return r == kMissing ? kMissing : expressed_signal(n, r); }

// The RBAR table file: its header and one record per year.
void write_table(int unit, const Mat<float>& rbar_stats, int years, int first_year) {
  runtime::write_record(unit, kTableHeader);
  for (int j = 1; j <= years; ++j) {
    const int nc = depth_of(rbar_stats, j);
    const float n = static_cast<float>(nc);
    const float r1 = rbar_stats(j, 2);
    const float r2 = rbar_stats(j, 4);
    runtime::write(unit, "(i5,i7,6f8.3)", first_year + j - 1, nc, r1, year_eps(n, r1),
                   rbar_stats(j, 3), r2, year_eps(n, r2), rbar_stats(j, 5));
  }
}

// A window's number of positive correlations and the sums of them and of their squares.
struct WindowSums {
  int count = 0;
  double sum = 0.0;
  double sum2 = 0.0;
};

// Integers of twice the width of the pair sums, for the few products of two sums.
__extension__ typedef __int128 Wide;

// The element loops of the window correlations, each element on its own so that the loops run
// on vector units; built for the wider vector units too where the processor has them, with the
// same operations in the same order on each element, so that every result is the same bit for
// bit. (Not under ThreadSanitizer, whose instrumented code cannot run where the choice between
// the builds is made, before the program starts.)
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__) && \
    !defined(__SANITIZE_THREAD__)
#define DENDRO_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define DENDRO_VECTOR_CLONES
#endif

// out[j] = in[j] + (enter_a enter_b[j] - leave_a leave_b[j]), j = 0 .. n - 1, in integers: the
// sums of n pairs carried to the window one year on, exactly.
DENDRO_VECTOR_CLONES
void slide_pair_sums(std::int64_t* __restrict out, const std::int64_t* __restrict in,
                     const std::int32_t* __restrict enter_b, const std::int32_t* __restrict leave_b,
                     std::int32_t enter_a, std::int32_t leave_a, int n) {
  for (int j = 0; j < n; ++j) {
    out[j] = in[j] + (static_cast<std::int64_t>(enter_a) * enter_b[j] -
                      static_cast<std::int64_t>(leave_a) * leave_b[j]);
  }
}

// The bits that make a correlation NaN: one whose sign the rounded arithmetic of
// row_correlations cannot tell.
constexpr std::uint32_t kUnsureBits = 0x7FC00000u;
// A bound on the rounding error of row_correlations' covariance, relative to the sizes of the
// two terms it subtracts: four roundings of at most 2^-53 each, with room to spare.
constexpr double kRoundingSlack = 0x1p-50;

// The double nearest to v, as static_cast<double>(v) gives it, made of its two halves (each
// converted exactly, and one rounding in their sum) so that vector units without a 64-bit
// conversion can do it.
inline double nearest_double(std::int64_t v) {
  const std::int32_t high = static_cast<std::int32_t>(v >> 32);
  const std::int32_t low = static_cast<std::int32_t>(static_cast<std::uint32_t>(v) ^ 0x80000000u);
  const double low_value = static_cast<double>(low) + 2147483648.0;
  return static_cast<double>(high) * 4294967296.0 + low_value;
}

// r[j] = ((pair[j] - sum_a mean_b[j]) root_a) root_b[j] in single precision, j = 0 .. n - 1: the
// correlations of one series with n others from their exact pair sums, the series' sum and the
// others' means, and the inverse roots of the sums of squared deviations. Where the covariance
// is so close to 0 against its two terms that rounding could have given it its sign (an exact
// 0 among them), r[j] is NaN, for exact_correlation to decide.
DENDRO_VECTOR_CLONES
void row_correlations(float* __restrict r, const std::int64_t* __restrict pair,
                      const double* __restrict mean_b, const double* __restrict root_b,
                      double sum_a, double root_a, int n) {
  for (int j = 0; j < n; ++j) {
    const double p = nearest_double(pair[j]);
    const double t = sum_a * mean_b[j];
    const double covariance = p - t;
    const double bound = kRoundingSlack * (std::fabs(p) + std::fabs(t));
    const float value = static_cast<float>(covariance * root_a * root_b[j]);
    // Whether |covariance| <= bound, from the bits of the two (which order numbers of one sign
    // as their values), and then r made a NaN by its bits, all in integer arithmetic so that the
    // loop runs on the vector units too.
    const std::int64_t margin =
        std::bit_cast<std::int64_t>(bound) - std::bit_cast<std::int64_t>(std::fabs(covariance));
    const std::uint32_t unsure = ~static_cast<std::uint32_t>(margin >> 63);  // all ones or 0
    r[j] = std::bit_cast<float>(std::bit_cast<std::uint32_t>(value) | (unsure & kUnsureBits));
  }
}

// The correlation of a pair from its exact sums over a window of w years, the covariance
// worked out in wide integers: exactly 0 where the pair does not covary.
float exact_correlation(std::int64_t pair, std::int64_t sum_a, std::int64_t sum_b, int w,
                        double root_a, double root_b) {
  const Wide covariance = static_cast<Wide>(w) * pair - static_cast<Wide>(sum_a) * sum_b;
  const double scaled = static_cast<double>(covariance) / static_cast<double>(w);
  return static_cast<float>(scaled * root_a * root_b);
}

// The series of a data set as whole numbers for the window sums. Each series' values, less the
// series' mean, are scaled by a power of two and rounded to integers of at most `bits` bits;
// the scale is chosen per series from its largest deviation from its mean, so that that
// deviation keeps at least as many significant bits as single precision gives it (smaller
// deviations keep their bits down to the same absolute step), and the width from the window,
// so that the sums of squares and products over a window fit 64-bit integers. A correlation does
// not change with a series' scale; values that are whole numbers to begin with (up to a deviation
// of 2^(bits - 1)) become whole numbers shifted by one integer, so their covariances are exact. A
// series with a value that is not finite is all 0 (no variation: its pairs have no correlation).
struct ScaledSeries {
  ScaledSeries(const Mat<float>& series_indices, const Mat<int>& series_table, int nser, int window)
      : nser(nser),
        data_first_year(series_table(nser + 1, 1)),
        first(static_cast<size_t>(nser) + 1),
        last(static_cast<size_t>(nser) + 1),
        offset(static_cast<size_t>(nser) + 1, 0) {
    int window_bits = 0;
    while (window_bits < 31 && (1LL << window_bits) <= std::max(window, 1)) ++window_bits;
    const int bits = std::min(30, (62 - window_bits) / 2);
    for (int i = 1; i <= nser; ++i) {
      const size_t u = static_cast<size_t>(i);
      first[u] = series_table(i, 1);
      last[u] = series_table(i, 2);
      offset[u] = values.size();
      const int from = row_of(first[u]);
      const int to = row_of(last[u]);
      if (to < from) continue;
      double total = 0.0;
      for (int r = from; r <= to; ++r) total += static_cast<double>(series_indices(r, i));
      const double centre = total / static_cast<double>(to - from + 1);
      double spread = 0.0;
      for (int r = from; r <= to; ++r) {
        spread = std::max(spread, std::fabs(static_cast<double>(series_indices(r, i)) - centre));
      }
      if (!std::isfinite(centre) || !std::isfinite(spread) || spread == 0.0) {
        values.resize(values.size() + static_cast<size_t>(to - from + 1), 0);
        continue;
      }
      int exponent = 0;
      std::frexp(spread, &exponent);  // spread < 2^exponent
      const int shift = bits - 1 - exponent;
      const double scaled_centre = std::floor(std::ldexp(centre, shift) + 0.5);
      for (int r = from; r <= to; ++r) {
        const double scaled = std::ldexp(static_cast<double>(series_indices(r, i)), shift);
        values.push_back(static_cast<std::int32_t>(std::floor(scaled - scaled_centre + 0.5)));
      }
    }
    // The series by first year, in series order within a year.
    for (int i = 1; i <= nser; ++i) by_first.push_back(i);
    std::stable_sort(by_first.begin(), by_first.end(), [this](int i, int k) {
      return first[static_cast<size_t>(i)] < first[static_cast<size_t>(k)];
    });
  }

  int row_of(int year) const { return year - data_first_year + 1; }
  // Series u's whole number at calendar row `row` (within its years) and the rows after it.
  const std::int32_t* at(size_t u, int row) const {
    return values.data() + offset[u] + static_cast<size_t>(row - row_of(first[u]));
  }

  int nser;
  int data_first_year;
  std::vector<int> first;  // first and last years
  std::vector<int> last;
  std::vector<size_t> offset;  // where each series' numbers begin in values
  std::vector<std::int32_t> values;
  std::vector<int> by_first;  // the series by first year
};

// The Pearson correlations of the series pairs over windows of `window` years, from the sums of
// each series, of its squares and of each pair's products over the window, in 64-bit integers
// on the series' whole numbers (ScaledSeries). A window that starts one year after the window
// computed before is reached by adding the year that enters and taking out the year that leaves,
// so that a run of windows costs one update per pair and window instead of a pass over the
// window; any other window is summed afresh. Integer sums are exact, so a window's sums, and so
// its correlations and everything made of them, are the same bit for bit whether it was slid to
// or summed afresh, and whatever window came before. A correlation is worked out from the sums
// in double precision, its covariance in wide integers where its sign is in doubt (an exact 0
// is not positive). The pair sums are held only for the series that cover the window, packed
// by their order in it, so that the pairs of a window lie together in memory; a pair whose
// series has just come in is summed over the window.
class WindowCorrelations {
 public:
  WindowCorrelations(const ScaledSeries& series, int window)
      : s_(series),
        window_(window),
        sum_(static_cast<size_t>(series.nser) + 1, 0),
        sum_sq_(static_cast<size_t>(series.nser) + 1, 0),
        place_(static_cast<size_t>(series.nser) + 1, -1) {}

  // The positive correlations of the window from calendar year `start`: every pair i < k (in
  // that order) of series that both cover the whole window, correlated over it; each r > 0
  // goes to corr(1..ncorr) and to the double-precision sums of r and r^2.
  void correlate(int start, Span1<float> corr, int corr_len, int& ncorr, double& sum,
                 double& sum2) {
    advance(start);
    tally(window_r_.data(), window_pairs_, corr.data(), corr_len, ncorr, sum, sum2);
  }

  // The windows from `start` and from start + 1 (reached from the first): of each, the number of
  // positive correlations and the double-precision sums of r and r^2, as correlate gives them
  // from zero, without the list. The sums of the two windows run side by side.
  void correlate_two(int start, WindowSums& first, WindowSums& second) {
    advance(start);
    first_r_.swap(window_r_);
    const size_t first_pairs = window_pairs_;
    advance(start + 1);
    tally_two(first_r_.data(), first_pairs, window_r_.data(), window_pairs_, first, second);
  }

  // The window from `start` alone, as correlate_two gives each of its two.
  WindowSums correlate_one(int start) {
    advance(start);
    WindowSums one;
    WindowSums none;
    tally_two(window_r_.data(), window_pairs_, nullptr, 0, one, none);
    return one;
  }

 private:
  // Moves the sums to the window from `start` and puts the correlations of its pairs, in pair
  // order, into window_r_(0 .. window_pairs_ - 1); a pair without a correlation has 0 there.
  void advance(int start) {
    const int end = start + window_ - 1;
    const int first_row = s_.row_of(start);
    const int last_row = s_.row_of(end);
    // The sums of the window before are carried on only when it is the window one year back.
    const bool slide = computed_ && previous_start_ == start - 1;

    find_covering(start, end, slide);
    for (const int i : covering_) {
      const size_t u = static_cast<size_t>(i);
      const std::int64_t entering = *s_.at(u, last_row);
      if (slide && s_.first[u] < start) {
        const std::int64_t leaving = *s_.at(u, first_row - 1);
        sum_[u] += entering - leaving;
        sum_sq_[u] += entering * entering - leaving * leaving;
      } else {
        const std::int32_t* q = s_.at(u, first_row);
        std::int64_t sum = 0;
        std::int64_t squares = 0;
        for (int t = 0; t < window_; ++t) {
          sum += q[t];
          squares += static_cast<std::int64_t>(q[t]) * q[t];
        }
        sum_[u] = sum;
        sum_sq_[u] = squares;
      }
    }

    // Per covering series: its sum and mean over the window, the inverse of the root of its sum
    // of squared deviations (0 for a series without variation in the window, whose pairs are
    // left out), the numbers that enter and leave, and where its pair sums lie among those of
    // the window before (-1 where they are to be summed afresh).
    const int m = static_cast<int>(covering_.size());
    const size_t ms = static_cast<size_t>(m);
    const double w = static_cast<double>(window_);
    window_sum_.resize(ms);
    sum_double_.resize(ms);
    mean_.resize(ms);
    inverse_root_.resize(ms);
    entering_.resize(ms);
    leaving_.resize(ms);
    carried_from_.resize(ms);
    for (size_t a = 0; a < ms; ++a) {
      const size_t u = static_cast<size_t>(covering_[a]);
      window_sum_[a] = sum_[u];
      sum_double_[a] = static_cast<double>(sum_[u]);
      mean_[a] = sum_double_[a] / w;
      const Wide squares =
          static_cast<Wide>(window_) * sum_sq_[u] - static_cast<Wide>(sum_[u]) * sum_[u];
      inverse_root_[a] = squares > 0 ? 1.0 / std::sqrt(static_cast<double>(squares) / w) : 0.0;
      entering_[a] = *s_.at(u, last_row);
      leaving_[a] = s_.first[u] < start ? *s_.at(u, first_row - 1) : 0;
      // A series that covered the window one year back is among its covering series.
      carried_from_[a] = slide && s_.first[u] < start ? place_[u] : -1;
    }

    next_pairs_.resize(ms * (ms > 0 ? ms - 1 : 0) / 2);
    sum_new_pairs(first_row);

    const int previous_m = static_cast<int>(previous_covering_.size());
    window_pairs_ = ms * (ms > 0 ? ms - 1 : 0) / 2;
    window_r_.resize(window_pairs_);

    // The carried series fall into stretches of consecutive places whose places in the window
    // before are consecutive too: stretch s covers places stretch_from_[s] .. stretch_to_[s] - 1,
    // each b of them from place b + stretch_shift_[s].
    stretch_from_.clear();
    stretch_to_.clear();
    stretch_shift_.clear();
    for (int b = 0; b < m; ++b) {
      const int from_b = carried_from_[static_cast<size_t>(b)];
      if (from_b < 0) continue;
      if (!stretch_to_.empty() && stretch_to_.back() == b && stretch_shift_.back() == from_b - b) {
        ++stretch_to_.back();
      } else {
        stretch_from_.push_back(b);
        stretch_to_.push_back(b + 1);
        stretch_shift_.push_back(from_b - b);
      }
    }
    const size_t stretches = stretch_from_.size();

    for (int a = 0; a + 1 < m; ++a) {
      const size_t ua = static_cast<size_t>(a);
      const int row_length = m - a - 1;
      // row[b - a - 1]: the pair (a, b) of this window.
      std::int64_t* row = next_pairs_.data() + row_offset(a, m);
      const int from_a = carried_from_[ua];
      if (from_a >= 0) {
        // The pairs of two carried series: the year that enters in, the year that leaves out.
        // previous_row[f - from_a - 1]: the pair (from_a, f) of the window before.
        const std::int64_t* previous_row = pairs_.data() + row_offset(from_a, previous_m);
        for (size_t st = 0; st < stretches; ++st) {
          const int to = stretch_to_[st];
          if (to <= a + 1) continue;
          const int from = std::max(stretch_from_[st], a + 1);
          slide_pair_sums(row + (from - a - 1),
                          previous_row + (from + stretch_shift_[st] - from_a - 1),
                          entering_.data() + from, leaving_.data() + from, entering_[ua],
                          leaving_[ua], to - from);
        }
      }
      float* r_row = window_r_.data() + row_offset(a, m);
      const double root_a = inverse_root_[ua];
      if (root_a == 0.0) {
        std::fill(r_row, r_row + row_length, 0.0f);
        continue;
      }
      // The row's correlations; a pair with a series without variation (inverse root 0) has
      // none: its r comes out as 0 or -0, not above 0, so it is not kept.
      row_correlations(r_row, row, mean_.data() + a + 1, inverse_root_.data() + a + 1,
                       sum_double_[ua], root_a, row_length);
      for (int j = 0; j < row_length; ++j) {
        if (!std::isnan(r_row[j])) continue;
        const size_t b = ua + 1 + static_cast<size_t>(j);
        r_row[j] = exact_correlation(row[j], window_sum_[ua], window_sum_[b], window_, root_a,
                                     inverse_root_[b]);
      }
    }

    for (int i : previous_covering_) place_[static_cast<size_t>(i)] = -1;
    for (int a = 0; a < m; ++a) place_[static_cast<size_t>(covering_[static_cast<size_t>(a)])] = a;
    previous_covering_.swap(covering_);
    pairs_.swap(next_pairs_);
    computed_ = true;
    previous_start_ = start;
  }

  // The positive values among r[0 .. pairs - 1] in order: kept[0 .. ncorr - 1], their number added
  // to ncorr and their sum and sum of squares to sum and sum2 in double precision, one after the
  // other. More positive values than corr_len end the program.
  static void tally(const float* r, size_t pairs, float* kept, int corr_len, int& ncorr,
                    double& sum, double& sum2) {
    // The counts and sums stay in locals while the pairs run (the caller's may alias kept).
    int count = ncorr;
    double total = sum;
    double total2 = sum2;
    if (static_cast<long long>(count) + static_cast<long long>(pairs) > corr_len) {
      for (size_t j = 0; j < pairs; ++j) {
        if (r[j] > 0.0f && count >= corr_len) {
          runtime::stop(" *** fellstrand: too many correlations for the running RBAR list ***", 1);
        }
        if (r[j] > 0.0f) {
          const double taken = static_cast<double>(r[j]);
          kept[count++] = r[j];  // corr(count)
          total += taken;
          total2 += taken * taken;
        }
      }
    } else {
      for (size_t j = 0; j < pairs; ++j) {
        // Without a branch on the sign: a correlation that is not kept is written past the
        // list's end (and overwritten by the next) and adds exactly 0 to the sums.
        const float value = r[j];
        const bool positive = value > 0.0f;
        const double taken = positive ? static_cast<double>(value) : 0.0;
        kept[count] = value;  // corr(count + 1)
        count += positive ? 1 : 0;
        total += taken;
        total2 += taken * taken;
      }
    }
    ncorr = count;
    sum = total;
    sum2 = total2;
  }

  // tally of two windows from zero, without the lists: each window's sums are taken in its own
  // order, and the two run side by side, so that the processor adds to both at once.
  static void tally_two(const float* r1, size_t pairs1, const float* r2, size_t pairs2,
                        WindowSums& first, WindowSums& second) {
    int count1 = 0;
    int count2 = 0;
    double total1 = 0.0;
    double total2 = 0.0;
    double squares1 = 0.0;
    double squares2 = 0.0;
    const size_t both = std::min(pairs1, pairs2);
    for (size_t j = 0; j < both; ++j) {
      // r where it is above 0, else 0 (a maximum, without a branch).
      const float kept1 = std::max(0.0f, r1[j]);
      const float kept2 = std::max(0.0f, r2[j]);
      const double taken1 = static_cast<double>(kept1);
      const double taken2 = static_cast<double>(kept2);
      count1 += kept1 > 0.0f ? 1 : 0;
      count2 += kept2 > 0.0f ? 1 : 0;
      total1 += taken1;
      total2 += taken2;
      squares1 += taken1 * taken1;
      squares2 += taken2 * taken2;
    }
    for (size_t j = both; j < pairs1; ++j) {
      const double taken = r1[j] > 0.0f ? static_cast<double>(r1[j]) : 0.0;
      count1 += r1[j] > 0.0f ? 1 : 0;
      total1 += taken;
      squares1 += taken * taken;
    }
    for (size_t j = both; j < pairs2; ++j) {
      const double taken = r2[j] > 0.0f ? static_cast<double>(r2[j]) : 0.0;
      count2 += r2[j] > 0.0f ? 1 : 0;
      total2 += taken;
      squares2 += taken * taken;
    }
    first = {count1, total1, squares1};
    second = {count2, total2, squares2};
  }

  // covering_: the series that cover the years start .. end, in series order. A window one
  // year on from the one before is covered by the series of that window that reach its end and
  // by the series that start with it and reach its end.
  void find_covering(int start, int end, bool slide) {
    covering_.clear();
    const std::vector<int>& first = s_.first;
    const std::vector<int>& last = s_.last;
    if (!slide) {
      for (int i = 1; i <= s_.nser; ++i) {
        const size_t u = static_cast<size_t>(i);
        if (first[u] <= start && last[u] >= end) covering_.push_back(i);
      }
      return;
    }
    auto from = std::lower_bound(
        s_.by_first.begin(), s_.by_first.end(), start,
        [&first](int i, int year) { return first[static_cast<size_t>(i)] < year; });
    auto next = previous_covering_.begin();
    auto take_next = [&]() {
      while (next != previous_covering_.end() && last[static_cast<size_t>(*next)] < end) ++next;
    };
    auto take_from = [&]() {
      while (from != s_.by_first.end() && first[static_cast<size_t>(*from)] == start &&
             last[static_cast<size_t>(*from)] < end) {
        ++from;
      }
    };
    take_next();
    take_from();
    for (;;) {
      const bool more_next = next != previous_covering_.end();
      const bool more_from =
          from != s_.by_first.end() && first[static_cast<size_t>(*from)] == start;
      if (!more_next && !more_from) break;
      if (more_next && (!more_from || *next < *from)) {
        covering_.push_back(*next++);
        take_next();
      } else {
        covering_.push_back(*from++);
        take_from();
      }
    }
  }

  // Where the pairs (a, b), b > a, of `m` covering series begin in the packed pair sums:
  // (0,1), (0,2), ..., (1,2), ...
  static size_t row_offset(int a, int m) {
    const size_t ua = static_cast<size_t>(a);
    return ua * static_cast<size_t>(m) - ua * (ua + 1) / 2;
  }

  // The pair sums of the window's pairs with a series that has just come in, summed over the
  // window from first_row: the pairs of each such series with every carried series and with the
  // series after it that came in too. A few pairs are summed side by side.
  void sum_new_pairs(int first_row) {
    const int m = static_cast<int>(covering_.size());
    for (int n = 0; n < m; ++n) {
      if (carried_from_[static_cast<size_t>(n)] >= 0) continue;
      const std::int32_t* x =
          s_.at(static_cast<size_t>(covering_[static_cast<size_t>(n)]), first_row);
      partners_.clear();
      for (int o = 0; o < m; ++o) {
        if (o == n || (o < n && carried_from_[static_cast<size_t>(o)] < 0)) continue;
        partners_.push_back(o);
      }
      constexpr size_t kSideBySide = 4;
      size_t p = 0;
      for (; p + kSideBySide <= partners_.size(); p += kSideBySide) {
        const std::int32_t* y[kSideBySide];
        std::int64_t s[kSideBySide] = {0, 0, 0, 0};
        for (size_t j = 0; j < kSideBySide; ++j) {
          y[j] = s_.at(static_cast<size_t>(covering_[static_cast<size_t>(partners_[p + j])]),
                       first_row);
        }
        for (int t = 0; t < window_; ++t) {
          const std::int64_t v = x[t];
          for (size_t j = 0; j < kSideBySide; ++j) s[j] += v * y[j][t];
        }
        for (size_t j = 0; j < kSideBySide; ++j) pair_sum(n, partners_[p + j], m) = s[j];
      }
      for (; p < partners_.size(); ++p) {
        const std::int32_t* y =
            s_.at(static_cast<size_t>(covering_[static_cast<size_t>(partners_[p])]), first_row);
        std::int64_t s = 0;
        for (int t = 0; t < window_; ++t) s += static_cast<std::int64_t>(x[t]) * y[t];
        pair_sum(n, partners_[p], m) = s;
      }
    }
  }
  std::int64_t& pair_sum(int a, int b, int m) {
    if (a > b) std::swap(a, b);
    return next_pairs_[row_offset(a, m) + static_cast<size_t>(b - a - 1)];
  }

  const ScaledSeries& s_;
  int window_;
  // Per series: its sum and sum of squares over the window computed last.
  std::vector<std::int64_t> sum_;
  std::vector<std::int64_t> sum_sq_;
  bool computed_ = false;
  int previous_start_ = 0;
  // The covering series of the window computed last, each series' place among them (-1 where
  // it is not), and their pair sums, packed.
  std::vector<int> previous_covering_;
  std::vector<int> place_;
  std::vector<std::int64_t> pairs_;
  // Per window: the covering series and, by place, their sums (as integers and in double
  // precision), means, inverse roots and the numbers that enter and leave; the new pair sums.
  std::vector<int> covering_;
  std::vector<std::int64_t> window_sum_;
  std::vector<double> sum_double_;
  std::vector<double> mean_;
  std::vector<double> inverse_root_;
  std::vector<std::int32_t> entering_;
  std::vector<std::int32_t> leaving_;
  std::vector<int> carried_from_;  // place in the window before, or -1
  std::vector<std::int64_t> next_pairs_;
  std::vector<int> stretch_from_;
  std::vector<int> stretch_to_;
  std::vector<int> stretch_shift_;
  // The correlations of the window's pairs, in pair order, and of the window before when two
  // are computed together.
  std::vector<float> window_r_;
  std::vector<float> first_r_;
  size_t window_pairs_ = 0;
  std::vector<int> partners_;
};

// rbar, sdev and serr of a window from its number of positive correlations and their sums
// (kNoRbar for all three with fewer than three).
void rbar_of(const WindowSums& sums, float& rbar, float& sdev, float& serr) {
  if (sums.count < kLeastCorrelations) {
    rbar = sdev = serr = kNoRbar;
    return;
  }
  const double count = static_cast<double>(sums.count);
  rbar = static_cast<float>(sums.sum / count);
  const double rounded = static_cast<double>(rbar);
  // Equal correlations can leave a rounding residue below zero; their spread is 0.
  const double variance = std::max(0.0, (sums.sum2 - count * rounded * rounded) / (count - 1.0));
  const double deviation = std::sqrt(variance);
  sdev = static_cast<float>(deviation);
  serr = static_cast<float>(deviation / std::sqrt(count));
}

// rbar, sdev and serr of the window from calendar year `start`, its positive correlations in
// corr(1..ncorr).
void window_rbar(WindowCorrelations& correlations, int start, Span1<float> corr, int corr_len,
                 int& ncorr, float& rbar, float& sdev, float& serr) {
  WindowSums sums;
  correlations.correlate(start, corr, corr_len, sums.count, sums.sum, sums.sum2);
  ncorr = sums.count;
  rbar_of(sums, rbar, sdev, serr);
}

}  // namespace

void rrbar(const Mat<float>& series_indices, Span1<float> corr, const Mat<int>& series_table,
           int nser, int first_year, int /*last_year*/, int& ncorr, float& rbar, float& sdev,
           float& serr, int window, int /*mxy*/, int /*maxnum*/, int corr_len) {
  const ScaledSeries series(series_indices, series_table, nser, window);
  WindowCorrelations correlations(series, window);
  window_rbar(correlations, first_year, corr, corr_len, ncorr, rbar, sdev, serr);
}

void runbar(const Mat<float>& series_indices, Mat<float>& rbar_results,
            const Mat<int>& series_table, int nser, Mat<float>& rbar_table, Mat<float>& rbar_stats,
            int& segments, int& window, int& overlap, int /*mxy*/, int /*maxnum*/, int unit,
            int quiet) {
  const int first_year = series_table(nser + 1, 1);
  const int last_year = series_table(nser + 1, 2);
  const int years = last_year - first_year + 1;
  segments = 0;
  if (window % 2 == 0) {
    overlap = window;
    window = window + 1;
  }
  if (quiet == 0) {
    runtime::console::line();
    runtime::write(runtime::kConsoleOut, "(1x,'Running RBAR window length: ',t37,i5)", window);
    runtime::write(runtime::kConsoleOut, "(1x,'Running RBAR window overlap: ',t37,i5)", overlap);
  }

  // Windows every `step` years; each accepted window's rbar goes to the row of its centre year.
  const int step = window - overlap;
  Vec1<int> accepted(std::max(years, 1), 0);
  if (step >= 1 && window >= 1 && years >= 1) {
    const ScaledSeries series(series_indices, series_table, nser, window);
    // Records the window from `start` when it has an rbar.
    auto record = [&](int start, const WindowSums& sums) {
      const int end = start + window - 1;
      const int centre = start + window / 2;
      float rbar = 0.0f;
      float sdev = 0.0f;
      float serr = 0.0f;
      rbar_of(sums, rbar, sdev, serr);
      if (rbar == kNoRbar) return;
      const int k = ++segments;
      rbar_table(k, 1) = static_cast<float>(centre);
      rbar_table(k, 2) = static_cast<float>(sums.count);
      rbar_table(k, 3) = rbar;
      rbar_table(k, 4) = sdev;
      rbar_table(k, 5) = serr;
      // The window's EPS at its mean sample depth, and that depth.
      float depth_sum = 0.0f;
      for (int j = start - first_year + 1; j <= end - first_year + 1; ++j) {
        depth_sum += rbar_stats(j, 1);
      }
      const float mean_depth = depth_sum / static_cast<float>(window);
      rbar_table(k, 6) = expressed_signal(mean_depth, rbar);
      rbar_table(k, 7) = mean_depth;
      const int row = centre - first_year + 1;
      rbar_stats(row, 2) = rbar;
      accepted(row) = 1;
    };
    // The windows that fit the data set start at first_year + i step, i = 0 .. fitting - 1.
    int fitting = 0;
    while (first_year + fitting * step + window - 1 <= last_year) ++fitting;
    // The windows in stretches of consecutive ones, a stretch to a thread: within a stretch
    // each window is reached from the one before. The sums are exact, so the windows' numbers
    // do not depend on where the stretches begin.
    const int stretches = std::min(fitting, thread_count() == 1 ? 1 : 2 * thread_count());
    const int per_stretch = stretches > 0 ? (fitting + stretches - 1) / stretches : 0;
    std::vector<WindowSums> sums(static_cast<size_t>(fitting));
    auto stretch_range = [&](int c, int& from, int& to) {
      from = (c - 1) * per_stretch;
      to = std::min(fitting, from + per_stretch);
    };
    auto compute = [&](int c, int /*slot*/) {
      int from = 0;
      int to = 0;
      stretch_range(c, from, to);
      WindowCorrelations correlations(series, window);
      for (int i = from; i < to;) {
        const int start = first_year + i * step;
        const size_t u = static_cast<size_t>(i);
        if (step == 1 && i + 1 < to) {
          // Two windows one year apart, computed together.
          correlations.correlate_two(start, sums[u], sums[u + 1]);
          i += 2;
        } else {
          sums[u] = correlations.correlate_one(start);
          ++i;
        }
      }
    };
    auto record_stretch = [&](int c) {
      int from = 0;
      int to = 0;
      stretch_range(c, from, to);
      for (int i = from; i < to; ++i) record(first_year + i * step, sums[static_cast<size_t>(i)]);
    };
    for_each_item(stretches, compute, record_stretch);
  }
  if (quiet == 0) {
    runtime::write(runtime::kConsoleOut, "(1x,'Running RBAR segments calculated: ',t37,i5)",
                   segments);
  }
  if (years < 1) return;

  // RBAR1 for every year: held flat before the first and after the last accepted centre, and
  // across the centre of a dropped window (or a year between centres) the straight line between
  // the neighbouring accepted centres, so that every year keeps the value of the window centred
  // on it where there is one.
  int previous = 0;
  for (int j = 1; j <= years; ++j) {
    if (accepted(j) == 0) continue;
    if (previous == 0) {
      for (int row = 1; row < j; ++row) rbar_stats(row, 2) = rbar_stats(j, 2);
    } else {
      const float from = rbar_stats(previous, 2);
      const float to = rbar_stats(j, 2);
      for (int row = previous + 1; row < j; ++row) {
        const float f = static_cast<float>(row - previous) / static_cast<float>(j - previous);
        rbar_stats(row, 2) = from + (to - from) * f;
      }
    }
    previous = j;
  }
  if (previous == 0) {
    // No window has an rbar: RBAR, NEFF and EPS have no value, and no year is stabilised.
    for (int j = 1; j <= years; ++j) {
      for (int c = 2; c <= 5; ++c) rbar_stats(j, c) = kMissing;
      rbar_results(j, 2) = rbar_results(j, 1);
      rbar_results(j, 3) = rbar_results(j, 1);
    }
    write_table(unit, rbar_stats, years, first_year);
    return;
  }
  {
    for (int row = previous + 1; row <= years; ++row) rbar_stats(row, 2) = rbar_stats(previous, 2);
  }

  // RBAR2: the mean of RBAR1 over each stretch of years with one sample depth.
  int stretch_start = 1;
  for (int j = 2; j <= years + 1; ++j) {
    if (j <= years && depth_of(rbar_stats, j) == depth_of(rbar_stats, j - 1)) continue;
    float sum = 0.0f;
    for (int row = stretch_start; row < j; ++row) sum += rbar_stats(row, 2);
    const float mean = sum / static_cast<float>(j - stretch_start);
    for (int row = stretch_start; row < j; ++row) rbar_stats(row, 4) = mean;
    stretch_start = j;
  }

  // Effective numbers of series and the chronology scaled by sqrt(r NEFF) about its mean.
  float mean = 0.0f;
  float sd = 0.0f;
  mnsd(rbar_results.col(1), years, mean, sd);
  for (int j = 1; j <= years; ++j) {
    const float n = rbar_stats(j, 1);
    const float r1 = rbar_stats(j, 2);
    const float r2 = rbar_stats(j, 4);
    const float neff1 = effective_number(n, r1);
    const float neff2 = effective_number(n, r2);
    rbar_stats(j, 3) = neff1;
    rbar_stats(j, 5) = neff2;
    const float x = rbar_results(j, 1);
    rbar_results(j, 2) = mean + (x - mean) * std::sqrt(r1 * neff1);
    rbar_results(j, 3) = mean + (x - mean) * std::sqrt(r2 * neff2);
  }
  write_table(unit, rbar_stats, years, first_year);
}

std::vector<std::string> no_window_lines(int years, int window) {
  const std::string reason =
      years < window ? "the data set's " + std::to_string(years) +
                           " years are fewer than the window's " + std::to_string(window) + "."
                     : "no window of " + std::to_string(window) +
                           " years has three positive correlations between series that cover it.";
  return {" No running RBAR window was accepted: " + reason,
          " RBAR and EPS are not computed (no value in the RBAR file) and the chronology is not "
          "variance stabilized."};
}

std::string running_rbar_step(RbarPass pass, const Mat<float>& series_indices,
                              Mat<float>& rbar_results, const Mat<int>& series_table, int nser,
                              Mat<float>& rbar_table, Mat<float>& rbar_stats, int rbar_window,
                              int curve_option, int retry_count, std::string_view file_prefix,
                              int& segments) {
  segments = 0;
  if (rbar_window == 0) return "";
  const bool standard = pass == RbarPass::standard;
  const bool raw = standard && curve_option == 0;
  if (!standard || retry_count == 0) {
    runtime::console::line();
    if (!standard) {
      runtime::console::line(" Perform signal free indices running rbar calculations");
    } else if (raw) {
      runtime::console::line(" Perform raw data indices running rbar calculations");
    } else {
      runtime::console::line(" Perform standard indices running rbar calculations");
    }
  }

  const std::string_view suffix =
      !standard ? "_Ssf_RBAR.txt" : (raw ? "_Raw_RBAR.txt" : "_Std_RBAR.txt");
  const std::string name = runtime::file_name(file_prefix, suffix);
  runtime::create_file(kRbarTableUnit, name);
  int window = rbar_window;
  int overlap = rbar_window - 1;
  runbar(series_indices, rbar_results, series_table, nser, rbar_table, rbar_stats, segments, window,
         overlap, mxy, MAXNUM, kRbarTableUnit, retry_count);
  runtime::close_unit(kRbarTableUnit, runtime::CloseStatus::keep);

  if (standard && retry_count != 0) return name;
  const int first_year = series_table(nser + 1, 1);
  const int years = series_table(nser + 1, 2) - first_year + 1;
  if (segments == 0) {
    // Nothing to draw: every year's RBAR and EPS lack a value.
    for (const std::string& text : no_window_lines(years, window)) runtime::console::line(text);
    return name;
  }
  const std::string window_text =
      runtime::write_text(rbar_window >= 100 ? "(i3)" : "(i2)", rbar_window);

  Vec1<float> reference(years, kNoReference);
  std::string_view title = !standard ? "Signal Free Indices Running Correlations"
                           : raw     ? "Raw Data Indices Running Average Correlations"
                                     : "Standard Indices Running Average Correlations";
  sfgraphics::plot1(rbar_stats.col(2).sub(1, years), rbar_stats.col(4).sub(1, years), years,
                    first_year, "Years", "RBAR", title, reference,
                    "Running RBAR (" + window_text + " Yrs)",
                    standard ? " Constant Sample RBAR" : "Constant Sample RBAR", 0);

  Vec1<float> eps1(years);
  Vec1<float> eps2(years);
  for (int j = 1; j <= years; ++j) {
    const float n = static_cast<float>(depth_of(rbar_stats, j));
    eps1(j) = expressed_signal(n, rbar_stats(j, 2));
    eps2(j) = expressed_signal(n, rbar_stats(j, 4));
  }
  reference.fill(kEpsThreshold);
  sfgraphics::plot1(eps1, eps2, years, first_year, "Years", "EPS", title, reference,
                    " Running EPS (" + window_text + " Yrs)", "  Constant Sample EPS", 2);
  return name;
}

}  // namespace sigfree
