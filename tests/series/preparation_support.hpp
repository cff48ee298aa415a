// Shared fixture of the gap-filling and transformation tests: kalder's blocks reset, the general
// output file open on its unit, and series put into the store on calendar rows as the driver
// leaves them after reading.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/array.hpp"
#include "runtime/io.hpp"
#include "support.hpp"
#include "toolkit/blocks.hpp"

namespace preparation_test {

struct SeriesFixture {
  std::string id;
  int first_year;
  std::vector<float> values;
};

class StoreTest : public series_test::SeriesFiles {
 protected:
  void SetUp() override {
    SeriesFiles::SetUp();
    toolkit::reset_blocks();
    open_output(toolkit::logunits(3), "general.txt");
  }
  void TearDown() override {
    toolkit::reset_blocks();
    SeriesFiles::TearDown();
  }

  // Puts the series into the store on calendar rows, with the data set's span in row nser + 1.
  void load(const std::vector<SeriesFixture>& fixtures) {
    toolkit::Tsi1& store = toolkit::tsi1;
    int first = 1 << 30, last = -(1 << 30);
    for (const SeriesFixture& s : fixtures) {
      first = std::min(first, s.first_year);
      last = std::max(last, s.first_year + static_cast<int>(s.values.size()) - 1);
    }
    store.nser = static_cast<int>(fixtures.size());
    for (int i = 1; i <= store.nser; ++i) {
      const SeriesFixture& s = fixtures[static_cast<size_t>(i - 1)];
      const int n = static_cast<int>(s.values.size());
      store.series_ids(i) = s.id;
      store.series_table(i, toolkit::col::ify) = s.first_year;
      store.series_table(i, toolkit::col::ily) = s.first_year + n - 1;
      for (int k = 1; k <= n; ++k) {
        store.series_values(s.first_year - first + k, i) = s.values[static_cast<size_t>(k - 1)];
      }
    }
    store.series_table(store.nser + 1, toolkit::col::ify) = first;
    store.series_table(store.nser + 1, toolkit::col::ily) = last;
    data_first_ = first;
  }

  // The values of series i over its own years, as the store holds them.
  std::vector<float> series(int i) const {
    toolkit::Tsi1& store = toolkit::tsi1;
    const int first = store.series_table(i, toolkit::col::ify);
    const int last = store.series_table(i, toolkit::col::ily);
    std::vector<float> v;
    for (int year = first; year <= last; ++year) {
      v.push_back(store.series_values(year - data_first_ + 1, i));
    }
    return v;
  }

  runtime::Span1<const runtime::Text<8>> ids() const {
    return runtime::Span1<const runtime::Text<8>>(toolkit::tsi1.series_id_store.data(),
                                                  toolkit::kMaxSeries);
  }

  // The console answers of the run.
  void answers(const std::string& text) { console_->answers(text); }

  // The general output file as written so far.
  std::string general_output() {
    runtime::flush_unit(toolkit::logunits(3));
    return contents("general.txt");
  }

  runtime::Vec1<int> valid_flags{toolkit::kMaxYears, 0};
  runtime::Vec1<float> work1{toolkit::kMaxYears, 0.0f}, work2{toolkit::kMaxYears, 0.0f},
      work3{toolkit::kMaxYears, 0.0f}, work4{toolkit::kMaxYears, 0.0f},
      work5{toolkit::kMaxYears, 0.0f}, work6{toolkit::kMaxYears, 0.0f};
  int data_first_ = 0;
};

}  // namespace preparation_test
