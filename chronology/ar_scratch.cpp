/*
 * Parks series one after another in a single value vector, keeping a record of each one's id,
 * years, offset and length. take hands them back in park order and checks only that a series
 * remains and that its length matches; rewind restarts the reading.
 */
#include "chronology/ar_scratch.hpp"

#include <string>

#include "runtime/stop.hpp"

namespace chronology {

void ParkedSeries::put(const runtime::Text<8>& id, int first_year, int last_year,
                       runtime::Span1<const float> values) {
  // offset is the number of values parked before this series.
  records_.push_back({id, first_year, last_year, values_.size(), values.size()});
  values_.insert(values_.end(), values.begin(), values.end());
}

void ParkedSeries::take(std::string_view what, runtime::Text<8>& id, int n,
                        runtime::Span1<float> values) {
  if (next_ >= records_.size() || records_[next_].n != n) {
    runtime::stop(" *** the parked " + std::string(what) + " cannot be taken back", 1);
  }
  const Record& record = records_[next_++];
  id = record.id;
  for (int t = 1; t <= n; ++t) values(t) = values_[record.offset + static_cast<std::size_t>(t - 1)];
}

}  // namespace chronology
