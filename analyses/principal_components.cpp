/*
 * Runs the common-period principal components analysis of n series over years(1)..years(2) and
 * then a varimax rotation of the components kept. pca copies the values out of common_data and
 * hands the correlation matrix in corr to principal_components, which replaces it by its
 * eigenvectors. A cutoff c comes from the broken stick or the console menu. component_scores then
 * writes the component scores over common_data, and report_components writes the tables, files and
 * plots. Last, varimax_factors scales and rotates the first c columns of corr and writes the
 * factor scores over common_data, and report_factors reports them. Every report reads the Analysis
 * record built once by pca.
 */
#include "analyses/principal_components.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "analyses/linear_algebra.hpp"
#include "analyses/matrix_view.hpp"
#include "analyses/varimax.hpp"
#include "graphics/analysis_plots.hpp"
#include "runtime/console.hpp"
#include "runtime/io.hpp"
#include "toolkit/blocks.hpp"
#include "toolkit/data_set_files.hpp"
#include "toolkit/text_routines.hpp"

namespace analyses {

namespace {

constexpr int kPrintedComponents = 10;  // columns of the general-output tables
constexpr int kFactorsPerRow = 20;      // rotated loadings per general-output row
constexpr int kFirstLineValues = 1000;  // values on the first line of a file's value rows
constexpr int kLineValues = 999;        // values on each further line, and numbers per header line
constexpr int kPageComponents = 4;      // components per plot page

// The stage part of each file name, indexed by data_kind - 1 like the title tables below.
const char* const kStage[4] = {"raw", "trn", "det", "res"};
// The menu heading for each data kind, shown by cutoff_menu.
const char* const kCutoffStage[4] = {"Raw Measurements common period principal components.",
                                     "Transformed data common period principal components.",
                                     "Detrended indices common period principal components.",
                                     "Residual indices common period principal components."};
const char* const kPcLoadingsTitle[4] = {" raw measurements common period principal components",
                                         " transformed data common period principal components",
                                         " detrended indices common period principal components",
                                         " residual indices common period principal components"};
const char* const kPcScoresTitle[4] = {
    "raw measurements common period pc scores", "transformed data common period pc scores",
    "detrended indices common period pc scores", "residual indices common period pc scores"};
const char* const kVfLoadingsTitle[4] = {" raw measurements common period varimax factors",
                                         " transformed data common period varimax factors",
                                         " detrended indices common period varimax factors",
                                         " residual indices common period varimax factors"};
const char* const kVfScoresTitle[4] = {"raw measurements common period varimax scores",
                                       "transformed data common period varimax scores",
                                       "detrended indices common period varimax scores",
                                       "residual indices common period varimax scores"};

// Everything the two halves of the analysis share.
struct Analysis {
  // On entry the values of the series (rows are years, ld apart). Later it holds the component
  // scores and then the factor scores.
  runtime::Span1<float> common_data;
  // The correlation matrix, then the eigenvectors, then the scaled loadings (leading dimension
  // maxser).
  runtime::Span1<float> corr;
  runtime::Span1<const runtime::Text<8>> ids;
  std::string_view file_prefix;
  // The file name stem that kalder_file_prefix gives for file_prefix; open_file adds the suffix to
  // it.
  std::string stem;
  int n = 0;      // series
  // L, the rows of the common period, last_year - first_year + 1.
  int years = 0;  // L
  int first_year = 0;
  int last_year = 0;
  int kind = 1;  // data_kind, 1 to 4
  // Leading dimension of corr, rotated and the work matrices.
  int maxser = 0;
  // Leading dimension of common_data.
  int ld = 0;
  // The general-output unit that takes the tables.
  int unit = 0;
  runtime::Mat<float> data;  // the standardised values, kept for the factor scores
};

// Options 2 and 3 draw plots. Any other value draws none.
bool plots_on(int option) { return option == 2 || option == 3; }

// A value row of a principal-component file: the label from column 2 and the values, the
// first in a 7-column field, then 8-column fields; after 1000 values the row goes on in lines
// of 999.
void write_file_values(int unit, std::string_view label, const std::vector<float>& values) {
  // For 2500 values: 1000 on the labelled line, then lines of 999 and 501.
  const size_t first_count = std::min(values.size(), static_cast<size_t>(kFirstLineValues));
  std::vector<float> line(values.begin(), values.begin() + static_cast<long>(first_count));
  runtime::write(unit, "(1x,a10,f7.3,999f8.3)", label, line);
  for (size_t from = first_count; from < values.size(); from += kLineValues) {
    const size_t to = std::min(values.size(), from + kLineValues);
    line.assign(values.begin() + static_cast<long>(from), values.begin() + static_cast<long>(to));
    runtime::write(unit, "(999f8.3)", line);
  }
}

// A component number after the first in a column header: five blanks and three digits, or
// four and four from number 1000 on, so that the numbers keep to the 8-column pitch.
std::string header_number(int k) {
  // Both formats fill 8 columns: 5 blanks and i3 up to 999, then 4 blanks and i4, so that 1000
  // still fits.
  return k < 1000 ? runtime::write_text("(5x,i3)", k) : runtime::write_text("(4x,i4)", k);
}

// " series_id   #" and the component numbers 1..count, 999 to a line.
void write_loadings_header(int unit, int count) {
  // The first number goes in i3 right after "#". The later ones go through header_number.
  std::string line = " series_id   #" + runtime::write_text("(i3)", 1);
  int on_line = 1;
  for (int k = 2; k <= count; ++k) {
    // on_line counts the numbers on the current line. With count = 1000 the first line ends at 999
    // and the second holds only 1000, with no "series_id" prefix.
    if (on_line == kLineValues) {
      runtime::write_record(unit, line);
      line.clear();
      on_line = 0;
    }
    line += header_number(k);
    ++on_line;
  }
  runtime::write_record(unit, line);
}

// "  year  #" and the component numbers 1..count.
void write_scores_header(int unit, int count) {
  // Unlike the loadings header, this header is never split: every number goes on one record.
  std::string line = "  year  #" + runtime::write_text("(i4)", 1);
  for (int k = 2; k <= count; ++k) line += header_number(k);
  runtime::write_record(unit, line);
}

// One row per series: the identifier and its first `count` loadings (columns of m).
void write_loadings_rows(const Analysis& a, int unit, runtime::Span1<float> m, int count) {
  // The repeat count is built into the format so that each series' row is one record whatever
  // count is.
  const runtime::Format row = runtime::Format::parse("(2x,a8," + std::to_string(count) + "f8.3)");
  std::vector<float> values(static_cast<size_t>(count));
  for (int i = 1; i <= a.n; ++i) {
    for (int j = 1; j <= count; ++j)
      values[static_cast<size_t>(j - 1)] = element(m, a.maxser, i, j);
    runtime::write(unit, row, a.ids(i), values);
  }
}

// One row per year: the year and its first `count` scores (columns of common_data).
void write_scores_rows(const Analysis& a, int unit, int count) {
  // The year in i6, then one f8.3 per component, one record per year.
  const runtime::Format row = runtime::Format::parse("(i6," + std::to_string(count) + "f8.3)");
  std::vector<float> values(static_cast<size_t>(count));
  for (int t = 1; t <= a.years; ++t) {
    for (int j = 1; j <= count; ++j) {
      values[static_cast<size_t>(j - 1)] = element(a.common_data, a.ld, t, j);
    }
    runtime::write(unit, row, a.first_year + t - 1, values);
  }
}

// Every file goes through the one scratch unit, so each open_file must be followed by close_unit
// before the next one.
void open_file(const Analysis& a, std::string_view kind) {
  runtime::create_file(
      toolkit::unit::kScratch,
      runtime::file_name(a.stem, toolkit::components_suffix(kind, kStage[a.kind - 1])));
}

// The plot pages of a group: `count` components four to a page. loadings: columns of m (rows
// 1..n) drawn with loads1; otherwise the columns of common_data (rows 1..L) with scores1.
// percent(j) is the percentage of component j.
void draw_pages(const Analysis& a, bool loadings, runtime::Span1<float> m,
                const std::vector<float>& percent, int count, const char* title, int code,
                int& more_plots) {
  // The panel has the leading dimension of its source (maxser for loadings, ld for scores), the
  // one passed on to loads1 or scores1.
  runtime::Mat<float> panel(loadings ? a.maxser : a.ld, kPageComponents, 0.0f);
  std::array<float, kPageComponents> pc_percent{};
  std::array<int, kPageComponents> pc_number{};
  const runtime::Text<65> pc_title(title);
  const std::array<int, 2> period = {a.first_year, a.last_year};
  const int rows = loadings ? a.n : a.years;
  // With count = 10 there are 3 pages, the last with 2 components.
  const int pages = (count + kPageComponents - 1) / kPageComponents;
  for (int page = 1; page <= pages; ++page) {
    // Slots left unused on a short last page keep percentage 0 and number 0.
    pc_percent.fill(0.0f);
    pc_number.fill(0);
    // Cleared on every page so that a short last page carries no column left over from the page
    // before.
    for (int k = 1; k <= kPageComponents; ++k)
      for (int r = 1; r <= rows; ++r) panel(r, k) = 0.0f;
    const int first = (page - 1) * kPageComponents + 1;
    const int on_page = std::min(kPageComponents, count - first + 1);
    for (int k = 1; k <= on_page; ++k) {
      const int j = first + k - 1;
      pc_percent[static_cast<size_t>(k - 1)] = percent[static_cast<size_t>(j - 1)];
      pc_number[static_cast<size_t>(k - 1)] = j;
      for (int r = 1; r <= rows; ++r) {
        panel(r, k) = loadings ? element(m, a.maxser, r, j) : element(a.common_data, a.ld, r, j);
      }
    }
    const runtime::Span1<const float> percent_view(pc_percent.data(), kPageComponents);
    const runtime::Span1<const int> number_view(pc_number.data(), kPageComponents);
    if (loadings) {
      graphics::loads1(panel.all(), a.n, on_page, a.file_prefix, pc_title.view(), more_plots,
                       a.maxser, a.kind, percent_view, code, number_view, count);
    } else {
      // scores1 takes the period as two years and the panel's four columns at leading dimension
      // ld.
      graphics::scores1(panel.all(), runtime::Span1<const int>(period.data(), 2), on_page,
                        a.file_prefix, pc_title.view(), more_plots, a.ld, kPageComponents,
                        percent_view, a.kind, code, number_view, count);
    }
    runtime::console::note_progress();  // a page done: the run moves on
  }
}

// The tables, files and plots of the varimax factors worked out by varimax_factors.
void report_factors(Analysis& a, const FactorResult& f, int c, runtime::Span1<float> rotated,
                    runtime::Span1<float> eigenvalues, int& more_plots) {
  // The console tables show only the first ten factors per line. The full results go to the
  // vfloads and vfscores files.
  const int out = a.unit;
  runtime::write(out,
                 "(/1x,'|--------- all series common period varimax factor rotation - ev>1.0) ',"
                 "'---------|')");
  runtime::write(out,
                 "(1x,'|--------- refer to saved output files for complete tabulated results ',"
                 "'---------|')");
  runtime::write(out,
                 "(/13x,'vf #1  vf #2  vf #3  vf #4  vf #5  vf #6  vf #7  vf #8  vf #9  vf#10')");
  // Both vectors run through the same loop. Every group of ten values is one line, and the label
  // is repeated on each.
  for (const auto& [label, values] :
       {std::pair{"% variance:", &f.variance}, std::pair{"cumulative:", &f.cumulative}}) {
    for (size_t from = 0; from < values->size(); from += kPrintedComponents) {
      const size_t to = std::min(values->size(), from + kPrintedComponents);
      std::vector<float> row(values->begin() + static_cast<long>(from),
                             values->begin() + static_cast<long>(to));
      runtime::write(out, "(1x,a11,f6.3,9f7.3)", label, row);
    }
  }
  runtime::write(out,
                 "(/13x,'|--------------------- varimax factor loadings --------------------|')");
  for (int i = 1; i <= a.n; ++i) {
    // The header is written before series 1 and before every series whose number is a multiple of
    // 20 (20, 40, ...).
    if (i == 1 || i % kFactorsPerRow == 0) {
      runtime::write(out,
                     "(1x,'series id   vl_#1  vl_#2  vl_#3  vl_#4  vl_#5  vl_#6  vl_#7  vl_#8  "
                     "vl_#9  vl#10')");
    }
    // Up to 20 loadings on the identifier's line; more factors go on below, aligned.
    std::vector<float> row;
    // Row i of the first c columns of rotated, the rotated loadings of series i.
    for (int j = 1; j <= c; ++j) row.push_back(element(rotated, a.maxser, i, j));
    const size_t first_count = std::min(row.size(), static_cast<size_t>(kFactorsPerRow));
    runtime::write(out, "(2x,a8,1x,20f7.3)", a.ids(i),
                   std::vector<float>(row.begin(), row.begin() + static_cast<long>(first_count)));
    for (size_t from = first_count; from < row.size(); from += kFactorsPerRow) {
      const size_t to = std::min(row.size(), from + kFactorsPerRow);
      runtime::write(out, "(11x,20f7.3)",
                     std::vector<float>(row.begin() + static_cast<long>(from),
                                        row.begin() + static_cast<long>(to)));
    }
  }

  const int file = toolkit::unit::kScratch;
  // The file holds every factor, unlike the console tables.
  open_file(a, "vfloads");
  write_file_values(file, "% variance", f.variance);
  write_file_values(file, "cumulative", f.cumulative);
  write_loadings_header(file, c);
  write_loadings_rows(a, file, rotated, c);
  runtime::close_unit(file);

  std::vector<float> percent(static_cast<size_t>(c));
  // After varimax_factors, eigenvalues(j) is the value also held in f.variance[j-1], so the plot
  // percentage is 100 times it.
  for (int j = 1; j <= c; ++j) percent[static_cast<size_t>(j - 1)] = eigenvalues(j) * 100.0f;
  if (plots_on(more_plots)) {
    draw_pages(a, true, rotated, percent, c, kVfLoadingsTitle[a.kind - 1], 2, more_plots);
  }
  // If the inverse in varimax_factors failed, there are no factor scores and common_data still
  // holds the scaled component scores.
  if (!f.scores) return;

  open_file(a, "vfscores");
  write_scores_header(file, c);
  write_scores_rows(a, file, c);
  runtime::close_unit(file);
  if (plots_on(more_plots)) {
    // With loadings false, draw_pages plots columns of common_data (the factor scores). rotated is
    // passed but not read.
    draw_pages(a, false, rotated, percent, c, kVfScoresTitle[a.kind - 1], 2, more_plots);
  }
}

// The tables of the general output, the loadings file, the component scores file (the scores
// already in common_data) and the plots of the k analysed components, c of them kept.
void report_components(Analysis& a, const PcResult& r, int c, runtime::Span1<float> eigenvalues,
                       runtime::Span1<float> corr, int& summary_plots_option) {
  const int unit = a.unit;
  const int k = r.k;
  // The console tables show at most ten components. The files take all k.
  const int shown = std::min(k, kPrintedComponents);
  // Collects value(j) for j = 1..shown into one row for a table line.
  auto first_values = [&](auto value) {
    std::vector<float> v;
    for (int j = 1; j <= shown; ++j) v.push_back(value(j));
    return v;
  };
  // 1-based access to the result vectors.
  auto at = [](const std::vector<float>& v, int j) { return v[static_cast<size_t>(j - 1)]; };
  runtime::write(unit,
                 "(/1x,'|----------- all series common period principal components analysis ',"
                 "'-----------|')");
  runtime::write(unit,
                 "(1x,'|--------- refer to saved output files for complete tabulated results ',"
                 "'---------|')");
  runtime::write(unit,
                 "(/13x,'ev #1  ev #2  ev #3  ev #4  ev #5  ev #6  ev #7  ev #8  ev #9  ev#10')");
  runtime::write(unit, "(1x,'eigenvalue:',f6.3,9f7.3)",
                 first_values([&](int j) { return eigenvalues(j); }));
  runtime::write(unit, "(1x,'eval sderr:',f6.3,9f7.3)",
                 first_values([&](int j) { return at(r.serr, j); }));
  runtime::write(unit, "(1x,'% variance:',f6.3,9f7.3)",
                 first_values([&](int j) { return at(r.variance, j); }));
  runtime::write(unit, "(1x,'cumulative:',f6.3,9f7.3)",
                 first_values([&](int j) { return at(r.cumulative, j); }));
  {
    std::vector<runtime::OutItem> items;
    // flags is sized before the loop, so the views taken of its strings are not moved by its
    // growth while items is filled.
    std::vector<std::string> flags(static_cast<size_t>(shown));
    for (int j = 1; j <= shown; ++j) {
      // Each broken-stick value is followed by its one-letter flag: '*' above the stick, or blank.
      flags[static_cast<size_t>(j - 1)] = std::string(1, r.above_stick[static_cast<size_t>(j - 1)]);
      items.emplace_back(static_cast<double>(at(r.broken_stick, j)));
      items.emplace_back(std::string_view(flags[static_cast<size_t>(j - 1)]));
    }
    runtime::write_items(unit, runtime::cached_format("(1x,'brokn stck:',10(f6.3,a1))"), items);
  }
  runtime::write(unit,
                 "(1x,'broken stick order selected for eigenvalue + 1se above broken stick ',"
                 "'value: ',i3)",
                 c);
  runtime::write(unit,
                 "(/13x,'|---------------------- eigenvector loadings ----------------------|')");
  runtime::write(unit,
                 "(1x,'series id   eg_#1  eg_#2  eg_#3  eg_#4  eg_#5  eg_#6  eg_#7  eg_#8  eg_#9  "
                 "eg#10')");
  // Row i of the first ten eigenvectors, the loadings of series i.
  for (int i = 1; i <= a.n; ++i) {
    runtime::write(unit, "(2x,a8,1x,10f7.3)", a.ids(i),
                   first_values([&](int j) { return element(corr, a.maxser, i, j); }));
  }

  // Loadings file.
  const int file = toolkit::unit::kScratch;
  {
    // The file has all k eigenvalues, after any rescaling for a short period.
    std::vector<float> values(static_cast<size_t>(k));
    for (int j = 1; j <= k; ++j) values[static_cast<size_t>(j - 1)] = eigenvalues(j);
    open_file(a, "pcloads");
    write_file_values(file, "eigenvalue", values);
    write_file_values(file, "eval sderr", r.serr);
    write_file_values(file, "% variance", r.variance);
    write_file_values(file, "cumulative", r.cumulative);
    write_file_values(file, "brokn stck", r.broken_stick);
    write_loadings_header(file, k);
    write_loadings_rows(a, file, corr, k);
    runtime::close_unit(file);
  }
  std::vector<float> percent(static_cast<size_t>(k));
  for (int j = 1; j <= k; ++j) {
    // The divisor is K or, for a short period, L. An eigenvalue of 3.2 with a divisor of 16 gives
    // 20 percent.
    percent[static_cast<size_t>(j - 1)] = eigenvalues(j) / static_cast<float>(r.divisor) * 100.0f;
  }
  // Only the c kept components are plotted, and only if at least one was kept.
  if (plots_on(summary_plots_option) && c >= 1) {
    draw_pages(a, true, corr, percent, c, kPcLoadingsTitle[a.kind - 1], 1, summary_plots_option);
  }

  // The file takes the scores before the scaling below, as component_scores left them.
  open_file(a, "pcscores");
  write_scores_header(file, k);
  write_scores_rows(a, file, k);
  runtime::close_unit(file);
  // Scaled to unit variance for the plots (a component without variance is left as it is).
  for (int j = 1; j <= k; ++j) {
    // An eigenvalue of 4 divides the scores of that component by 2. An eigenvalue that is zero or
    // below would give no real root.
    if (eigenvalues(j) <= 0.0f) continue;
    const float root = std::sqrt(eigenvalues(j));
    for (int t = 1; t <= a.years; ++t) element(a.common_data, a.ld, t, j) /= root;
  }
  if (plots_on(summary_plots_option) && c >= 1) {
    draw_pages(a, false, corr, percent, c, kPcScoresTitle[a.kind - 1], 1, summary_plots_option);
  }
}

}  // namespace

// Returns the broken-stick count, the Kaiser-Guttman count, a typed count from 0 to k_count, or
// kReplot to draw the plot again.
int cutoff_menu(int k_count, int bs_count, int kg_count, int data_kind) {
  namespace console = runtime::console;
  runtime::check_index(data_kind, 1, 4);
  console::line();
  console::line(" Calculation of Significant Eigenvectors by two methods for:");
  console::line(std::string("  ") + kCutoffStage[data_kind - 1]);
  for (;;) {
    console::line();
    console::line(" You must provide an Eigenvalue cutoff for Varimax rotation");
    console::line(" *** The Broken-Stick Method is the recommended default ***");
    console::line();
    runtime::write(runtime::kConsoleOut,
                   "(1x,'<B>roken-Stick Method - Number of Eigenvalues > B-S ',i5)", bs_count);
    runtime::write(runtime::kConsoleOut,
                   "(1x,'[K]aiser-Guttman Rule - Number of Eigenvalues > 1 = ',i5)", kg_count);
    console::line(" [E]nter your eigenvalue cutoff if you think you are smart");
    console::line(" [R]eplot the Eigenvalue and Broken-Stick traces to decide");
    console::line();
    console::put(" Enter your selection :> ");
    // Only the first character of the answer counts. A blank one or B takes the broken-stick
    // count.
    const char choice = runtime::first_char(console::read_line());
    if (choice == ' ' || runtime::same_letter(choice, 'b')) return bs_count;
    if (runtime::same_letter(choice, 'k')) return kg_count;
    if (runtime::same_letter(choice, 'r')) return kReplot;
    // Any other letter is refused and the menu is shown again.
    if (!runtime::same_letter(choice, 'e')) {
      console::answer_refused();
      continue;
    }
    console::line();
    console::put(" Roll your own eigenvalue cutoff :> ");
    // An empty answer goes back to the menu, whose own empty answer would take the broken-stick
    // count in place of the cutoff the user chose to give.
    const std::string answer = console::read_line(console::EmptyAnswer::goes_back);
    int typed = 0;
    if (runtime::trim(answer).empty()) continue;
    // A typed integer outside 0..k_count gets the range message. A non-integer gets no message.
    // Both are then refused and the menu comes back.
    if (console::read_free_integer(answer, typed)) {
      if (typed >= 0 && typed <= k_count) return typed;
      // More components than were computed cannot be kept, and fewer than none is no answer.
      runtime::write(runtime::kConsoleOut, "(1x,'*** the cutoff must lie between 0 and',i5,' ***')",
                     k_count);
    }
    console::answer_refused();
  }
}

bool principal_components(int& n, int years, int maxser, int component_limit,
                          runtime::Span1<float> eigenvalues, runtime::Span1<float> fractions,
                          runtime::Span1<float> corr, PcResult& r) {
  // Every field starts from its default, so no count from an earlier call carries over.
  r = PcResult{};
  // K, the number of components, is bounded by the series and by component_limit. The divisor of
  // the percentages starts at K.
  int k_count = std::min(n, component_limit);
  r.divisor = k_count;

  // Eigen analysis, eigenvectors in the sign convention.
  htdql(n, maxser, eigenvalues, fractions, corr);
  // htdql sets n to 0 when an eigenvalue fails to converge. No component is then reported.
  if (n == 0) return false;
  {
    // Only the negation of columns matters here. The signs themselves are dropped.
    runtime::Vec1<int> signs(k_count);
    gmas(corr, n, k_count, maxser, signs);
  }
  // A period shorter than the number of components supports only L of them: their eigenvalues
  // are rescaled to a mean of L / K.
  if (years < k_count) {
    // Summed in double. For L = 5 and K = 10 the first five eigenvalues are scaled to sum to L*L/K
    // = 2.5.
    double sum = 0.0;
    for (int i = 1; i <= years; ++i) sum += eigenvalues(i);
    for (int i = 1; i <= years; ++i) {
      eigenvalues(i) = static_cast<float>(eigenvalues(i) * years / sum * years / k_count);
    }
    r.divisor = years;
    k_count = std::min(years, component_limit);
  }
  const int k = k_count;
  const auto size = static_cast<size_t>(k);
  r.k = k;
  // total is the sum of the k eigenvalues kept, the base of the variance fractions.
  float total = 0.0f;
  for (int j = 1; j <= k; ++j) {
    total += eigenvalues(j);
    // Counts eigenvalues of at least 1.
    if (eigenvalues(j) >= 1.0f) ++r.kg_count;
  }
  r.broken_stick.assign(size, 0.0f);
  r.serr.assign(size, 0.0f);
  r.above_stick.assign(size, ' ');
  float stick = 0.0f;
  // Summed from the last component up, the stick of component j is 1/j + ... + 1/k. For k = 4 this
  // gives 2.083, 1.083, 0.583 and 0.25.
  for (int j = k; j >= 1; --j) {
    stick += 1.0f / static_cast<float>(j);
    r.broken_stick[static_cast<size_t>(j - 1)] = stick;
  }
  // The standard error of an eigenvalue is lambda * sqrt(2/L). For L = 50 the factor is 0.2, so
  // lambda = 3 gives 0.6.
  const float se_factor = std::sqrt(2.0f / static_cast<float>(years));
  for (int j = 1; j <= k; ++j) r.serr[static_cast<size_t>(j - 1)] = eigenvalues(j) * se_factor;
  // Counts the leading components whose eigenvalue minus its standard error exceeds the stick, and
  // marks them. It stops at the first that does not.
  while (r.bs_count < k && eigenvalues(r.bs_count + 1) - r.serr[static_cast<size_t>(r.bs_count)] >
                               r.broken_stick[static_cast<size_t>(r.bs_count)]) {
    r.above_stick[static_cast<size_t>(r.bs_count)] = '*';
    ++r.bs_count;
  }
  // At least one component is kept by default, even when none clears the stick.
  if (r.bs_count == 0) r.bs_count = 1;
  r.variance.assign(size, 0.0f);
  r.cumulative.assign(size, 0.0f);
  float running = 0.0f;
  for (int j = 1; j <= k; ++j) {
    // fractions(j) becomes eigenvalue j's share of total, a fraction and not a percentage.
    // cumulative keeps the running sum.
    fractions(j) = eigenvalues(j) / total;
    running += fractions(j);
    r.variance[static_cast<size_t>(j - 1)] = fractions(j);
    r.cumulative[static_cast<size_t>(j - 1)] = running;
  }
  return true;
}

void component_scores(const runtime::Mat<float>& data, runtime::Span1<const float> vectors,
                      int maxser, int k, runtime::Span1<float> scores, int ld) {
  // scores(t, j) is the sum over series i of data(t, i) * vectors(i, j). It is used with the
  // eigenvectors and with the factor-score weights.
  for (int t = 1; t <= data.rows(); ++t) {
    for (int j = 1; j <= k; ++j) {
      float sum = 0.0f;
      for (int i = 1; i <= data.cols(); ++i) sum += data(t, i) * element(vectors, maxser, i, j);
      element(scores, ld, t, j) = sum;
    }
  }
}

FactorResult varimax_factors(const runtime::Mat<float>& data, int c, runtime::Span1<float> corr,
                             runtime::Span1<float> rotated, runtime::Span1<float> work3,
                             runtime::Span1<float> work4, runtime::Span1<float> eigenvalues,
                             runtime::Span1<float> fractions, runtime::Span1<float> common_data,
                             int maxser, int ld) {
  // The number of series is taken from data's columns, not from a count passed in.
  const int n = data.cols();
  FactorResult f;
  // Loadings: eigenvector j times the square root of its eigenvalue (a component whose
  // eigenvalue rounding left below 0 carries nothing).
  for (int j = 1; j <= c; ++j) {
    const float scale = std::sqrt(std::max(eigenvalues(j), 0.0f));
    for (int i = 1; i <= n; ++i) element(corr, maxser, i, j) *= scale;
  }
  varimax(corr, n, c, rotated, work3, eigenvalues, fractions, maxser);
  runtime::Vec1<int> signs(c);
  // The rotated factors follow the same sign convention as the eigenvectors. The signs are
  // dropped.
  gmas(rotated, n, c, maxser, signs);
  float running = 0.0f;
  for (int j = 1; j <= c; ++j) {
    running += eigenvalues(j);
    f.variance.push_back(eigenvalues(j));
    f.cumulative.push_back(running);
    // From here on, fractions holds the cumulative values.
    fractions(j) = running;
  }

  // Score weights W = B (B'B)^-1, in the place of the rotation matrix.
  for (int p = 1; p <= c; ++p) {
    for (int q = 1; q <= c; ++q) {
      float sum = 0.0f;
      for (int i = 1; i <= n; ++i) {
        sum += element(rotated, maxser, i, p) * element(rotated, maxser, i, q);
      }
      element(work4, maxser, p, q) = sum;
    }
  }
  float det = 0.0f;
  int status = 0;
  // crout replaces work4 by its inverse. If c is above kCroutLimit or the matrix is singular,
  // work4 is unchanged and there are no scores.
  crout(work4, c, det, maxser, status);
  if (status != 0) return f;
  // W = B (B'B)^-1, n by c, overwrites work3, which varimax used as work.
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= c; ++j) {
      float sum = 0.0f;
      for (int q = 1; q <= c; ++q) {
        sum += element(rotated, maxser, i, q) * element(work4, maxser, q, j);
      }
      element(work3, maxser, i, j) = sum;
    }
  }
  // The factor scores replace the component scores in columns 1..c of common_data.
  component_scores(data, work3, maxser, c, common_data, ld);
  f.scores = true;
  return f;
}

void pca(runtime::Span1<float> common_data, runtime::Span1<float> rotated,
         runtime::Span1<float> work3, runtime::Span1<float> work4,
         runtime::Span1<float> eigenvalues, runtime::Span1<float> fractions,
         std::string_view file_prefix, runtime::Span1<const runtime::Text<8>> common_ids, int& n,
         runtime::Span1<const int> years, runtime::Span1<float> corr, int& summary_plots_option,
         int data_kind, int maxser, int ld, int component_limit, int unit) {
  runtime::check_index(data_kind, 1, 4);
  Analysis a;
  a.common_data = common_data;
  a.corr = corr;
  a.ids = common_ids;
  a.file_prefix = file_prefix;
  // The file-name stem is formed once here and shared by every output file.
  a.stem = toolkit::kalder_file_prefix(file_prefix);
  a.n = n;
  a.first_year = years(1);
  a.last_year = years(2);
  a.years = a.last_year - a.first_year + 1;
  a.kind = data_kind;
  a.maxser = maxser;
  a.ld = ld;
  a.unit = unit;
  // A copy of the values, needed because component_scores overwrites common_data before
  // varimax_factors reads the values again.
  a.data = runtime::Mat<float>::raw(a.years, a.n);
  for (int i = 1; i <= a.n; ++i)
    for (int t = 1; t <= a.years; ++t) a.data(t, i) = element(common_data, ld, t, i);

  PcResult r;
  // n is passed by reference and may come back as 0. a.n keeps the count for the reports.
  if (!principal_components(n, a.years, maxser, component_limit, eigenvalues, fractions, corr, r)) {
    runtime::write(unit,
                   "(/10x,'*** eigenvector computation failed: no principal components ***')");
    return;
  }

  // The cutoff: by the broken stick, or chosen on the console beside the eigenvalue plot.
  int c = r.bs_count;
  // Without plots, c stays at the broken-stick count. With plots, the eigenvalue plot and the menu
  // repeat until the answer is not kReplot.
  if (plots_on(summary_plots_option)) {
    const runtime::Span1<const float> broken_stick(r.broken_stick.data(), r.k);
    const runtime::Span1<const float> serr(r.serr.data(), r.k);
    do {
      graphics::bsplt(r.k, broken_stick, eigenvalues, maxser, maxser, data_kind, serr);
      c = cutoff_menu(r.k, r.bs_count, r.kg_count, data_kind);
    } while (c == kReplot);
  }

  // Scores for all k components, not only the c kept ones, since the scores file lists all k.
  component_scores(a.data, corr, maxser, r.k, common_data, ld);
  report_components(a, r, c, eigenvalues, corr, summary_plots_option);
  // A typed cutoff of 0 ends the analysis after the principal components.
  if (c < 1) {
    runtime::write(unit, "(/15x,'zero eigenvalues selected, no varimax rotation performed')");
    return;
  }
  const FactorResult f = varimax_factors(a.data, c, corr, rotated, work3, work4, eigenvalues,
                                         fractions, common_data, maxser, ld);
  report_factors(a, f, c, rotated, eigenvalues, summary_plots_option);
}

}  // namespace analyses
