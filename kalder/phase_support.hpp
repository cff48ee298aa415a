// Steps that several phases of a data set share: the section banners of the general output file,
// restoring the data file's header lines, saving the series of the store, and the analyses of a
// stage (rbar, common-period analysis, running rbar).
#pragma once

#include <string_view>

#include "kalder/run_state.hpp"
#include "runtime/array.hpp"
#include "runtime/text.hpp"

namespace kalder {

// An empty line and, from column 2, the banner, in the general output file.
void write_banner(std::string_view banner);

// Blanks the three header lines of the text option block and fills them again from the data
// set's saved header lines.
void restore_header_lines(const RunState& run);

// Saves the series of the store in prefix + suffix, in the layout of the core series save option
// (icom(18)), with the kind text on the lines of layouts 1 to 4. Layouts 1 to 3 start with the
// saved header lines; with blank_marks their columns 83 to 85 of lines 2 and 3 are first blanked
// in the saved lines themselves, for the rest of the data set.
void save_series(RunState& run, std::string_view suffix, std::string_view kind_text,
                 bool blank_marks);

// The analyses of the series at a stage, when the data set has more than one series: rbar (its
// mean becomes run.rbar_result), the common-period analysis when both common-period years are
// set, and the running rbar with its file (or the message when no window fits).
void analyse_stage(RunState& run, Stage stage);

// True when the summary plots option (1 or 3) asks for the all-series plots of the phases.
bool summary_series_plots(const RunState& run);

// The all-series plot of the store with the given title, y label and plot kind.
void all_series_plot(std::string_view title, std::string_view y_label, int plot_kind);

// The identifiers of the series store as an array argument.
runtime::Span1<const runtime::Text<8>> store_ids();

// A whole number of years read from the tsi2 work column (the sample depth kept as a real).
int whole(float value);

}  // namespace kalder
