// Smoothed power spectrum of one series by the Blackman-Tukey method (autocovariances up to a
// maximum lag, their cosine transform, Hamming smoothing across frequency), and the
// autocovariance and autocorrelation estimator it rests on.
#pragma once

#include "runtime/array.hpp"

namespace toolkit {

// Result codes of `ftfreq`.
namespace spec_code {
constexpr int ok = 0;
constexpr int bad_options = 129;     // n < 4, M < 3, M >= n, arrays too short, or an option
                                     // that is not provided
constexpr int bad_parameters = 130;  // sampling interval not positive
}  // namespace spec_code

// Mean, variance, autocovariances, autocorrelations and partial autocorrelations of x(1..n),
// sums in double precision. acf_opt: 1 mean and variance only; 2 autocovariances only, about
// the mean passed in `avg`; 3 both; 4 autocovariances and autocorrelations about the mean and
// variance passed in; 5 as 4 with the mean and variance computed; 6 as 4 plus partial
// autocorrelations; 7 everything. The variance and the autocovariance of every lag
// k = 1..maxlag have the divisor n; the partial autocorrelations of lags 1..npacf come from the
// Durbin-Levinson recursion, with work(1..npacf) holding its coefficients. Any other code
// computes nothing.
void ftauto(runtime::Span1<const float> x, int n, int maxlag, int npacf, int acf_opt, float& avg,
            float& var, runtime::Span1<float> acov, runtime::Span1<float> acorr,
            runtime::Span1<float> pacorr, runtime::Span1<float> work);

// The Blackman-Tukey spectrum of the univariate series x(1..n), mean removed in place.
// spec_opts(1..6): 0 (one series), n, 0 or 1 (both ask for the spectrum of the one series), the
// maximum lag M (3 <= M < n), 0 (no prewhitening), 0 (mean removal only); other values of
// words 1, 3, 5 and 6 select cross-spectra, prewhitening or trend removal, which this routine
// does not provide, and are refused with 129. spec_params(1) is the sampling interval dt > 0;
// spec_params(2), a prewhitening coefficient, is not read.
// Results: spec_stats(1) the mean and spec_stats(2) the variance (divisor n); acov(1..M) the
// autocovariances with the divisor n - k; freq(j+1) = j / (2 M dt) and density(j+1) the
// Hamming-smoothed estimate (weights 0.23, 0.54, 0.23; 0.54 and 0.46 at the ends) of
// (2 dt / pi) (C0 / 2 + sum_{k=1}^{M-1} Ck cos(pi j k / M) + CM / 2 cos(pi j)), j = 0..M.
// The cross-spectral arrays are never written. ier (spec_code): on 129 or 130 nothing else is
// written.
void ftfreq(runtime::Span1<float> x, runtime::Span1<const int> spec_opts,
            runtime::Span1<const float> spec_params, runtime::Span1<float> spec_stats,
            runtime::Span1<float> acov, runtime::Span1<float> freq, runtime::Span1<float> density,
            runtime::Span1<float> cross_cov, runtime::Span1<float> cross_spec,
            runtime::Span1<float> amp_phase, runtime::Span1<float> gains,
            runtime::Span1<float> coherency, int& ier);

}  // namespace toolkit
