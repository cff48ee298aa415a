// Question helpers shared by the detrending refit dialogue and the regional-curve dialogue.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace standardize {

// A dialogue line: the text after one blank.
std::string prompt(std::string_view text);
// Writes the lines and asks the question until `take` accepts the answer; a refused answer at the
// end of input ends the program, so no question cycles on a closed input.
void ask_block(const std::vector<std::string>& lines, std::string_view question,
               const std::function<bool(const std::string&)>& take);
// Lists the curve options a series can be fitted with again, one line each.
void list_curve_options();
// The alpha of a super smoother fit (0 to 9).
int ask_alpha();

}  // namespace standardize
