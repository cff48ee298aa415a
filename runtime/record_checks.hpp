// Series files: the checks every reader of both programs makes on a record after a series' first,
// and the one refusal they raise. A record that does not belong to the series being read is never
// read into it; each program decides at its own boundary what a refusal does.
#pragma once

#include <string>

namespace runtime {

// A record of a series file refused: the file, the line, the series it would have been read
// into, what its place required and what stood there. Thrown by the readers; caught by each
// program where it ends what the file was read for.
struct RecordRefusal {
  std::string file;
  int line = 0;
  std::string series;
  std::string expected;
  std::string found;

  // "<file>, line <line>: series <series>: expected <expected>, found <found>"
  std::string text() const;
};

}  // namespace runtime
