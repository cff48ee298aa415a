// The console report of how a set of series overlaps in calendar time: its time span, its
// longest and shortest series and its optimum common interval (the period that maximises the
// number of rings of the series covering all of it).
#pragma once

#include "runtime/array.hpp"
#include "runtime/text.hpp"

namespace sigfree {

// Writes the time span and common interval report of n series (first years, identifiers and
// lengths in rings) to the console. maxnum is the capacity of the arrays (3001); n may not
// exceed it. Changes none of its arguments.
void comint(int maxnum, runtime::Span1<const int> first_years,
            runtime::Span1<const runtime::Text<8>> series_ids, runtime::Span1<const int> lengths,
            int n);

// The smallest and largest of v(1..n); v(1) for n <= 1.
int minimum(runtime::Span1<const int> v, int n);
int maximum(runtime::Span1<const int> v, int n);

}  // namespace sigfree
