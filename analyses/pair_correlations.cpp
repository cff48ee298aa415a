#include "analyses/pair_correlations.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <utility>

#include "analyses/matrix_view.hpp"
#include "toolkit/blocks.hpp"

namespace analyses {

namespace {

// The last step of `pearsn`: no correlation (0) without two values, for a constant series, or
// when the product of the sums of squares is not above zero.
inline float finish(int n, bool constant, float sxx, float syy, float sxy) {
  if (n < 2 || constant) return 0.0f;
  const float product = sxx * syy;
  if (!(product > 0.0f)) return 0.0f;
  return sxy / std::sqrt(product);
}

// Series side by side in one pass of the overlap correlations, in groups of four held in one
// vector of single-precision values (each lane rounded on its own, as a scalar would be).
constexpr int kLanes = 16;
constexpr int kGroups = kLanes / 4;
typedef float Floats4 __attribute__((vector_size(16)));
typedef int Ints4 __attribute__((vector_size(16)));

}  // namespace

CommonRowsCorrelations::CommonRowsCorrelations(runtime::Span1<const float> values, int ld,
                                               std::vector<int> members, int row0, int len)
    : members_(std::move(members)), len_(len) {
  const std::size_t m = members_.size();
  deviations_.assign(static_cast<std::size_t>(std::max(len, 0)) * m, 0.0f);
  squares_.assign(m, 0.0f);
  constant_.assign(m, 1);
  if (len < 1) return;
  const float count = static_cast<float>(len);
  for (std::size_t k = 0; k < m; ++k) {
    const runtime::Span1<const float> x = column(values, ld, members_[k], row0, len);
    float sum = 0.0f;
    bool constant = true;
    for (int t = 1; t <= len; ++t) {
      sum += x(t);
      constant = constant && x(t) == x(1);
    }
    const float mean = sum / count;
    float squares = 0.0f;
    for (int t = 1; t <= len; ++t) {
      const float d = x(t) - mean;
      deviations_[static_cast<std::size_t>(t - 1) * m + k] = d;
      squares += d * d;
    }
    squares_[k] = squares;
    constant_[k] = constant ? 1 : 0;
  }
}

void CommonRowsCorrelations::row(int a, std::vector<float>& r) const {
  const std::size_t m = members_.size();
  r.resize(m);
  const std::size_t from = static_cast<std::size_t>(a) + 1;
  if (from >= m) return;
  // The products of the deviations summed year by year, each pair on its own in year order.
  std::vector<float> sums(m, 0.0f);
  float* acc = sums.data();
  for (int t = 0; t < len_; ++t) {
    const float* d = deviations_.data() + static_cast<std::size_t>(t) * m;
    const float da = d[a];
    for (std::size_t b = from; b < m; ++b) acc[b] += da * d[b];
  }
  const std::size_t sa = static_cast<std::size_t>(a);
  for (std::size_t b = from; b < m; ++b) {
    r[b] = finish(len_, constant_[sa] != 0 || constant_[b] != 0, squares_[sa], squares_[b], acc[b]);
  }
}

void OverlapCorrelations::compute(runtime::Span1<const float> values, int ld,
                                  runtime::Span1<const int> table, int lt, int nser, int first_year,
                                  int min_overlap) {
  nser_ = nser;
  const std::size_t pairs =
      nser > 1 ? static_cast<std::size_t>(nser) * static_cast<std::size_t>(nser - 1) / 2 : 0;
  // Every entry that is read is written below: the table keeps its room between computations.
  if (r_.size() < pairs) r_.resize(pairs);
  if (nser < 2) return;
  const std::size_t ns = static_cast<std::size_t>(nser);

  // Rows of the store of every series, and the order of the series by first row (then number).
  std::vector<int>& first = first_;
  std::vector<int>& last = last_;
  first.assign(ns + 1, 0);
  last.assign(ns + 1, 0);
  int rows = 0;
  for (int i = 1; i <= nser; ++i) {
    first[static_cast<std::size_t>(i)] = element(table, lt, i, toolkit::col::ify) - first_year + 1;
    last[static_cast<std::size_t>(i)] = element(table, lt, i, toolkit::col::ily) - first_year + 1;
    rows = std::max(rows, last[static_cast<std::size_t>(i)]);
  }
  std::vector<int>& order = order_;
  order.resize(ns);
  std::iota(order.begin(), order.end(), 1);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return first[static_cast<std::size_t>(a)] < first[static_cast<std::size_t>(b)];
  });

  // Per series, from its first row: the running single-precision sums of its values, as pearsn
  // sums them from there, and for every row the next row holding another value (to tell a run of
  // equal values).
  std::vector<std::size_t>& start = start_;
  start.assign(ns + 2, 0);
  for (int i = 1; i <= nser; ++i) {
    const int n =
        std::max(0, last[static_cast<std::size_t>(i)] - first[static_cast<std::size_t>(i)] + 1);
    start[static_cast<std::size_t>(i) + 1] =
        start[static_cast<std::size_t>(i)] + static_cast<std::size_t>(n);
  }
  std::vector<float>& running = running_;
  std::vector<int>& next_change = next_change_;
  running.resize(start[ns + 1]);
  next_change.resize(start[ns + 1]);
  for (int i = 1; i <= nser; ++i) {
    const std::size_t s = start[static_cast<std::size_t>(i)];
    const int f = first[static_cast<std::size_t>(i)];
    const int n = static_cast<int>(start[static_cast<std::size_t>(i) + 1] - s);
    if (n == 0) continue;
    const runtime::Span1<const float> x = column(values, ld, i, f, n);
    float sum = 0.0f;
    for (int t = 1; t <= n; ++t) {
      sum += x(t);
      running[s + static_cast<std::size_t>(t - 1)] = sum;
    }
    int change = f + n;  // past the last row
    for (int t = n; t >= 1; --t) {
      if (t < n && x(t + 1) != x(t)) change = f + t;
      next_change[s + static_cast<std::size_t>(t - 1)] = change;
    }
  }

  // The store by years in panels of kLanes series side by side (in the order above), each panel
  // over the rows its series cover, 0 outside each series.
  const std::size_t chunks = (ns + kLanes - 1) / kLanes;
  std::vector<int>& panel_first = panel_first_;
  std::vector<int>& panel_rows = panel_rows_;
  std::vector<std::size_t>& panel_start = panel_start_;
  panel_first.assign(chunks, 0);
  panel_rows.assign(chunks, 0);
  panel_start.assign(chunks + 1, 0);
  for (std::size_t c = 0; c < chunks; ++c) {
    int lo = rows + 1, hi = 0;
    for (std::size_t k = c * kLanes; k < std::min(ns, (c + 1) * kLanes); ++k) {
      lo = std::min(lo, first[static_cast<std::size_t>(order[k])]);
      hi = std::max(hi, last[static_cast<std::size_t>(order[k])]);
    }
    panel_first[c] = lo;
    panel_rows[c] = std::max(0, hi - lo + 1);
    panel_start[c + 1] = panel_start[c] + static_cast<std::size_t>(panel_rows[c]) * kLanes;
  }
  std::vector<float>& panels = panels_;
  panels.assign(panel_start[chunks], 0.0f);
  for (std::size_t k = 0; k < ns; ++k) {
    const std::size_t c = k / kLanes;
    const int q = order[k];
    float* to = panels.data() + panel_start[c] + k % kLanes;
    for (int t = first[static_cast<std::size_t>(q)]; t <= last[static_cast<std::size_t>(q)]; ++t) {
      to[static_cast<std::size_t>(t - panel_first[c]) * kLanes] = element(values, ld, t, q);
    }
  }

  // Each pair from the series that starts later (or, starting together, comes later in the
  // store): the overlap begins at that series' first row p0 and ends at the earlier last row.
  alignas(16) float sum_y[kLanes], mean_x[kLanes], mean_y[kLanes];
  alignas(16) float sxx[kLanes], syy[kLanes], sxy[kLanes];
  alignas(16) int end[kLanes];
  for (std::size_t kp = 1; kp < ns; ++kp) {
    const int p = order[kp];
    const std::size_t sp = static_cast<std::size_t>(p);
    const int p0 = first[sp];
    const int p1 = last[sp];
    const runtime::Span1<const float> x = column(values, ld, p, 1, ld);
    for (std::size_t c = 0; c * kLanes < kp; ++c) {
      const std::size_t c0 = c * kLanes;
      const int lanes = static_cast<int>(std::min<std::size_t>(kLanes, kp - c0));
      int chunk_end = p0 - 1;
      for (int k = 0; k < kLanes; ++k) {
        end[k] = p0 - 1;
        if (k >= lanes) continue;
        const int q = order[c0 + static_cast<std::size_t>(k)];
        const int e = std::min(p1, last[static_cast<std::size_t>(q)]);
        // A pair too short to count takes no part: its lane sees no row.
        if (e - p0 + 1 > min_overlap) end[k] = e;
        chunk_end = std::max(chunk_end, end[k]);
      }
      if (chunk_end < p0) continue;
      const float* panel =
          panels.data() + panel_start[c] + static_cast<std::size_t>(p0 - panel_first[c]) * kLanes;
      const int span = chunk_end - p0 + 1;

      // First pass: the sums of the partners' values from p0 (0 beyond a partner's last row).
      for (int k = 0; k < kLanes; ++k) sum_y[k] = 0.0f;
      for (int t = 0; t < span; ++t) {
        const float* y = panel + static_cast<std::size_t>(t) * kLanes;
        for (int k = 0; k < kLanes; ++k) sum_y[k] += y[k];
      }
      for (int k = 0; k < kLanes; ++k) {
        const int n = end[k] - p0 + 1;
        const float count = static_cast<float>(n > 0 ? n : 1);
        mean_x[k] = n > 0 ? running[start[sp] + static_cast<std::size_t>(n - 1)] / count : 0.0f;
        mean_y[k] = sum_y[k] / count;
      }

      // Second pass: the sums of squares and products of the deviations over each overlap, four
      // lanes to a vector; a lane past its overlap adds +0.
      Floats4 vxx[kGroups] = {}, vyy[kGroups] = {}, vxy[kGroups] = {};
      Floats4 vmx[kGroups], vmy[kGroups];
      Ints4 vend[kGroups];
      for (int g = 0; g < kGroups; ++g) {
        std::memcpy(&vmx[g], mean_x + 4 * g, sizeof(Floats4));
        std::memcpy(&vmy[g], mean_y + 4 * g, sizeof(Floats4));
        std::memcpy(&vend[g], end + 4 * g, sizeof(Ints4));
      }
      for (int t = 0; t < span; ++t) {
        const float* y = panel + static_cast<std::size_t>(t) * kLanes;
        const float xv = x(p0 + t);
        const Floats4 xt = {xv, xv, xv, xv};
        const int rv = p0 + t;
        const Ints4 row = {rv, rv, rv, rv};
        for (int g = 0; g < kGroups; ++g) {
          Floats4 yv;
          std::memcpy(&yv, y + 4 * g, sizeof(Floats4));
          const Floats4 dx = xt - vmx[g];
          const Floats4 dy = yv - vmy[g];
          const Ints4 in = row <= vend[g];
          vxx[g] += reinterpret_cast<Floats4>(reinterpret_cast<Ints4>(dx * dx) & in);
          vyy[g] += reinterpret_cast<Floats4>(reinterpret_cast<Ints4>(dy * dy) & in);
          vxy[g] += reinterpret_cast<Floats4>(reinterpret_cast<Ints4>(dx * dy) & in);
        }
      }
      for (int g = 0; g < kGroups; ++g) {
        std::memcpy(sxx + 4 * g, &vxx[g], sizeof(Floats4));
        std::memcpy(syy + 4 * g, &vyy[g], sizeof(Floats4));
        std::memcpy(sxy + 4 * g, &vxy[g], sizeof(Floats4));
      }

      for (int k = 0; k < lanes; ++k) {
        const int e = end[k];
        const int n = e - p0 + 1;
        if (n < 1) continue;
        const int q = order[c0 + static_cast<std::size_t>(k)];
        const std::size_t sq = static_cast<std::size_t>(q);
        const bool x_constant = next_change[start[sp]] > e;
        const bool y_constant =
            next_change[start[sq] + static_cast<std::size_t>(p0 - first[sq])] > e;
        r_[index(std::min(p, q), std::max(p, q))] =
            finish(n, x_constant || y_constant, sxx[k], syy[k], sxy[k]);
      }
    }
  }
}

}  // namespace analyses
