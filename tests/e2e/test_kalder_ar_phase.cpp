// Whole runs of kalder through the autoregressive phase: the endogenous outliers with their table
// columns and series file, the kal chronology of a pooled model of order 0, the phase's skips, and
// which step the tab-delimited table takes its outlier columns from.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "kalder_data_sets.hpp"
#include "run_program.hpp"

namespace {

using e2e::lines_of;

// The "spikes" data set: eight series of white-ish widths 98 to 102 (hundredths of a millimetre,
// drawn by a fixed generator), six over 1901-2000 and two over 1931-2000, with planted widths:
// a common event year in which every series grows 150, and single departures of one series.
struct SpikeSeries {
  const char* id;
  int first;
};
constexpr int kLastYear = 2000;
constexpr int kSeriesCount = 8;
const SpikeSeries kSpikeSeries[kSeriesCount] = {
    {"SPK01A", 1901}, {"SPK01B", 1901}, {"SPK02A", 1901}, {"SPK02B", 1901},
    {"SPK03A", 1901}, {"SPK03B", 1901}, {"SPK04A", 1931}, {"SPK04B", 1931}};
constexpr int kEventYear = 1950;

struct Planted {
  int series;  // 0-based
  int year;
  int width;
};
// Two negative departures in 1935, one of each sign in 1960, one in a year of six series (1910,
// 1920) and one in a series that starts late (1940).
const Planted kPlanted[] = {{5, 1910, 50},  {0, 1920, 150}, {1, 1935, 50}, {2, 1935, 50},
                            {6, 1940, 160}, {3, 1960, 150}, {4, 1960, 50}};

std::vector<int> spike_widths(int k) {
  uint32_t state = 12345u + 7919u * static_cast<uint32_t>(k);
  std::vector<int> widths;
  for (int year = kSpikeSeries[k].first; year <= kLastYear; ++year) {
    state = state * 1664525u + 1013904223u;
    int width = 98 + static_cast<int>((state >> 16) % 5u);
    if (year == kEventYear) width = 150;
    for (const Planted& p : kPlanted) {
      if (p.series == k && p.year == year) width = p.width;
    }
    widths.push_back(width);
  }
  return widths;
}

std::string spike_file() {
  std::string text =
      "SPK    1 white widths with planted departures\n"
      "SPK    2 eight series of two starts\n"
      "SPK    3 hundredths of a millimetre\n";
  for (int k = 0; k < kSeriesCount; ++k) {
    text += test_support::tucson_rings(kSpikeSeries[k].id, kSpikeSeries[k].first, spike_widths(k));
  }
  return text;
}

int depth_of(int year) {
  int depth = 0;
  for (const SpikeSeries& s : kSpikeSeries) depth += year >= s.first ? 1 : 0;
  return depth;
}

// Negative and positive outlier counts per year as the planted design gives them; the event
// year counts when the step sees every series' own departures (the series AR models), not when
// it sees departures from the chronology (the endogenous outliers).
struct Counts {
  int negative = 0;
  int positive = 0;
};
std::map<int, Counts> planted_counts(bool with_event) {
  std::map<int, Counts> counts;
  for (const Planted& p : kPlanted) {
    if (p.width < 100) --counts[p.year].negative;
    if (p.width > 100) ++counts[p.year].positive;
  }
  if (with_event) counts[kEventYear].positive = depth_of(kEventYear);
  return counts;
}

// Horizontal-line indices (option 4 = 6) without variance stabilization, biweight means with
// bootstrap limits smoothed over 30 years, running rbar over 10 years, short printout, series AR
// order = the pooled order (option 11 = 0) chosen by the first-minimum criterion (option 10 = 0).
std::map<int, std::string> spike_options(std::map<int, std::string> changes) {
  std::map<int, std::string> options = {{4, "6 0 0"},   {12, "2 1 30 0"}, {13, "0"},
                                        {16, "10 5 0"}, {17, "1"},        {9, "1 3 0"}};
  for (const auto& [k, v] : changes) options[k] = v;
  return options;
}

struct SpikeRun {
  e2e::Run run;
  int status = -1;
  SpikeRun(const std::string& name, const std::map<int, std::string>& changes) : run(name) {
    run.write("spikes.txt", spike_file());
    run.write("spikes_log.txt", e2e::log_file("spikes.txt", spike_options(changes)));
    run.write("files.txt", "spikes.txt\n");
    status = run.run(DENDRO_KALDER_BIN, e2e::batch_answers("files.txt"));
  }
  std::string read(const std::string& suffix) const { return run.read("spikes" + suffix); }
};

std::vector<std::string> fields_of(const std::string& line, char separator = '\t') {
  std::vector<std::string> fields;
  size_t from = 0;
  for (size_t at = line.find(separator); at != std::string::npos; at = line.find(separator, from)) {
    fields.push_back(line.substr(from, at - from));
    from = at + 1;
  }
  fields.push_back(line.substr(from));
  return fields;
}

// The table's rows by year, each as its fields after the year.
std::map<int, std::vector<std::string>> table_rows(const std::vector<std::string>& table) {
  std::map<int, std::vector<std::string>> rows;
  for (size_t k = 1; k < table.size(); ++k) {
    std::vector<std::string> fields = fields_of(table[k]);
    const int year = std::stoi(fields[0]);
    fields.erase(fields.begin());
    rows[year] = fields;
  }
  return rows;
}

std::string f83(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%8.3f", value);
  return text;
}

const char* const kChronologyNames = "year\tnum\tseg\tage\traw\tstd\tres\tkal";

// The four outlier columns of every table year against the planted design: counts (negative ones
// as negative numbers) and their fractions of the sample depth.
void expect_outlier_columns(const std::map<int, std::vector<std::string>>& rows,
                            const std::map<int, Counts>& expected) {
  ASSERT_EQ(rows.size(), 100u);
  for (const auto& [year, fields] : rows) {
    ASSERT_EQ(fields.size(), 11u) << year;
    const auto found = expected.find(year);
    const Counts c = found == expected.end() ? Counts{} : found->second;
    const double depth = depth_of(year);
    EXPECT_EQ(fields[7], f83(c.negative)) << year;
    EXPECT_EQ(fields[8], f83(c.positive)) << year;
    EXPECT_EQ(fields[9], f83(c.negative / depth)) << year;
    EXPECT_EQ(fields[10], f83(c.positive / depth)) << year;
  }
}

TEST(KalderArPhase, EndogenousOutliersAreThePlantedDeparturesOfEachSeries) {
  // AR method 1, stand dynamics 1, series saved in columns (option 18 = 5). The biweight mean of
  // eight series ignores one or two planted departures, so each planted value, and no noise value
  // (at most 2 % from the chronology), lies beyond 3.5 biweight scales of its series' departures;
  // in the event year every series departs with the chronology and none is an outlier. The test
  // is run with the median as mean chronology as well: the outlier test stays the biweight.
  for (const char* mean : {"2 1 30 0", "-50 0 30 0"}) {
    SCOPED_TRACE(mean);
    SpikeRun r("endogenous", {{12, mean}, {20, "1 0"}, {18, "5"}});
    ASSERT_EQ(r.status, 0);
    const std::vector<std::string> table = lines_of(r.read("_tabs.txt"));
    ASSERT_FALSE(table.empty());
    EXPECT_EQ(table[0], std::string(kChronologyNames) + "\tednabs\tedpabs\tednpct\tedppct");
    expect_outlier_columns(table_rows(table), planted_counts(false));

    // The outlier series: 1.0 in every year of a series but the planted ones, which keep their
    // departure + 1, close to the planted width over the series' mean width (the index); the
    // residual chronology stays within the tolerance of 1.
    constexpr double kDepartureTolerance = 0.03;
    const std::vector<std::string> saved = lines_of(r.read("_endo_outs.txt"));
    ASSERT_EQ(saved.size(), 101u);
    EXPECT_EQ(saved[0],
              "  year SPK01A   SPK01B   SPK02A   SPK02B   SPK03A   SPK03B   SPK04A   "
              "SPK04B  ");
    for (size_t row = 1; row < saved.size(); ++row) {
      const int year = 1900 + static_cast<int>(row);
      ASSERT_EQ(saved[row].substr(0, 6), test_support::right(year, 6));
      for (int k = 0; k < kSeriesCount; ++k) {
        const std::string cell = saved[row].substr(6 + 9 * static_cast<size_t>(k), 9);
        if (year < kSpikeSeries[k].first) {
          EXPECT_EQ(cell.find_first_not_of(" ."), std::string::npos) << year << " " << k;
          continue;
        }
        const Planted* planted = nullptr;
        for (const Planted& p : kPlanted) {
          if (p.series == k && p.year == year) planted = &p;
        }
        if (planted == nullptr) {
          EXPECT_EQ(cell, "   1.0000") << year << " " << k;
        } else {
          const std::vector<int> widths = spike_widths(k);
          double mean_width = 0;
          for (int w : widths) mean_width += w;
          mean_width /= static_cast<double>(widths.size());
          EXPECT_NEAR(std::stod(cell), planted->width / mean_width, kDepartureTolerance)
              << year << " " << k;
        }
      }
    }
  }
}

TEST(KalderArPhase, APooledOrderOfZeroLeavesTheKalChronologyTheResidualOne) {
  SpikeRun r("order_zero", {});
  ASSERT_EQ(r.status, 0);
  // White widths: the first-minimum criterion keeps order 0 (the premise of this test).
  const std::string out = r.read("_out.txt");
  ASSERT_NE(out.find(" selected autoregression order:   0\n"), std::string::npos);

  // The chronology file: the kal lines repeat the residual lines but for their tag.
  std::vector<std::string> res, kal;
  for (const std::string& line : lines_of(r.read("_crns.txt"))) {
    if (line.size() == 85 && line.substr(80) == "  res") res.push_back(line.substr(0, 80));
    if (line.size() == 85 && line.substr(80) == "  kal") kal.push_back(line.substr(0, 80));
  }
  ASSERT_EQ(res.size(), 11u);
  EXPECT_EQ(kal, res);

  // The error file holds raw, standard, residual and kal blocks of 3 header and 11 lines; the kal
  // errors are the residual ones over sqrt(1).
  const std::vector<std::string> errors = lines_of(r.read("_errs.txt"));
  ASSERT_EQ(errors.size(), 56u);
  EXPECT_EQ(std::vector<std::string>(errors.begin() + 42, errors.end()),
            std::vector<std::string>(errors.begin() + 28, errors.begin() + 42));

  // The table's res and kal columns agree in every year.
  const auto rows = table_rows(lines_of(r.read("_tabs.txt")));
  ASSERT_EQ(rows.size(), 100u);
  for (const auto& [year, fields] : rows) {
    ASSERT_EQ(fields.size(), 7u) << year;  // AR method 1 without stand dynamics
    EXPECT_EQ(fields[6], fields[5]) << year;
  }

  // The bootstrap limits: widened by sqrt(1 - 1) + 1 = 1 around the same chronology.
  const std::vector<std::string> res_limits = lines_of(r.read("_res_95%cl.txt"));
  const std::vector<std::string> kal_limits = lines_of(r.read("_kal_95%cl.txt"));
  ASSERT_EQ(res_limits.size(), 101u);
  EXPECT_EQ(res_limits[0], "  year    nc     res    2.5%   97.5%   30spl    2.5%   97.5%");
  EXPECT_EQ(kal_limits[0], "  year    nc     kal    2.5%   97.5%   30spl    2.5%   97.5%");
  EXPECT_EQ(std::vector<std::string>(kal_limits.begin() + 1, kal_limits.end()),
            std::vector<std::string>(res_limits.begin() + 1, res_limits.end()));
  int with_limits = 0;
  for (size_t k = 1; k < res_limits.size(); ++k) {
    with_limits += res_limits[k].substr(20, 8) != res_limits[k].substr(28, 8) ? 1 : 0;
  }
  EXPECT_EQ(with_limits, 100);  // six or more series every year
}

const char* const kPooledBanner =
    " |======================= pooled autoregression analysis =======================|";
const char* const kSeriesBanner =
    " |================== individual series autoregression analyses =================|";

TEST(KalderArPhase, WithoutAnArMethodThePhaseIsSkipped) {
  SpikeRun r("no_ar", {{9, "0 0 0"}, {20, "1 0"}, {18, "5"}});
  ASSERT_EQ(r.status, 0);
  const std::string out = r.read("_out.txt");
  EXPECT_NE(out.find("standard chronology statistics"), std::string::npos);
  for (const char* absent : {kPooledBanner, kSeriesBanner, "residual chronology statistics",
                             "kalder chronology statistics", "prewhitened data"}) {
    EXPECT_EQ(out.find(absent), std::string::npos) << absent;
  }
  std::set<std::string> tags;
  for (const std::string& line : lines_of(r.read("_crns.txt"))) {
    if (line.size() == 85) tags.insert(line.substr(82));
  }
  EXPECT_EQ(tags, (std::set<std::string>{"raw", "std"}));
  for (const char* suffix :
       {"_res.txt", "_res_rbar.txt", "_endo_outs.txt", "_res_95%cl.txt", "_kal_95%cl.txt"}) {
    EXPECT_FALSE(r.run.exists(std::string("spikes") + suffix)) << suffix;
  }
  // Stand dynamics 1 keeps the endogenous-outlier variant of the table; nothing filled its res,
  // kal and outlier columns.
  const std::vector<std::string> table = lines_of(r.read("_tabs.txt"));
  ASSERT_EQ(table.size(), 101u);
  EXPECT_EQ(table[0], std::string(kChronologyNames) + "\tednabs\tedpabs\tednpct\tedppct");
  for (const auto& [year, fields] : table_rows(table)) {
    ASSERT_EQ(fields.size(), 11u);
    for (size_t k = 5; k < 11; ++k) EXPECT_EQ(fields[k], "  -9.990") << year << " " << k;
  }
}

TEST(KalderArPhase, WithoutAMeanChronologyOnlyTheSeriesModelsRun) {
  // Mean chronology 0 with AR method 1, stand dynamics 1, series saved, common period 1931-2000.
  SpikeRun r("no_mean_ar", {{12, "0 1 30 0"}, {20, "1 0"}, {18, "5"}, {14, "1931 2000"}});
  ASSERT_EQ(r.status, 0);
  const std::vector<std::string> out = lines_of(r.read("_out.txt"));
  const int pooled = e2e::line_holding(out, kPooledBanner);
  const int series = e2e::line_holding(out, kSeriesBanner);
  const int common = e2e::line_holding(
      out, " |=================== prewhitened data common period analyses ==================|");
  EXPECT_GT(pooled, 0);
  EXPECT_GT(series, pooled);
  EXPECT_GT(common, series);
  const std::string text = r.read("_out.txt");
  for (const char* absent :
       {"chronology statistics", "rewhitened chronology", "kalder chronology"}) {
    EXPECT_EQ(text.find(absent), std::string::npos) << absent;
  }
  // The residual series (mean 1 for order 0: the indices themselves) and their running rbar.
  const std::vector<std::string> residuals = lines_of(r.read("_res.txt"));
  ASSERT_EQ(residuals.size(), 101u);
  EXPECT_EQ(residuals[0].substr(0, 20), "  year SPK01A   SPK0");
  EXPECT_EQ(lines_of(r.read("_res_rbar.txt"))[0], "year\tcorrs\trbar\tsdev\tserr\teps \tcores");
  EXPECT_FALSE(r.run.exists("spikes_endo_outs.txt"));
  EXPECT_FALSE(r.run.exists("spikes_res_95%cl.txt"));
  EXPECT_EQ(r.read("_crns.txt"), "");
  EXPECT_EQ(r.read("_tabs.txt"), "");
}

TEST(KalderArPhase, TheTableTakesItsOutlierColumnsFromTheStepOfTheArMethod) {
  // AR methods 2 and 3 (outlier criterion 3.5 robust scales) count the outliers of each series'
  // own AR model: the event year counts in every series. AR method 1 with stand dynamics 1 counts
  // the endogenous outliers: departures from the chronology, so not the event year. AR method 1
  // without stand dynamics carries no outlier columns.
  struct Case {
    const char* ar;
    const char* stand_dynamics;
    const char* names;  // empty: no outlier columns
    bool event_counts;
  };
  const Case cases[] = {
      {"1 3 0", "1 0", "\tednabs\tedpabs\tednpct\tedppct", false},
      {"2 3 0", "1 0", "\tarnabs\tarpabs\tarnpct\tarppct", true},
      {"2 3 0", "0 0", "\tarnabs\tarpabs\tarnpct\tarppct", true},
      {"3 3 0", "1 0", "\tarnabs\tarpabs\tarnpct\tarppct", true},
      {"1 3 0", "0 0", "", false},
      {"1 3 0", "2 0", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("AR ") + c.ar + ", stand dynamics " + c.stand_dynamics);
    // Release detection (stand dynamics 2) over 5 years, 25 % growth change, one standard error.
    SpikeRun r(
        "variants",
        {{9, c.ar}, {20, c.stand_dynamics}, {12, "2 0 30 0"}, {21, "5"}, {22, "25"}, {23, "1"}});
    ASSERT_EQ(r.status, 0);
    const std::vector<std::string> table = lines_of(r.read("_tabs.txt"));
    ASSERT_EQ(table.size(), 101u);
    EXPECT_EQ(table[0], std::string(kChronologyNames) + c.names);
    const auto rows = table_rows(table);
    if (std::string(c.names).empty()) {
      for (const auto& [year, fields] : rows) EXPECT_EQ(fields.size(), 7u) << year;
    } else {
      expect_outlier_columns(rows, planted_counts(c.event_counts));
    }
  }
}

// The "reddish" data set: eight series of 1901-2000 whose widths follow a first-order
// autoregression with coefficient 0.6 around 100 (hundredths of a millimetre), innovations drawn
// uniformly by a fixed generator, so that the pooled model has persistence to put back.
std::string reddish_file() {
  std::string text = "RED    1 persistent widths\nRED    2 eight series\nRED    3 hundredths\n";
  for (int k = 0; k < kSeriesCount; ++k) {
    uint32_t state = 4242u + 104729u * static_cast<uint32_t>(k);
    double x = 0;
    std::vector<int> widths;
    for (int year = 1901; year <= kLastYear; ++year) {
      state = state * 1664525u + 1013904223u;
      const double innovation = static_cast<double>(state >> 8) / 16777216.0 - 0.5;
      x = 0.6 * x + 60.0 * innovation;
      widths.push_back(100 + static_cast<int>(std::lround(x)));
    }
    text += test_support::tucson_rings("RED0" + std::to_string(k + 1) + "A", 1901, widths);
  }
  return text;
}

TEST(KalderArPhase, ThePooledInflationWidensTheKalLimitsAndScalesItsErrors) {
  e2e::Run run("reddish");
  run.write("red.txt", reddish_file());
  run.write("red_log.txt", e2e::log_file("red.txt", spike_options({})));
  run.write("files.txt", "red.txt\n");
  ASSERT_EQ(run.run(DENDRO_KALDER_BIN, e2e::batch_answers("files.txt")), 0);

  // The variance inflation v as the pooled report prints it (a percentage with two decimals).
  const std::string out = run.read("red_out.txt");
  const std::string label = " variance inflation from autoregression:";
  const size_t at = out.find(label);
  ASSERT_NE(at, std::string::npos) << "the pooled model has order 0";
  const double v = std::stod(out.substr(at + label.size(), 8)) / 100.0;
  ASSERT_GT(v, 1.05);
  const double f = std::sqrt(v - 1.0) + 1.0;

  // The kal limits are the residual chronology's half-widths, measured from the chronology the
  // residual limits were made for (the one in their file, before the rewhitening that the
  // table's res column shows), widened by f around the kal chronology. Every value carries 3
  // decimals: the tolerance covers their roundings times f.
  const auto rows = table_rows(lines_of(run.read("red_tabs.txt")));
  const std::vector<std::string> res = lines_of(run.read("red_res_95%cl.txt"));
  const std::vector<std::string> kal = lines_of(run.read("red_kal_95%cl.txt"));
  ASSERT_EQ(res.size(), 101u);
  ASSERT_EQ(kal.size(), 101u);
  const double tolerance = 0.0015 * (f + 1.0);
  double widest = 0;
  int rewhitened = 0;
  for (size_t k = 1; k < kal.size(); ++k) {
    const int year = std::stoi(kal[k].substr(0, 6));
    const double kal_value = std::stod(kal[k].substr(12, 8));
    EXPECT_EQ(f83(kal_value), rows.at(year)[6]) << year;
    const double res_value = std::stod(res[k].substr(12, 8));
    rewhitened += f83(res_value) != rows.at(year)[5] ? 1 : 0;
    const double res_lower = std::stod(res[k].substr(20, 8));
    const double res_upper = std::stod(res[k].substr(28, 8));
    EXPECT_NEAR(std::stod(kal[k].substr(28, 8)) - kal_value, (res_upper - res_value) * f, tolerance)
        << year;
    EXPECT_NEAR(kal_value - std::stod(kal[k].substr(20, 8)), (res_value - res_lower) * f, tolerance)
        << year;
    widest = std::max(widest, res_upper - res_lower);
  }
  EXPECT_GT(rewhitened, 0);  // the residual chronology kept persistence of its own
  EXPECT_GT(widest, 0.05);   // limits wide enough for the widening to show

  // The kal errors are the residual ones over sqrt(v), both in thousandths (Tucson index lines
  // of ten value and depth fields): one thousandth of rounding each.
  const std::vector<std::string> errors = lines_of(run.read("red_errs.txt"));
  ASSERT_EQ(errors.size(), 56u);
  for (size_t line = 31; line < 42; ++line) {
    for (size_t field = 0; field < 10; ++field) {
      const int residual = std::stoi(errors[line].substr(10 + 7 * field, 4));
      const int kal_error = std::stoi(errors[line + 14].substr(10 + 7 * field, 4));
      if (residual == 9990) {
        EXPECT_EQ(kal_error, 9990);
        continue;
      }
      EXPECT_NEAR(kal_error, residual / std::sqrt(v), 1.0) << errors[line];
    }
  }
}

}  // namespace
