// The batch detail file of a data set ("_detail.txt"): one row of per-series settings for every
// series, written at the end of every data set and read back at set-up in batch mode.
#pragma once

#include "kalder/run_state.hpp"

namespace kalder {

// Gives every row of the series table the set-up's settings (run.set_up_settings, taken here):
// used, saved, the row number as tree number, the log file's transformation and, in batch mode,
// the log file's series AR order, so that a series without a row does what the log file says;
// blank identifiers and no pith offsets.
void reset_series_settings(RunState& run);

// Writes the file on unit 15 (replacing an existing file): a row for every series of the data
// file, in file order. A series the run used has its row from the series table, with its first
// year as it was before the first detrending moved it; one it left out has its settings as the
// set-up read them and use flag 0. Once the input has ended, or where the set-up could not read
// it, an existing file is kept as it was: the console says so, and the run's status.
void write_batch_detail(RunState& run);

// Reads the file on unit 14 into rows 1, 2, ... of the series identifiers and the series table
// (batch mode, at set-up), and keeps the rows as read in run.detail_rows. A line of blanks is no
// row; a row numbered 0 ends the rows (lines after it that are not blank are said once). A missing
// file, or one of blank lines only (0 bytes included), leaves the defaults with a message and is
// written at the end of the data set; a file that cannot be read (a row that is no row of
// settings, heading lines missing) is said with its line and kept: the rows before that line are
// taken, every series after them keeps the defaults. The rows stop at the series limit.
void read_batch_detail(RunState& run);

// Reads the batch detail file's rows for what they are (batch mode, right after the data set is
// read). A row naming another series than the series of the data file it goes to by position is
// said once, and so are the series beyond the file's rows, which take the set-up's settings; every
// series used takes the common period's tree number of its own row. Then, but for
// regional curve standardization, the curve codes of the idt column: a row holding an own curve
// that the first detrending fits is counted in a line on the console and in the general output
// file, which then lists each with its code; rows holding the log file's curve when it takes a
// curve parameter are counted in a line too, as they are fitted with the log file's parameter. When
// every row holds the log file's second detrending option and it is not its first, the file records
// an earlier run's last detrending: the codes are not followed, and said so, but are kept for the
// file written back (first_detrending_done).
void take_detail_curves(RunState& run);

// Notes, once the first detrending is done, the years by which it moved each series' first year,
// and gives back the rows' codes that take_detail_curves set aside to every series not refitted.
void first_detrending_done(RunState& run);

// Says, on the console and in the general output file, every series refitted in the data set's
// second detrending: the batch detail file keeps only the first detrending's own curves.
void say_second_pass_refits(const RunState& run);

}  // namespace kalder
