// The rounded axis of a data range: the scale that the plots' tick choosers fall back on when a
// range is too wide for their fixed tables.
#pragma once

namespace toolkit {

// A rounded axis for the range xmin..xmax with npts scale points: a lower bound axmin that is a
// whole multiple of step, step = u x 10^e with u from 1, 1.2, 1.6, 2, 2.5, 3, 4, 5, 6, 8, 10, and
// axmax = axmin + (npts - 1) steps. ier = 1 (nothing set) when xmin > xmax or npts < 2.
void scale(float xmin, float xmax, int npts, float& axmin, float& step, float& axmax, int& ier);

}  // namespace toolkit
