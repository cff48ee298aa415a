// The parsed form of an edit format and the walk over it that reading and writing share; private to
// the edit-format interpreter (format.cpp, format_write.cpp, format_read.cpp).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "runtime/format.hpp"

namespace runtime {

// One edit of a parsed format. Groups are flattened: an opening edit carries the group's repeat
// count and the index of its closing edit, which points back to it.
enum class EditOp {
  group_open,
  group_close,
  int_i,       // Iw, Iw.m
  real_f,      // Fw.d
  real_e,      // Ew.d, Ew.dEe
  real_d,      // Dw.d
  text_a,      // A, Aw
  logical_l,   // Lw
  skip_x,      // nX
  tab_t,       // Tn
  tab_left,    // TLn
  tab_right,   // TRn
  slash,       // [r]/
  dollar,      // $
  scale,       // kP
  blank_null,  // BN
  blank_zero,  // BZ
  literal,     // '...' or "..."
};

struct Edit {
  explicit Edit(EditOp kind) : op(kind) {}

  EditOp op;
  int repeat = 1;         // data edits, '/' and groups
  int w = 0;              // width (0: A without width); the count of X, T, TL, TR; k of kP
  int d = 0;              // decimals of F, E, D
  int m = -1;             // minimum digits of Iw.m (-1: none)
  int e = 0;              // exponent digits of Ew.dEe (0: none)
  std::size_t match = 0;  // the matching group edit
  std::string text;       // a literal's characters
};

struct FormatNode {
  std::vector<Edit> edits;
  std::size_t reversion = 0;          // where the format starts again when items remain at its end
  bool data_after_reversion = false;  // a data edit lies between the reversion point and the end
};

inline bool is_data_edit(EditOp op) {
  return op == EditOp::int_i || op == EditOp::real_f || op == EditOp::real_e ||
         op == EditOp::real_d || op == EditOp::text_a || op == EditOp::logical_l;
}

// Steps through the edits one at a time: repeat counts of data edits, '/' and groups expanded.
class FormatWalker {
 public:
  explicit FormatWalker(const FormatNode& node) : node_(node) {}

  // The next edit, or nullptr at the final right parenthesis.
  const Edit* next();
  // Starts again at the reversion point (after the items outlasted the format).
  void revert();

 private:
  struct Frame {
    std::size_t open;
    int left;
  };
  const FormatNode& node_;
  std::size_t pc_ = 0;
  std::size_t current_ = 0;
  int repeat_left_ = 0;
  std::vector<Frame> frames_;
};

}  // namespace runtime
