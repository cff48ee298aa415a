/*
 * Writes the text report of a mean chronology. It covers a yearly table with a character plot of
 * each year's mean, the summary statistics, robust-mean efficiency gains and losses,
 * segment-length summaries, autocorrelations and the fitted autoregressive model. The kind letter
 * ('n', 's', 'r' or 'b') picks the titles through kind_slot, and any other letter ends the data
 * set. The yearly table uses one PlotScale from plot_scale, the heading from write_yearly_heading,
 * and one write_yearly_row per year carrying plot_line's characters. mean_option 1 means gaussian,
 * 2 robust, and a negative value is the quantile given by its magnitude.
 */
#include "chronology/chronology_report.hpp"

#include <cmath>
#include <string>

#include "runtime/console.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "toolkit/autoregression.hpp"
#include "toolkit/statistics.hpp"

namespace chronology {

using runtime::Span1;

namespace {

// The plot line's width in characters, matching the 32a1 field of write_yearly_row.
constexpr int kPlotWidth = 32;
// The number of lags printed, under the t-1 to t-10 headings.
constexpr int kLags = 10;
// Orders 0 to 10 of the chronology's autoregressive model.
constexpr int kMaxOrderPlusOne = 11;
// The largest gain the efficiency table shows.
constexpr float kLargestShownGain = 9999.0f;

// Position 0 to 3 of a chronology kind in the text tables: raw, standard, residual, age-aligned.
int kind_slot(char kind) {
  switch (kind) {
    case 'n':
      return 0;
    case 's':
      return 1;
    case 'r':
      return 2;
    case 'b':
      return 3;
    default:
      runtime::console::line(std::string("*** unknown chronology kind \"") + kind + "\" ***");
      runtime::end_data_set("", "mean chronology cannot be built");
  }
}

// Indexed by kind_slot.
constexpr std::string_view kKindNoun[4] = {"raw data", "standard", "residual", "age-aligned"};

constexpr std::string_view kGaussianStatisticsTitle[4] = {
    "|---------------- gaussian mean raw "
    "data chronology statistics ----------------|",
    "|---------------- gaussian mean standard "
    "chronology statistics ----------------|",
    "|---------------- gaussian mean residual "
    "chronology statistics ----------------|",
    "|-------------- gaussian mean age-"
    "aligned chronology statistics ---------------|"};
constexpr std::string_view kRobustStatisticsTitle[4] = {
    "|----------------- robust mean raw "
    "data chronology statistics -----------------|",
    "|----------------- robust mean standard "
    "chronology statistics -----------------|",
    "|----------------- robust mean residual "
    "chronology statistics -----------------|",
    "|--------------- robust mean age-aligned "
    "chronology statistics ----------------|"};
// These hold only the right-hand part of the title; write_chronology_statistics writes the opening
// dashes and the quantile number before them.
constexpr std::string_view kQuantileStatisticsTitle[4] = {
    "raw data chronology statistics ----------------|",
    "standard chronology statistics ----------------|",
    "residual chronology statistics ----------------|",
    "age-aligned chronology statistics --------------|"};

constexpr std::string_view kStatisticsHeader1 =
    "first    last    total    mean    stdrd    skew    "
    "kurtosis    mean    serial";
constexpr std::string_view kStatisticsHeader2 =
    "year    year    years   index     dev     coeff     "
    "coeff     sens     corr";

constexpr std::string_view kSummaryHeader1 =
    "median      interquartile      minimum       lower       "
    "upper       maximum";

constexpr std::string_view kLagHeader =
    "t-1    t-2    t-3    t-4    "
    "t-5    t-6    t-7    t-8    t-9   t-10";

// The median, hinges and extremes of list(1..n) (sorted by the call); -99.0 throughout when empty.
struct Summary {
  float median = 0, upper_hinge = 0, lower_hinge = 0, hspread = 0, xmin = 0, xmax = 0;
};

Summary summarise(Span1<float> list, int n) {
  Summary s;
  toolkit::mfs(list, n, s.median, s.upper_hinge, s.lower_hinge, s.hspread, s.xmin, s.xmax);
  return s;
}

void write_summary_row(int unit, std::string_view format, const Summary& s) {
  // The fields are written in the column order of kSummaryHeader1: median, spread, minimum, lower
  // hinge, upper hinge, maximum.
  runtime::write(unit, format, s.median, s.hspread, s.xmin, s.lower_hinge, s.upper_hinge, s.xmax);
}

}  // namespace

PlotScale plot_scale(char letter, float data_summary_stat) {
  // Any letter other than 'n' is treated as an index series and gets the fixed 0-to-2 scale at
  // 3/31 per character, with index mark 12. The mean 1.0 gives t = 31/3 + 1.5 = 11.83, which is
  // column 12.
  if (letter != 'n') return {"0----:----1----:----2--->", 3.0f / 31.0f, 12};
  const float s = data_summary_stat;
  // Measurement scales are picked from data_summary_stat so that its value lands near column 22.
  // For example, 0.2 at 0.3/31 per character gives 20.67 + 1.5, which is column 22. Their index
  // mark 0 is never read by plot_line.
  if (s <= 0.2f) return {"0-------0.1-------0.2--->", 0.3f / 31.0f, 0};
  if (s <= 0.5f) return {"0----:---1/2---:----1--->", 1.5f / 31.0f, 0};
  if (s <= 2.0f) return {"0----:----1----:----2--->", 3.0f / 31.0f, 0};
  return {"0----1----2----3----4--->", 6.0f / 31.0f, 0};
}

std::array<char, 32> plot_line(char letter, const PlotScale& scale, float mean, int year) {
  std::array<char, kPlotWidth> line;
  line.fill(' ');
  auto at = [&line](int pos) -> char& { return line[static_cast<size_t>(pos - 1)]; };
  const bool measurements = letter == 'n';
  // On the index scale, the colons at columns 2, 12 and 22 mark 0, 1 and 2; the digit or the bar
  // may overwrite them.
  if (!measurements) at(2) = at(12) = at(22) = ':';
  // The nearest character to the mean, halves away from zero; a mean is never negative here, so
  // the position is at least 2.
  const float t = mean / scale.value_per_char + 1.5f;
  // A mean past the last column is pinned to column 32. On the 3/31 scale, a mean of 3.0 gives t =
  // 32.5 and p = 32.
  int p = t >= static_cast<float>(kPlotWidth) ? kPlotWidth : static_cast<int>(std::lround(t));
  if (p < 1) p = 1;
  // The plotted character is the year's last digit; abs keeps negative years printable, so -1205
  // shows 5.
  at(p) = static_cast<char>('0' + std::abs(year % 10));
  if (measurements) {
    // Measurements draw a bar of dashes from the zero column to the digit, with ":" at column 2
    // once the bar is longer than the digit alone.
    for (int c = 2; c <= p - 1; ++c) at(c) = '-';
    if (p > 2) at(2) = ':';
  } else {
    const int m1 = scale.index_mark;
    // Index series draw dashes between the digit and the mark at column 12, on whichever side the
    // digit falls. A mean of 0.5 gives column 7 and dashes in 8 to 11, leaving the ":" at 12.
    if (p < m1) {
      for (int c = p + 1; c <= m1 - 1; ++c) at(c) = '-';
    } else {
      for (int c = m1 + 1; c <= p - 1; ++c) at(c) = '-';
    }
  }
  return line;
}

void write_yearly_heading(int unit, int mean_option, char kind, const PlotScale& scale) {
  const std::string_view noun = kKindNoun[kind_slot(kind)];
  // A mean_option of 0 or above 2 writes no title line, only the unit and column headings.
  if (mean_option == 1) {
    runtime::write(unit, "(/,t10,a)", "gaussian mean " + std::string(noun) + " chronology");
  } else if (mean_option == 2) {
    runtime::write(unit, "(/,t11,a)", "robust mean " + std::string(noun) + " chronology");
  } else if (mean_option < 0) {
    runtime::write(unit, "(/,t11,i3,a)", -mean_option,
                   "th quantile " + std::string(noun) + " chronology");
  }
  if (kind == 'n' || kind == 'b') {
    runtime::write(unit, "(t57,'    measurement units')");
  } else {
    runtime::write(unit, "(t57,'       indices')");
  }
  runtime::write(unit, "(t2,a)",
                 " year   cores   mean   std dev   "
                 "std err    eff  iter  " +
                     std::string(scale.scale_text));
}

void write_yearly_row(int unit, int year, int depth, float mean, float spread, float se, float eff,
                      int iters, const std::array<char, 32>& line) {
  runtime::write(unit, "(t2,i5,i7,f8.3,f9.3,f10.3,f8.3,i5,2x,32a1)", year, depth, mean, spread, se,
                 eff, iters, line);
}

void EfficiencyLists::add(float eff) {
  // An efficiency of exactly 1 counts as unimproved.
  if (eff <= 1.0f) {
    unimproved.push_back(eff);
  } else {
    improved.push_back(eff);
  }
}

void write_chronology_statistics(int unit, int mean_option, char kind, int first_year,
                                 int last_year, int n, Span1<const float> chron,
                                 Span1<const int> sample_depth) {
  const int slot = kind_slot(kind);
  if (mean_option == 1) {
    runtime::write(unit, "(/,t2,a)", kGaussianStatisticsTitle[slot]);
  } else if (mean_option == 2) {
    runtime::write(unit, "(/,t2,a)", kRobustStatisticsTitle[slot]);
  } else if (mean_option < 0) {
    runtime::write(unit, "(/,t2,a,i3,a,a)", "|--------------- ", -mean_option, "th quantile ",
                   kQuantileStatisticsTitle[slot]);
  }
  runtime::write(unit, "(/,t3,a,/,t4,a)", kStatisticsHeader1, kStatisticsHeader2);
  float mean, adev, sdev, var, skew, kurt, msens, ac1;
  toolkit::moment1(chron, sample_depth, n, mean, adev, sdev, var, skew, kurt, msens, ac1);
  // From 1000 years on, the count takes an i9 field instead of 1x plus i8, so the row keeps the
  // same width.
  const std::string_view format = n < 1000 ? "(i7,i8,i8,1x,2f8.3,f9.3,f11.3,f9.3,f9.3)"
                                           : "(i7,i8,i9,2f8.3,f9.3,f11.3,f9.3,f9.3)";
  runtime::write(unit, format, first_year, last_year, n, mean, sdev, skew, kurt, msens, ac1);
}

void write_efficiency_results(int unit, int mean_option, int nser, int n, Span1<const float> mean,
                              Span1<const float> spread, Span1<const int> sample_depth,
                              EfficiencyLists& lists) {
  float r = 0.0f, intercept = 0.0f, slope = 0.0f;
  // With fewer than two series, r, slope and intercept are printed as 0.
  if (nser >= 2) toolkit::pearsn1(mean, spread, sample_depth, n, r, intercept, slope);
  runtime::write(unit, "(/,t3,a,/,t2,a)",
                 "mean indices vs their standard deviations"
                 "       robust mean efficiency results",
                 "     correlation    slope    intercept" + std::string(13, ' ') +
                     "# improved    # unimproved");
  const int improved_count = static_cast<int>(lists.improved.size());
  const int unimproved_count = static_cast<int>(lists.unimproved.size());
  runtime::write(unit, "(f13.3,f13.3,f11.3,i23,i15)", r, slope, intercept, improved_count,
                 unimproved_count);
  // The gain and loss summaries are written only for the robust mean.
  if (mean_option != 2) return;

  Summary gain = summarise(Span1<float>(lists.improved.data(), improved_count), improved_count);
  Summary loss =
      summarise(Span1<float>(lists.unimproved.data(), unimproved_count), unimproved_count);
  // The printed maximum gain is capped, so 12500 prints as 9999.00.
  if (gain.xmax > kLargestShownGain) gain.xmax = kLargestShownGain;
  runtime::write(unit, "(/,t2,a)",
                 "|---------------- robust mean efficiency gain and loss "
                 "results ----------------|");
  runtime::write(unit, "(/,t4,a,/,t4,a)", kSummaryHeader1,
                 " gain           range            gain        hinge       "
                 "hinge         gain");
  write_summary_row(unit, "(f8.2,f16.2,f16.2,f13.2,f12.2,f13.2)", gain);
  runtime::write(unit, "(/,t4,a,/,t4,a)", kSummaryHeader1,
                 " loss           range            loss        hinge       "
                 "hinge         loss");
  write_summary_row(unit, "(f8.2,f16.2,f16.2,f13.2,f12.2,f13.2)", loss);
}

void write_segment_lengths(int unit, Span1<float> lengths, int nser) {
  // The caller's lengths are left in the order summarise gives them back.
  const Summary s = summarise(lengths, nser);
  runtime::write(unit, "(/,t2,a)",
                 "|--------------------- segment length summary statistics "
                 "----------------------|");
  runtime::write(unit, "(/,t4,a,/,t4,a)", kSummaryHeader1,
                 "length          range           length       hinge       "
                 "hinge        length");
  write_summary_row(unit, "(f9.0,f15.0,f16.0,f13.0,f12.0,f14.0)", s);
}

void write_autocorrelations(int unit, char kind, Span1<const float> chron,
                            Span1<const int> sample_depth, int n) {
  constexpr std::string_view kHead[3] = {"|----------- raw data chronology ",
                                         "|----------- standard chronology ",
                                         "|----------- residual chronology "};
  const int slot = kind_slot(kind);
  // The age-aligned kind (slot 3) writes no autocorrelation table.
  if (slot > 2) return;
  std::array<float, kLags + 1> ac{}, pac{}, limit{};
  toolkit::acf1(chron, sample_depth, n, kLags, Span1<float>(ac.data(), kLags + 1),
                Span1<float>(pac.data(), kLags + 1), Span1<float>(limit.data(), kLags + 1));
  runtime::write(unit, "(/,t2,a,a)", kHead[slot],
                 "auto and partial autocorrelations ------------|");
  runtime::write(unit, "(/,t2,'lag',t16,a)", kLagHeader);
  auto first_lags = [](const std::array<float, kLags + 1>& v) {
    return std::array<float, kLags>{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]};
  };
  // Only elements v[0] to v[9] of the 11 filled by acf1 are printed.
  runtime::write(unit, "(t2,'acf',t12,10f7.3)", first_lags(ac));
  runtime::write(unit, "(t2,'pacf',t12,10f7.3)", first_lags(pac));
  runtime::write(unit, "(t2,'95% c.l.',t12,10f7.3)", first_lags(limit));
}

void write_autoregression(int unit, char letter, Span1<const float> chron,
                          Span1<const int> sample_depth, int n, Span1<float> coef, Span1<float> wk1,
                          Span1<float> wk2, Span1<float> wkm) {
  int order = 0;
  float pvar = 0.0f;
  // memcof1 is offered orders 0 to 10 and returns the order it chose in order, and pvar.
  toolkit::memcof1(chron, sample_depth, n, kMaxOrderPlusOne, order, pvar, coef, 0, wk1, wk2, wkm);
  constexpr std::string_view kTail = "autoregressive model ------------------|";
  // For 'b' or any other letter no title is written, but the table still follows.
  if (letter == 'n') {
    runtime::write(unit, "(/,t2,a,a)", "|------------------ raw data chronology ", kTail);
  } else if (letter == 's') {
    runtime::write(unit, "(/,t2,a,a)", "|------------------ standard chronology ", kTail);
  } else if (letter == 'r') {
    runtime::write(unit, "(/,t2,a,a)", "|------------------ residual chronology ", kTail);
  }
  runtime::write(unit, "(/,t2,a)", "ord    rsq    " + std::string(kLagHeader));
  // The row is pvar under "rsq", then coef(1..order); with order 0 only pvar is printed.
  std::vector<float> row{pvar};
  for (int k = 1; k <= order; ++k) row.push_back(coef(k));
  runtime::write(unit, "(t2,i2,1x,11f7.3)", order, row);
}

}  // namespace chronology
