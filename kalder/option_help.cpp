/*
 * Writes the help pages of the run time menu's options to the console. helpq picks the page by
 * option number: most options get one fixed page from write_page, and option 4 runs
 * curve_option_pages, which shows seven pages with a pause after each. Every page starts with an
 * empty line, and each non-empty line is indented by one blank so its text starts in column 2. The
 * functions keep no state, so each call writes its pages afresh. Any number without its own case,
 * option 1 included, gets the data-format page.
 */
#include "kalder/option_help.hpp"

#include <initializer_list>
#include <string>
#include <string_view>

#include "runtime/console.hpp"

namespace kalder {

namespace {

using Page = std::initializer_list<std::string_view>;

// Writes one page: an empty line, then its lines from column 2 (an empty entry is an empty line).
void write_page(Page page) {
  // The leading empty line sets the page apart from what the console last showed, such as the menu
  // question that was answered with "h".
  runtime::console::line();
  for (std::string_view text : page) {
    // An empty entry becomes an empty line, written without the one-blank indent, so a paragraph
    // break in a page holds no stray space.
    if (text.empty()) {
      runtime::console::line();
    } else {
      // Prefixes one blank, so the entry "option -6: ..." is written as " option -6: ..." and
      // every page line starts in column 2.
      std::string line(1, ' ');
      line += text;
      runtime::console::line(line);
    }
  }
}

// The seven pages on the curve options of the detrending, each held until the user hits return.
void curve_option_pages() {
  // The pages are lists of views into string literals, so the table holds no copies. The outer
  // order is the order the user sees: options -6 to -4, then -3, then -2 to 0, then 1 to 3, then 4
  // to 6, then 7 and 8, and last the spline values beyond plus or minus 9.
  const std::initializer_list<Page> pages = {
      {"the options for a growth curve f(i) used to",
       "detrend tree-ring series y(i) over time t are:",
       "",
       "option -6: age dependent spline",
       "   f(i) = age dependent spline",
       "a smoothing spline whose stiffness grows linearly",
       "with the age of the tree, so that the curve gets",
       "stiffer as the tree gets older.",
       "",
       "option -5: friedman variable span super smoother",
       "   f(i) = variable span smooth",
       "a locally adaptive smoother whose span follows the",
       "local structure of the series. it suits disturbed",
       "series that do not evolve homogeneously over time.",
       "",
       "option -4: lowess robust smoothing",
       "   f(i) = lowess smooth",
       "linear segments fitted robustly and concatenated.",
       "the window width is either fixed (3 to n years)",
       "or a percentage of the series length, entered as",
       "-1 to -100; -100 gives a robust linear trend."},
      {"option -3: median smoothing", "   f(i) = median smooth",
       "a robust running median filter. its width follows",
       "the conventions of the lowess smoother (fixed in",
       "years or a percentage of the series length), but",
       "a fixed width must be odd. it smooths the series",
       "and sharpens the edges of abrupt, persistent", "changes in growth. it is untested in",
       "dendrochronology so far."},
      {"option -2: regional curve standardization", "   f(i) = one age-aligned curve",
       "all raw series are averaged after they have been",
       "aligned by biological age, and one growth curve,",
       "the negative exponential curve of option 1, is",
       "fitted to the mean. that curve detrends every",
       "series in calendar years, which keeps the most",
       "low-frequency variance of all the options.", "", "option  -1: first-differences",
       "   f(i) = y(i) - y(i-1)", "first differences remove all of the low-frequency",
       "variance from the series.", "", "option   0: no detrending is applied at all"},
      {"option   1: modified negative exponential curve",
       "   f(i) = a * exp(-b*t(i)) + d     (d>0)",
       "option   2: modified negative exponential curve",
       "   f(i) = a * exp(-b*t(i)) + d     (d>0)",
       "the classic growth curve of open-grown trees. when",
       "the fit fails, option 1 falls back to a linear",
       "trend of any slope (option 4) and option 2 to a",
       "linear trend of negative or zero slope (option 5).", "",
       "option   3: modified negative exponential curve",
       "   f(i) = a * exp(-b*t(i+p)) + d  (any d)",
       "the same curve with an asymptote d of either sign", "and a pith offset p."},
      {"option   4: linear regression (any slope)", "   f(i) = +/-c*t(i) + d",
       "option   5: linear regression (neg. or zero slope)", "   f(i) = -c*t(i) + d",
       "a straight line fitted by least squares. option 5",
       "uses a horizontal line through the mean when the", "fitted slope is positive.", "",
       "option   6: horizontal line through the mean", "   f(i) = mean(y(i))",
       "only the mean level of each series is removed."},
      {"option   7: hugershoff growth curve", "   f(i) = a * t(i+p)**b * exp(-c*t(i+p)) + d",
       "option   8: general negative exponential curve",
       "   f(i) = a * t(i+p) * exp(-c*t(i+p)) + d",
       "both curves allow an increase of juvenile growth",
       "followed by a decline, an asymptote d of any sign",
       "and an estimated pith offset p. option 8 is", "option 7 with b = 1.0."},
      {"option > 9: cubic smoothing spline filter", "   f(i) = fixed 50 percent variance cutoff",
       "option <-9: cubic smoothing spline filter",
       "   f(i) = percent n 50 percent variance cutoff",
       "the value is the period at which the spline",
       "removes 50 percent of the variance: a value of 100",
       "removes 50 percent of the variance at a period of",
       "100 years. a negative value takes that percent of",
       "the series length as the period; 2/3 of the", "length (-66) is a good rule of thumb."},
  };
  // The pause follows every page, the seventh included, so control returns to the caller only
  // after the user has hit return on the last page.
  for (const Page& page : pages) {
    write_page(page);
    // The prompt begins with a blank, so it lines up with the page text in column 2.
    runtime::console::pause(" Hit Return to Continue");
  }
}

}  // namespace

// Each case writes its pages and returns at once. Nothing is returned to the caller, and the
// option block is never touched, so asking for help changes no setting.
void helpq(int option) {
  // The cases follow the numbering of the menu lines. Option 1, the data format, has no case of
  // its own and falls to the default page.
  switch (option) {
    case 2:
      // The -9 that the menu sets as its missing-data default is a negative number other than
      // -9999, so it fits the rule this page states.
      write_page({"the missing value flag for gaps in a series may",
                  "be any negative number other than -9999. gaps",
                  "flagged this way are bridged by estimates, so",
                  "that more low-frequency information is kept in",
                  "spite of the segment length limitations of", "detrending."});
      return;
    case 3:
      // The transformation codes described here are the values of slot 3. In the label table, the
      // same code is keyed negative when plot flag 33 is set, choosing the "w/ plots" variant of
      // each label.
      write_page({"no data transformation followed by ratio indices",
                  "is the traditional way. the log transform",
                  "(option 1) works only for data above 0; a zero",
                  "is given the log of 0.01. option 2 adds 1/6 to",
                  "each value first, which avoids that problem and",
                  "reduces the strong negative skew of the straight",
                  "log transform. the inverse hypersine (option 3),",
                  "   y(i) = log(y(i)+sqrt(y(i)+1.0))",
                  "handles zeros and is milder than the log. the",
                  "adaptive power transformation (option 4) uses the",
                  "relationship between the level and the spread of",
                  "each series to give it its own variance-", "stabilizing power transformation."});
      return;
    case 4:
      // Option 4 is the only option with several pages. The same curve codes serve the second
      // detrending, whose page refers back to these.
      curve_option_pages();
      return;
    case 5:
      // When option 4 is set to -2 in the menu, follow_first_detrending gives option 5 the value
      // -6 and parameter 10. That matches this page's statement that the second detrending becomes
      // the curve of the age-aligned mean.
      write_page({"the second detrending has the same options as the",
                  "first one. with regional curve standardization",
                  "(opt = -2) as the first detrending, the second",
                  "detrending is the growth curve fitted to the",
                  "age-aligned mean ring-width data."});
      return;
    case 6:
      // Whatever this page says, the label table still holds a robust-detrending label, and key 2
      // of option 6 selects it.
      write_page({"only non-robust (least squares) curve fitting is",
                  "allowed at present. robust detrending methods",
                  "will be enabled in a future release."});
      return;
    case 7:
      // The interactive choices 0 to 3 of slot 7 map to the four labels of row 7 of the label
      // table.
      write_page({"interactive detrending lets you change the curve",
                  "option of each series as it is detrended. it",
                  "slows the processing of large batches down, but",
                  "gives you much more control over the", "standardization."});
      return;
    case 8:
      // Slot 8 keys 1 and 2 give the ratio and the difference labels; key 0 gives the no-indices
      // label.
      write_page({"indices are computed either as ratios (rt/gt) or",
                  "as differences (rt-gt) from the growth trend.",
                  "differences should be used when the measurements",
                  "have been transformed to stabilize their variance,",
                  "or when the data are believed to be homoscedastic", "already."});
      return;
    case 9:
      // The escaped quotes print as plain double quotes around the phrase.
      write_page(
          {"there are four choices of ar modeling:",
           "(0) no ar modeling: the whole \"KALDER phase\" of", "    the run is skipped.",
           "(1) non-robust ar modeling, the default.",
           "(2) robust ar modeling: outliers are discounted",
           "    in estimating the ar coefficients.", "(3) robust ar modeling that also removes the",
           "    innovational outliers iteratively.", "robust prewhitening detects outliers with a",
           "two-tailed standard deviation threshold:",
           " (1) 2.00 sigma detection (~1 in 20 chance)",
           " (2) 2.58 sigma detection (~1 in 100 chance)",
           " (3) 3.50 sigma detection (~1 in 1000 chance)",
           "testing many values at once makes spurious", "outliers likely; 3.5 sigma is the most",
           "conservative limit."});
      return;
    case 10:
      // With the plot flag of slot 40 set, label_key keys the order as minus the order plus one. A
      // default order of 0 with plots therefore gives key -1, the "minimum aic ... (w/ plots)"
      // label.
      write_page({"the default, minimum aic order selection, picks",
                  "the ar model that fits the pooled data best. a",
                  "user-fixed order overrides it with an a priori", "model of your own choice."});
      return;
    case 11:
      // The page's -1 is the slot 11 value that label_column maps to "each series order fit by
      // minimum aic". A value of 0 maps to the pooled order and any positive value to a supplied
      // order.
      write_page({"the default fits each series with the order of",
                  "the pooled ar model, the traditional technique of",
                  "this program. with -1 each series takes its own",
                  "minimum aic order. the third choice forces an",
                  "order of your own choice on all series."});
      return;
    case 12:
      // The negative j values described here are what label_key sends to the quantile labels: a
      // mean type below 0 gives key 5, or key 8 with bootstrap limits.
      write_page({"the mean chronology may be skipped, computed as",
                  "the arithmetic or the biweight mean, or saved as",
                  "a quantile chronology: the values of each year",
                  "are ranked and the jth quantile is taken, such as",
                  "the median (j=-50), the lower hinge (j=-25), the",
                  "upper hinge (j=-75), the minimum (j=-1) or the",
                  "maximum (j=-100). quantile chronologies have been",
                  "little tried and are best used with large", "samples."});
      return;
    case 13:
      // The two methods correspond to slot 13 keys 1 and 2. The spline-only variants are keyed as
      // values beyond plus or minus 9, in the manner of the curve options.
      write_page({"the variance of a mean chronology can be adjusted",
                  "for changing sample size or other time-dependent",
                  "effects in two ways. the briffa method uses the",
                  "sample size of each year and the average",
                  "correlation (rbar) over all series overlaps of",
                  "more than 20 years (n>20) to correct for the",
                  "changing sample size alone. a smoothing spline",
                  "removes any time trend in the absolute",
                  "differences of the mean chronology; this ad hoc",
                  "method also works when the heteroscedasticity", "has other causes."});
      return;
    case 14:
      // The first and last years of the period are slots 14 and 44 on the menu. A first year of 0
      // or less is labelled as no common period analysis.
      write_page({"a common period analysis: for the common period",
                  "given, the average correlation (rbar), the",
                  "signal-to-noise ratio (snr), the expressed",
                  "population signal (eps) and the subsample signal",
                  "strength (sss) are produced for all chronologies", "of the program."});
      return;
    case 15:
      // The menu's default mask "SSSTTCC " is this page's first example: seven characters and a
      // blank eighth.
      write_page({"the site-tree-core mask tells how the series are",
                  "split into within- and between-tree groups for",
                  "the common period analysis. it has up to 8",
                  "characters: for example \"SSSTTCC\" with the 8th",
                  "character blank for ids of 3 site, 2 tree and 2",
                  "core characters, or \"ssttc\" for 2, 2 and 1. it is",
                  "used to scan the series ids and to assign each",
                  "series to tree #1, tree #2 ... tree #m, an integer",
                  "array shown in the batch detail file. the series",
                  "of one tree need not stand together in the data",
                  "file; only the convention must be consistent."});
      return;
    case 16:
      // The window and overlap are slots 16 and 46, 50 and 25 years by default. A negative window
      // key, formed when slot 76 is 1, selects the plotting label.
      write_page({"the running rbar is the average correlation",
                  "between all series over time, wherever the sample",
                  "size is 2 or more. it does not separate within-",
                  "tree from between-tree correlations and is",
                  "therefore biased upward, though only slightly",
                  "when the number of trees exceeds the average",
                  "number of cores per tree by 10 or more. you",
                  "supply the window width and the overlap in years.",
                  "the overlap cannot exceed the window width."});
      return;
    case 17:
      // The printout choices 1 to 5 of slot 17 are the five labels of row 17.
      write_page({"the options are mostly self-explanatory here. the",
                  "volume of output increases markedly from option 1", "to option 4."});
      return;
    case 18:
      // Choices 1 to 7 here follow the value 0, no series saved, so the label table's row 18 has
      // eight cells.
      write_page({"the individual series can be saved in seven ways:", "(1) tucson raw data format",
                  "(2) tucson index format", "(3) uea cru index format", "(4) compact data format",
                  "(5) sas space-delimited columns", "(6) tab-delimited columns",
                  "(7) comma-delimited columns", "the tab-delimited columns suit spreadsheets. the",
                  "files saved are the raw measurements, the",
                  "transformed measurements if any, the indices, the",
                  "fitted growth curves and the ar residuals if ar",
                  "modeling is done. the option can also convert the",
                  "input between tucson, uea cru and compact formats."});
      return;
    case 19:
      // Slot 19 values 0 to 3 map to columns 1 to 4 of row 19.
      write_page({"option 1 overlays the series at each stage of the",
                  "processing (the \"spaghetti\" plots) together with",
                  "the fitted growth curves. option 2 shows the final",
                  "chronologies, the mean age and segment length",
                  "plots and the running rbar and eps plots. option 3",
                  "shows both. pure batch runs should use option 0."});
      return;
    case 20:
      // The three release-detection settings shown under option 20 on the menu, 21 to 23, have no
      // case here. Asking for them falls to the default page.
      write_page({"the start of stand dynamics analysis: endogenous",
                  "outliers are extreme values found in the",
                  "individual series but not in the mean chronology.",
                  "they are identified as values more than 3.5",
                  "standard deviations from the mean, a cutoff with",
                  "an a priori probability of about 1 in 1000, chosen",
                  "strict because the analysis is a posteriori and", "the tests are many."});
      return;
    default:
      // Reached for option 1, and equally for 0, negative numbers and anything above 20, so every
      // number the caller passes writes some page.
      write_page({"tree-ring data formats that can be read in",
                  "and processed. the list presently handles four", "different data formats."});
      return;
  }
}

}  // namespace kalder
