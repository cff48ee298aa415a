// The driver's help pages: the three start-up pages and the page of each later prompt.
#pragma once

namespace kalder {

// Start-up page 2 or 3 for those values, page 1 for any other. Page 2 pauses after its first half.
void info(int page);

// The page of a driver prompt: topics 2 to 6, and 8 (the pith offset file of regional curve
// standardization). Any other topic writes nothing.
void helpm(int topic);

}  // namespace kalder
