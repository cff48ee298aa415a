// make_dataset: writes a synthetic tree-ring data set in the Tucson ring-width decadal layout, for
// the example data and the benchmarks.
//
// It uses nothing of the project, so that it stays an independent check of the project's reader.
//
// The file it writes:
//   - three header lines, "SSS   k " (the first site code, the line number k in column 7) and a
//     text that starts in column 9 with a letter, so that no header line reads as a data line;
//   - per series, data lines "(a8,i4,10i6)": an identifier of eight columns, the year of the
//     line's first value in four, then up to ten values of six columns each; a line holds the
//     values of one decade, so the first line of a series starting in year y holds 10 - (y mod 10)
//     values and every later line starts at a multiple of ten; ring widths are integers in
//     hundredths of a millimetre, every one at least 1 and never 999; the stop marker 999 follows
//     the last value, on its line or, when that line is full, alone on the next decade's line.
//     Only the items of a line are written: a line with k items is 12 + 6k columns long.
//
// The ring widths follow a simple growth model, w = G(age) * exp(s * c(t) + d(t) + e(t)) * r:
//   - c(t), a climate signal common to every tree, a stationary first-order autoregression;
//   - G(age) = a exp(-b age) + k, the negative exponential decline of width from the pith, with
//     a, b and k drawn per tree, the pith a few years before the tree's first measured ring;
//   - s, the tree's sensitivity to the climate signal; d(t), a slowly varying disturbance of the
//     tree (a first-order autoregression shared by the tree's cores);
//   - e(t), white noise of the core, and r, the core's own scale (eccentric growth).
// Most trees have two cores, "SSSTTA" and "SSSTTB" (site code, tree number, core letter), which fit
// the site-tree-core mask "SSSTTCC "; the others have one core "SSSTTA". A site holds trees 01 to
// 99; further trees go to the next site code (SAA, SAB, ..., SAZ, SBA, ...).
//
// Random numbers come from the xorshift64* generator seeded through splitmix64, both written here
// from their published definitions, and normal deviates are sums of twelve uniform deviates less
// six, so every draw is plain IEEE arithmetic: a seed gives the same file on every platform whose
// exp() rounds alike.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

// Model constants: the log-scale spreads give raw widths whose year-to-year changes correlate
// around 0.3 to 0.4 between trees, close to what real conifer collections show.
constexpr double kClimatePhi = 0.55;      // lag-one autocorrelation of the climate signal
constexpr double kClimateSd = 0.18;       // standard deviation of the climate signal
constexpr double kDisturbancePhi = 0.80;  // lag-one autocorrelation of a tree's disturbance
constexpr double kDisturbanceSd = 0.10;   // standard deviation of a tree's disturbance
constexpr double kCoreNoiseSd = 0.15;     // standard deviation of a core's white noise
constexpr double kCoreScaleSd = 0.10;     // log-scale spread of a core's own scale
constexpr double kTwoCoreShare = 0.8;     // share of trees sampled with two cores
constexpr int kMaxPithGap = 20;           // most years between the pith and the first ring
constexpr int kMaxInnerLoss = 15;         // most inner rings one core misses of its tree's
constexpr int kMaxOuterLoss = 3;          // most outer rings one core misses of its tree's
constexpr int kStopMarker = 999;          // ends a series whose values are hundredths
constexpr int kTreesPerSite = 99;         // tree numbers 01 to 99 in two columns
constexpr int kSiteCodes = 26 * 26;       // site codes "S" plus two letters

struct Options {
  int series = 30;
  int min_length = 250;
  int max_length = 340;
  int first_year = 1661;
  int last_year = 2000;
  std::uint64_t seed = 1;
  std::string output;
};

// splitmix64: turns any seed, zero included, into a well-mixed 64-bit state.
std::uint64_t splitmix64(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// xorshift64*: a 64-bit xorshift step followed by a multiplication; the state is never zero.
class Random {
 public:
  explicit Random(std::uint64_t seed) {
    std::uint64_t s = seed;
    state_ = splitmix64(s);
    if (state_ == 0) state_ = 0x2545F4914F6CDD1DULL;
  }
  std::uint64_t next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 0x2545F4914F6CDD1DULL;
  }
  // Uniform on [0, 1) from the top 53 bits.
  double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
  double uniform(double lo, double hi) { return lo + (hi - lo) * uniform(); }
  // Uniform integer on [lo, hi]; the modulo bias is far below anything the model notices.
  int integer(int lo, int hi) {
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo) + 1;
    return lo + static_cast<int>(next() % span);
  }
  // Approximately standard normal: the sum of twelve uniform deviates has mean 6 and variance 1.
  double normal() {
    double sum = 0.0;
    for (int i = 0; i < 12; ++i) sum += uniform();
    return sum - 6.0;
  }

 private:
  std::uint64_t state_;
};

// Place of a year in its decade, 0 to 9, negative years included (-15 has place 5).
int decade_place(int year) { return ((year % 10) + 10) % 10; }

// A stationary first-order autoregression of n values with the given lag-one coefficient and
// standard deviation.
std::vector<double> ar1_series(Random& random, int n, double phi, double sd) {
  std::vector<double> x(static_cast<size_t>(n));
  double innovation_sd = sd * std::sqrt(1.0 - phi * phi);
  double prev = sd * random.normal();
  for (int i = 0; i < n; ++i) {
    if (i > 0) prev = phi * prev + innovation_sd * random.normal();
    x[static_cast<size_t>(i)] = prev;
  }
  return x;
}

// Width in hundredths of a millimetre: at least 1 (every width is positive), never the stop
// marker 999 (written as 1000, 10.00 mm), and at most what six columns hold.
int hundredths(double width_mm) {
  double v = std::floor(width_mm * 100.0 + 0.5);
  if (!(v >= 1.0)) return 1;
  if (v > 99998.0) return 99998;
  int iv = static_cast<int>(v);
  return iv == kStopMarker ? kStopMarker + 1 : iv;
}

// Writes one series: its values on decade lines, then the stop marker. Item k (the values, then
// the marker as item n) falls in year first_year + k; a line ends where the decade ends.
void write_series(std::FILE* out, const std::string& id, int first_year,
                  const std::vector<int>& values) {
  size_t n = values.size();
  size_t k = 0;
  while (k <= n) {
    std::fprintf(out, "%-8.8s%4d", id.c_str(), first_year + static_cast<int>(k));
    do {
      std::fprintf(out, "%6d", k < n ? values[k] : kStopMarker);
      ++k;
    } while (k <= n && decade_place(first_year + static_cast<int>(k)) != 0);
    std::fputc('\n', out);
  }
}

std::string site_code(int site) {
  std::string code = "S";
  code += static_cast<char>('A' + site / 26);
  code += static_cast<char>('A' + site % 26);
  return code;
}

// Site code and two-digit tree number (01 to 99) of the tree counted from 0.
std::string tree_id(int tree) {
  int number = tree % kTreesPerSite + 1;
  return site_code(tree / kTreesPerSite) + static_cast<char>('0' + number / 10) +
         static_cast<char>('0' + number % 10);
}

// Writes the whole data set; returns false when the file cannot be written.
bool write_dataset(const Options& opt) {
  std::FILE* out = std::fopen(opt.output.c_str(), "w");
  if (out == nullptr) return false;

  std::fprintf(out, "%-6s 1 Synthetic tree-ring widths, seed %llu\n", site_code(0).c_str(),
               static_cast<unsigned long long>(opt.seed));
  std::fprintf(out, "%-6s 2 Series: %d of %d to %d years within %d to %d\n", site_code(0).c_str(),
               opt.series, opt.min_length, opt.max_length, opt.first_year, opt.last_year);
  std::fprintf(out, "%-6s 3 Ring widths in 0.01 mm; 999 ends a series\n", site_code(0).c_str());

  Random random(opt.seed);
  int span = opt.last_year - opt.first_year + 1;
  std::vector<double> climate = ar1_series(random, span, kClimatePhi, kClimateSd);

  int written = 0;
  for (int tree = 0; written < opt.series; ++tree) {
    int cores = (opt.series - written >= 2 && random.uniform() < kTwoCoreShare) ? 2 : 1;

    // The tree: its measured rings span [start, end]; the pith lies a few years before start.
    int tree_length = random.integer(opt.min_length, opt.max_length);
    int end = random.integer(opt.first_year + tree_length - 1, opt.last_year);
    int start = end - tree_length + 1;
    int pith = start - random.integer(0, kMaxPithGap);
    double a = random.uniform(0.8, 2.5);
    double b = random.uniform(0.015, 0.06);
    double k = random.uniform(0.25, 0.9);
    double sensitivity = random.uniform(0.8, 1.2);
    std::vector<double> disturbance =
        ar1_series(random, tree_length, kDisturbancePhi, kDisturbanceSd);

    for (int core = 0; core < cores; ++core) {
      int slack = tree_length - opt.min_length;
      int inner_loss = random.integer(0, std::min(kMaxInnerLoss, slack));
      int outer_loss = random.integer(0, std::min(kMaxOuterLoss, slack - inner_loss));
      int first = start + inner_loss;
      int last = end - outer_loss;
      double scale = std::exp(kCoreScaleSd * random.normal());
      std::vector<int> values;
      values.reserve(static_cast<size_t>(last - first + 1));
      for (int year = first; year <= last; ++year) {
        int age = year - pith + 1;
        double trend = a * std::exp(-b * age) + k;
        double log_index = sensitivity * climate[static_cast<size_t>(year - opt.first_year)] +
                           disturbance[static_cast<size_t>(year - start)] +
                           kCoreNoiseSd * random.normal();
        values.push_back(hundredths(trend * std::exp(log_index) * scale));
      }
      std::string id = tree_id(tree) + static_cast<char>('A' + core);
      write_series(out, id, first, values);
      ++written;
    }
  }
  bool ok = std::ferror(out) == 0;
  if (std::fclose(out) != 0) ok = false;
  return ok;
}

template <class T>
bool parse_number(std::string_view text, T& value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

void usage(std::FILE* to) {
  std::fputs(
      "usage: make_dataset --output FILE [--series N] [--min-length N] [--max-length N]\n"
      "                    [--first-year Y] [--last-year Y] [--seed S]\n"
      "Writes a synthetic ring-width data set in the Tucson decadal layout (hundredths of a\n"
      "millimetre, stop marker 999). Defaults: 30 series of 250 to 340 years within 1661 to\n"
      "2000, seed 1.\n",
      to);
}

int fail(const std::string& message) {
  std::fprintf(stderr, "make_dataset: %s\n", message.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  for (int i = 1; i < argc; ++i) {
    std::string_view name = argv[i];
    if (name == "--help" || name == "-h") {
      usage(stdout);
      return 0;
    }
    if (i + 1 >= argc) return fail("missing value after " + std::string(name));
    std::string_view value = argv[++i];
    bool ok = true;
    if (name == "--output" || name == "-o") {
      opt.output = value;
    } else if (name == "--series") {
      ok = parse_number(value, opt.series);
    } else if (name == "--min-length") {
      ok = parse_number(value, opt.min_length);
    } else if (name == "--max-length") {
      ok = parse_number(value, opt.max_length);
    } else if (name == "--first-year") {
      ok = parse_number(value, opt.first_year);
    } else if (name == "--last-year") {
      ok = parse_number(value, opt.last_year);
    } else if (name == "--seed") {
      ok = parse_number(value, opt.seed);
    } else {
      usage(stderr);
      return fail("unknown option " + std::string(name));
    }
    if (!ok) return fail("not a number for " + std::string(name) + ": " + std::string(value));
  }

  if (opt.output.empty()) return fail("no output file given (--output FILE)");
  if (opt.series < 1 || opt.series > kTreesPerSite * kSiteCodes)
    return fail("the number of series must be 1 to " + std::to_string(kTreesPerSite * kSiteCodes));
  if (opt.min_length < 1 || opt.max_length < opt.min_length)
    return fail("series lengths need 1 <= min-length <= max-length");
  // The year field has four columns beside an eight-column identifier, and the stop marker may
  // stand alone in the year after the last.
  if (opt.first_year < -999 || opt.last_year > 9998 || opt.first_year > opt.last_year)
    return fail("years must run from at least -999 to at most 9998, first before last");
  if (static_cast<long long>(opt.last_year) - opt.first_year + 1 < opt.max_length)
    return fail("the span of years is shorter than max-length");

  if (!write_dataset(opt)) return fail("cannot write " + opt.output);
  return 0;
}
