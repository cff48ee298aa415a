// The series that the per-series autoregressive modelling parks while the series store serves
// as its work space (the residual series, and the cleaned residuals of the outlier-corrected
// series): identifier, first year, last year and the values, held in memory exactly as given.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "runtime/array.hpp"
#include "runtime/text.hpp"

namespace chronology {

class ParkedSeries {
 public:
  // Parks one series after the ones before it.
  void put(const runtime::Text<8>& id, int first_year, int last_year,
           runtime::Span1<const float> values);
  // Takes the next series in the order they were parked into id and values(1..n). A series that
  // is missing or of another length than n ends the program with a message naming `what`.
  void take(std::string_view what, runtime::Text<8>& id, int n, runtime::Span1<float> values);
  // Takes from the first series again.
  void rewind() { next_ = 0; }

 private:
  struct Record {
    runtime::Text<8> id;
    int first_year;
    int last_year;
    std::size_t offset;
    int n;
  };
  std::vector<Record> records_;
  std::vector<float> values_;
  std::size_t next_ = 0;
};

}  // namespace chronology
