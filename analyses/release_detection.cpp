/*
 * Detects growth releases in two stages whose arrays line up by position. nowacki may smooth the
 * series in place, then fills running_mean and running_se with one entry per window start and
 * growth_change with one entry per pair of a window and the window after it that shares none of
 * its values. When plotting is on, it passes these arrays, and the following windows' entries as
 * slices offset by window, to the release plot. findrl takes arrays of the same layout, where
 * element i of b, sb, a, sa and g all refer to the same window start.
 */
#include "analyses/release_detection.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "graphics/release_plot.hpp"
#include "runtime/format.hpp"
#include "toolkit/blocks.hpp"

namespace analyses {

using runtime::Span1;

void nowacki(Span1<float> series, std::string_view name, int& first_year, int& n, int window,
             int change_threshold, int se_threshold, std::string_view prefilter_answer,
             Span1<float> running_mean, Span1<float> running_se, Span1<float> growth_change,
             int dimension, int& plot_flag) {
  const int release_mode = toolkit::icom(20);

  // Three-point binomial filter: the n - 2 inner values, the first of them standing one year on.
  const char prefilter = runtime::first_char(prefilter_answer);
  // The value centred on element i is stored at i - 1, so after the copy-back element 1 is the old
  // second year; with n = 5 the centres 2 to 4 give three values.
  if (prefilter == 'y' || prefilter == 'Y') {
    for (int i = 2; i <= n - 1; ++i) {
      running_mean(i - 1) = 0.25f * series(i - 1) + 0.5f * series(i) + 0.25f * series(i + 1);
    }
    first_year += 1;
    // The clamp keeps n from going negative for a series of one value or none.
    n = std::max(n - 2, 0);
    for (int i = 1; i <= n; ++i) series(i) = running_mean(i);
  }

  // Running means with their standard errors.
  const int mean_count = window >= 1 ? std::max(n - window + 1, 0) : 0;
  for (int i = 1; i <= mean_count; ++i) {
    float sum = 0.0f;
    for (int j = i; j <= i + window - 1; ++j) sum += series(j);
    const float mean = sum / static_cast<float>(window);
    float squares = 0.0f;
    for (int j = i; j <= i + window - 1; ++j) squares += (series(j) - mean) * (series(j) - mean);
    // A window of one value has no spread to measure.
    const float sd = window > 1 ? std::sqrt(squares / static_cast<float>(window - 1)) : 0.0f;
    running_mean(i) = mean;
    running_se(i) = sd / std::sqrt(static_cast<float>(window));
  }

  // Growth changes between each window and the one that follows it.
  const int change_count = window >= 1 ? n - 2 * window + 1 : 0;
  for (int i = 1; i <= change_count; ++i) {
    const float before = running_mean(i);
    growth_change(i) = before != 0.0f ? (running_mean(i + window) - before) / before : 0.0f;
  }

  if (plot_flag <= 0) return;

  // The following windows' means and errors are the running ones from element window + 1 on.
  const int shown = std::max(change_count, 0);
  const Span1<const float> next_mean =
      shown > 0 ? Span1<const float>(running_mean.sub(window + 1, shown)) : Span1<const float>();
  const Span1<const float> next_se =
      shown > 0 ? Span1<const float>(running_se.sub(window + 1, shown)) : Span1<const float>();
  runtime::Text<30> title1(" running mean growth series");
  graphics::crnplt11(series.sub(1, n), running_mean.sub(1, shown), running_se.sub(1, shown),
                     next_mean, next_se, growth_change.sub(1, shown), first_year, n, change_count,
                     window, change_threshold, se_threshold, name, title1.view(),
                     " % growth change (blue) and raw data (red)", "years", "running growth",
                     "years", "relative growth", plot_flag, dimension, release_mode,
                     prefilter_answer);
}

void findrl(Span1<const float> b, Span1<const float> sb, Span1<const float> a,
            Span1<const float> sa, Span1<const float> g, int change_count, int first_year,
            int window, int change_threshold, int se_threshold, int release_mode,
            std::vector<runtime::Text<4>>& release_list, int& release_count, int /*dimension*/) {
  release_list.clear();
  release_count = 0;
  // Candidates run from element 3 to change_count - 2, so fewer than 5 changes give none.
  if (change_count - 2 < 3) return;
  if (release_mode != 2 && release_mode != 3) return;

  const float threshold = static_cast<float>(change_threshold) / 100.0f;
  const float k = static_cast<float>(se_threshold);
  bool have_release = false;
  int last_release = 0;
  for (int i = 3; i <= change_count - 2; ++i) {
    if (release_mode == 3 && !(a(i) - k * sa(i) > b(i) + k * sb(i))) continue;
    const bool peak =
        g(i) > threshold && g(i - 1) > g(i - 2) && g(i) > g(i - 1) && g(i) >= g(i + 1);
    if (!peak) continue;
    const int year = first_year + i - 1;
    // Spacing counts from the last accepted release, not the last candidate: with window 10 and a
    // release in 1850, candidates in 1855 and 1860 are skipped and one in 1861 is taken.
    if (have_release && year - last_release <= window) continue;
    have_release = true;
    last_release = year;
    release_list.emplace_back(runtime::write_text("(i4)", year));
    ++release_count;
  }
}

}  // namespace analyses
