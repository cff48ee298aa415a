/*
 * Holds the one instance of each shared block and their start-of-run resets; reset_blocks runs
 * every reset in turn.
 */
#include "toolkit/blocks.hpp"

#include <algorithm>

namespace toolkit {

ICommands icommands;
Commands commands;
LogUnits logunits;
Tsi1 tsi1;
Tsi2 tsi2;

void ICommands::reset() { words.fill(0); }

void Commands::reset() {
  // Blanking comes first; the two assignments then overwrite only positions 18 and 27.
  text.ref().fill(' ');
  plot_code().assign("2");
  second_answer().assign("n");
}

void LogUnits::reset() {
  // Entry k maps to unit 8 + k here and 16 + k below, which skips units 22 to 29.
  for (int k = 1; k <= 13; ++k) units[static_cast<size_t>(k - 1)] = 8 + k;    // 9 to 21
  for (int k = 14; k <= 23; ++k) units[static_cast<size_t>(k - 1)] = 16 + k;  // 30 to 39
}

// The store is sized to the limits once; its pages are untouched until a data set fills them.
Tsi1::Tsi1()
    : series_values(runtime::Mat<float>::raw(kMaxYears, kMaxSeries)),
      work_series(runtime::Vec1<float>::raw(kMaxYears)),
      series_table(kMaxSeries + 2, 10, 0),
      series_id_store(static_cast<size_t>(kMaxSeries)) {}

void Tsi1::reset() {
  series_values.fill(kMissing);
  used_columns = 0;
  work_series.fill(kMissing);
  series_table.fill(0);
  for (runtime::Text<8>& id : series_id_store) id = "";
  nser = 0;
  file_series.clear();
}

void Tsi1::clear_values() {
  // Relies on every writer having called use_columns first; a column beyond used_columns is taken
  // to be missing already.
  for (int j = 1; j <= used_columns; ++j) {
    runtime::Span1<float> column = series_values.col(j);
    std::fill(column.data(), column.data() + column.size(), kMissing);
  }
  used_columns = 0;
}

// Unlike Tsi1, the chronology store is filled with missing values on construction.
Tsi2::Tsi2() : values(runtime::Mat<float>::raw(kMaxYears, kColumns)) { values.fill(kMissing); }

void Tsi2::reset() { values.fill(kMissing); }

RandBlock rand;

void RandBlock::reset() { x = y = z = 0; }

void reset_blocks() {
  icommands.reset();
  commands.reset();
  logunits.reset();
  tsi1.reset();
  tsi2.reset();
  rand.reset();
}

}  // namespace toolkit
