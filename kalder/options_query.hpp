// The question dialogue of the run time menu: the questions that change one option of the option
// block (icommands) or, for option 15, the site-tree-core mask of commands.
#pragma once

#include "standardize/refit_dialogue.hpp"
#include "toolkit/blocks.hpp"

namespace kalder {

// ---- the values a setting can hold, shared by the questions and the log file reader ----
// The characters of an answer that the option questions read (width as typed: "1 23" reads as
// 12); a longer answer is refused with this width said.
constexpr int kAnswerWidth = 10;
// What a six-column field of the log file holds: the questions whose values are kept in one
// (the missing-data flag, the curve parameters, the common period years, the running rbar window
// and overlap) refuse any other value with these limits said.
constexpr int kLeastSixColumns = -99999;
constexpr int kGreatestSixColumns = 999999;
// A curve option code is written into the six columns of the batch detail file, and a spline
// period or percentage of that size is already far stiffer than any series the store can hold.
// The variance stabilization option takes the same codes for its spline.
constexpr int kLeastCurveCode = standardize::kLeastCurveCode;
constexpr int kGreatestCurveCode = standardize::kGreatestCurveCode;
// An age-dependent spline gets one year stiffer per ring from its starting stiffness, the
// bootstrap limits are smoothed by a spline of a stiffness in years, and a median or lowess
// smoother's window is a width in years: none can be stiffer or wider than the longest series the
// store holds.
constexpr int kGreatestStiffness = toolkit::kMaxYears;
// The bootstrap spline is at least this stiff.
constexpr int kLeastBootstrapStiffness = 5;
// The age-dependent spline of the second detrending (and of the regional curve) starts at least
// this stiff.
constexpr int kLeastSecondStiffness = 5;

// Whether a curve option code is one the first (second = false) or second detrending takes:
// every code of kLeastCurveCode to kGreatestCurveCode except -9 to -7; the second detrending
// also refuses -2 (the regional curve).
bool curve_code_admissible(int code, bool second);
// Whether a variance stabilization option can be used: kLeastCurveCode to kGreatestCurveCode.
bool stabilization_admissible(int option);
// Whether a common period year lies in the range of years the data readers take (0 stands for
// none).
bool common_period_year_admissible(int year);

// Asks the questions of one option (1 to 20; a number below 1 or above 20 gets the questions of
// option 1) and stores the answers in the option's slots of the option block, or in the mask.
// At a question that takes them, "/" ends the program (status 0, no message), "h" shows the
// option's help page and asks again, and an empty answer (or one beginning with a blank) takes
// the question's default. Inadmissible answers ask again without a message. Where a question has
// no default and standard input has ended, the program stops with a message (status 1).
void query(int option);

}  // namespace kalder
