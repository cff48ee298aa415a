#include "sigfree/window_correlations.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "runtime/array.hpp"
#include "runtime/stop.hpp"

namespace sigfree {

using runtime::Mat;
using runtime::Span1;

namespace {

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

// The positive values among r[0 .. pairs - 1] in order: kept[0 .. ncorr - 1], their number added
// to ncorr and their sum and sum of squares to sum and sum2 in double precision, one after the
// other. More positive values than corr_len end the program.
void tally(const float* r, size_t pairs, float* kept, int corr_len, int& ncorr, double& sum,
           double& sum2) {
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
void tally_two(const float* r1, size_t pairs1, const float* r2, size_t pairs2, WindowSums& first,
               WindowSums& second) {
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

// Where the pairs (a, b), b > a, of `m` covering series begin in the packed pair sums:
// (0,1), (0,2), ..., (1,2), ...
size_t row_offset(int a, int m) {
  const size_t ua = static_cast<size_t>(a);
  return ua * static_cast<size_t>(m) - ua * (ua + 1) / 2;
}

}  // namespace

ScaledSeries::ScaledSeries(const Mat<float>& series_indices, const Mat<int>& series_table, int nser,
                           int window)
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

// The pair sums are held only for the series that cover the window, packed by their order in it,
// so that the pairs of a window lie together in memory; a window one year on carries the sums of
// the series that covered the window before and sums afresh only the pairs of a series that has
// just come in.
WindowCorrelations::WindowCorrelations(const ScaledSeries& series, int window)
    : s_(series),
      window_(window),
      sum_(static_cast<size_t>(series.nser) + 1, 0),
      sum_sq_(static_cast<size_t>(series.nser) + 1, 0),
      place_(static_cast<size_t>(series.nser) + 1, -1) {}

void WindowCorrelations::correlate(int start, Span1<float> corr, int corr_len, int& ncorr,
                                   double& sum, double& sum2) {
  advance(start);
  tally(window_r_.data(), window_pairs_, corr.data(), corr_len, ncorr, sum, sum2);
}

void WindowCorrelations::correlate_two(int start, WindowSums& first, WindowSums& second) {
  advance(start);
  first_r_.swap(window_r_);
  const size_t first_pairs = window_pairs_;
  advance(start + 1);
  tally_two(first_r_.data(), first_pairs, window_r_.data(), window_pairs_, first, second);
}

WindowSums WindowCorrelations::correlate_one(int start) {
  advance(start);
  WindowSums one;
  WindowSums none;
  tally_two(window_r_.data(), window_pairs_, nullptr, 0, one, none);
  return one;
}

// Moves the sums to the window from `start` and puts the correlations of its pairs, in pair
// order, into window_r_(0 .. window_pairs_ - 1); a pair without a correlation has 0 there.
void WindowCorrelations::advance(int start) {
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

// covering_: the series that cover the years start .. end, in series order. A window one
// year on from the one before is covered by the series of that window that reach its end and
// by the series that start with it and reach its end.
void WindowCorrelations::find_covering(int start, int end, bool slide) {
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
  auto from =
      std::lower_bound(s_.by_first.begin(), s_.by_first.end(), start,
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
    const bool more_from = from != s_.by_first.end() && first[static_cast<size_t>(*from)] == start;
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

// The pair sums of the window's pairs with a series that has just come in, summed over the
// window from first_row: the pairs of each such series with every carried series and with the
// series after it that came in too. A few pairs are summed side by side.
void WindowCorrelations::sum_new_pairs(int first_row) {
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
        y[j] =
            s_.at(static_cast<size_t>(covering_[static_cast<size_t>(partners_[p + j])]), first_row);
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
std::int64_t& WindowCorrelations::pair_sum(int a, int b, int m) {
  if (a > b) std::swap(a, b);
  return next_pairs_[row_offset(a, m) + static_cast<size_t>(b - a - 1)];
}

}  // namespace sigfree
