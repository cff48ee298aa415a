// Question helpers shared by the detrending refit dialogue and the regional-curve dialogue.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/stop.hpp"

namespace standardize {

// A dialogue line: the text after one blank.
std::string prompt(std::string_view text);
// Writes the lines and asks the question until `take` accepts the answer; each answer it refuses
// is a refused answer (runtime::console::answer_refused), so the end of input after one ends the
// work and no question cycles on a closed input.
void ask_block(const std::vector<std::string>& lines, std::string_view question,
               const std::function<bool(const std::string&)>& take);
// Lists the curve options a series can be fitted with again, one line each.
void list_curve_options();
// The alpha of a super smoother fit (0 to 9).
int ask_alpha();

// The question after a curve that cannot stand (not above zero, or with `failed` a fit that
// failed) was kept: "n" returns, for the caller to offer the change of the curve again; any other
// answer ends the data set, and with it the run, after a farewell: runtime::end_data_set with
// status 1 and the reason, for the run's closing list.
void confirm_termination(bool failed);

// How a median window typed as a percentage of the length is taken: made odd like a typed
// width (the regional curve's dialogue), or as computed (the detrending refit).
enum class PercentWindow { made_odd, as_computed };

// The window of a median (-3) or lowess (-4) smoother over `length` values. A positive width
// above the length becomes the length, one of 2 or less is asked again, and an even median width
// is reduced by one. A negative number is a percentage (below -100 taken as -100): the window is
// truncate(length |percent| / 100). 0, or an answer that is no integer, is asked again.
int ask_window(int code, int length, PercentWindow percent);

}  // namespace standardize
