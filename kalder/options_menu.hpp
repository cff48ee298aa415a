// The run time menu: a screen of the 20 options with their current values and labels, from which
// the user picks options to change through the question dialogue until the settings are accepted.
#pragma once

#include "runtime/text.hpp"
#include "toolkit/blocks.hpp"

namespace kalder {

// Sets the option defaults and the mask "SSSTTCC ", then shows the menu and hands each option
// the user picks to the question dialogue (query) until the user accepts the settings with an
// empty answer or 0. The plot flags of options 2 and 20 (words 32 and 140) keep their values
// from the previous dialogue; every other choice made before is gone. "/" ends the program.
//
// The question dialogue changes the global option block and the mask of commands, so the caller
// (making the log files) passes those: menu(toolkit::icommands, toolkit::commands.mask()).
// When option 4 becomes regional curve standardization (-2), option 5 names the growth curve of
// the regional curve and takes its defaults, the age-dependent spline of 10 years (-6, 10); when
// option 4 stops being -2, option 5 goes back to its default of no second detrending (0, 0).
void menu(toolkit::ICommands& icom_block, runtime::TextRef mask);

}  // namespace kalder
