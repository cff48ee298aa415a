// The autoregressive phase of a data set, after the standard chronology: the pooled and the
// per-series AR models with the analyses of the prewhitened series; the residual chronology with
// its bootstrap limits and its rewhitening; the endogenous outliers of every series against it;
// and the kal chronology, the residual chronology with the pooled model's persistence put back.
#pragma once

#include "kalder/run_state.hpp"

namespace kalder {

// Runs the phase when the AR method of run.options is above 0 (otherwise it does nothing),
// taking every decision on run.options. Leaves the residual and kal chronologies in columns 6
// and 7 of the chronology store and, by the AR method and stand-dynamics options, the outlier
// counts and fractions in its columns 13 to 16.
void ar_phase(RunState& run);

// The endogenous-outlier test of one series' departures d(1..n) from the residual chronology
// (each departure + 1): a value whose distance from the departures' biweight mean is more than
// 3.5 biweight scales is an outlier. Returns whether the departure is one. With a scale of 0
// (no spread to measure by) a departure equal to the mean is no outlier (0 / 0), any other is.
bool endogenous_outlier(float departure, float mean, float scale);

// The number of standard deviations by which the kal chronology's bootstrap limits are
// widened around it, from the pooled model's variance inflation v: sqrt(v - 1) + 1, and 1
// when v is not a finite number above 1 (only rounding makes it less; a pooled r-squared of 1
// would make it infinite).
float kal_widening(float variance_inflation);

// The divisor of the kal chronology's error series: sqrt(v), and 1 when v is not a positive
// finite number (a pooled r-squared that rounds to 1 or more).
float kal_error_divisor(float variance_inflation);

}  // namespace kalder
