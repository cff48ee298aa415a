#include <string>
#include <tuple>
#include <vector>

#include "runtime/array.hpp"
#include "runtime/io.hpp"
#include "runtime/text.hpp"
#include "series/compact.hpp"
#include "series/saved_series.hpp"
#include "support.hpp"
#include "toolkit/blocks.hpp"

namespace {

using runtime::Text;
using series_test::SeriesFiles;
using toolkit::kMaxSeries;
using toolkit::kMaxYears;
using toolkit::kMissing;
using toolkit::tsi1;
namespace col = toolkit::col;

constexpr int kScratch = 14;
constexpr int kUntouched = -7;

std::string repeat(std::string_view text, int times) {
  std::string out;
  for (int k = 0; k < times; ++k) out += text;
  return out;
}

// The two-series store of every layout, on calendar rows from 1900: A 1900-1902 holding 1.0, a
// missing year and 3.0; B 1901-1903 holding 0.5, 1.25 and 2.0.
class SavedSeries : public SeriesFiles {
 protected:
  void SetUp() override {
    SeriesFiles::SetUp();
    toolkit::reset_blocks();
    tsi1.nser = 2;
    tsi1.series_ids(1) = "A";
    tsi1.series_ids(2) = "B";
    set_series(1, 1900, {1.0f, kMissing, 3.0f});
    set_series(2, 1901, {0.5f, 1.25f, 2.0f});
    tsi1.series_table(3, col::ify) = 1900;
    tsi1.series_table(3, col::ily) = 1903;
    series_marks.fill(kUntouched);
  }
  static void set_series(int i, int first_year, const std::vector<float>& values) {
    const int n = static_cast<int>(values.size());
    tsi1.series_table(i, col::ify) = first_year;
    tsi1.series_table(i, col::ily) = first_year + n - 1;
    tsi1.series_table(i, col::ics) = 1;
    for (int k = 0; k < n; ++k) tsi1.series_values(first_year - 1900 + 1 + k, i) = values[k];
  }

  // Saves the store in the layout under "site_raw.txt" and returns the file.
  std::string save(int layout, std::string_view kind = "raw") {
    toolkit::icom(18) = layout;
    series::open_saved_series("site", "_raw.txt", toolkit::commands.at(88, 387));
    series::sis(tsi1.series_values, year_work1, tsi1.nser, tsi1.series_table,
                runtime::Span1<const Text<8>>(tsi1.series_id_store.data(), kMaxSeries), valid_flags,
                series_marks, data_title, kMaxYears, kMaxSeries, kind);
    runtime::close_unit(kScratch);
    return contents("site_raw.txt");
  }

  runtime::Vec1<float> year_work1{kMaxYears, 0.0f};
  runtime::Vec1<int> valid_flags{kMaxYears, kUntouched};
  runtime::Vec1<int> series_marks{kMaxSeries, kUntouched};
  Text<100> data_title;
};

// Expected lines, column by column from the documented layouts: header "  year" and the
// identifiers (a8) after a blank; rows of the year (i6) and each value (f8.4) after a blank, a
// missing value shown as a period in the field's fourth place.
TEST_F(SavedSeries, SpaceSeparatedColumnsShowMissingYearsAsPeriods) {
  EXPECT_EQ(save(5),
            "  year A        B       \n"
            "  1900   1.0000    .    \n"
            "  1901    .       0.5000\n"
            "  1902   3.0000   1.2500\n"
            "  1903    .       2.0000\n");
  EXPECT_EQ(series_marks(1), 1);
  EXPECT_EQ(series_marks(2), 2);
  EXPECT_EQ(series_marks(3), kUntouched);
}

TEST_F(SavedSeries, TabAndCommaColumnsKeepTheMissingCode) {
  EXPECT_EQ(save(6),
            " year\tA       \tB       \n"
            "  1900\t  1.0000\t -9.9900\n"
            "  1901\t -9.9900\t  0.5000\n"
            "  1902\t  3.0000\t  1.2500\n"
            "  1903\t -9.9900\t  2.0000\n");
  // A value that f8.4 cannot hold is written as its asterisks.
  tsi1.series_values(2, 2) = 1000.0f;
  EXPECT_EQ(save(7),
            " year,A       ,B       \n"
            "  1900,  1.0000, -9.9900\n"
            "  1901, -9.9900,********\n"
            "  1902,  3.0000,  1.2500\n"
            "  1903, -9.9900,  2.0000\n");
}

// Only series whose save flag is 1 are written, over their own span.
TEST_F(SavedSeries, OnlySeriesFlaggedForSavingAreWritten) {
  tsi1.series_table(1, col::ics) = 0;
  EXPECT_EQ(save(5),
            "  year B       \n"
            "  1901   0.5000\n"
            "  1902   1.2500\n"
            "  1903   2.0000\n");
  EXPECT_EQ(series_marks(1), 2);
  EXPECT_EQ(series_marks(2), kUntouched);

  tsi1.series_table(2, col::ics) = 0;
  for (int layout = 0; layout <= 8; ++layout) {
    SCOPED_TRACE(layout);
    EXPECT_EQ(save(layout),
              layout >= 1 && layout <= 3 ? repeat(std::string(100, ' ') + "\n", 3) : "");
  }
}

// Layouts 1 to 3 begin with the three header lines as the caller holds them; the ring-width
// layout passes a missing year on as -9.99 (thousandths -9990), the index layouts write it as a
// zero index with a sample depth of 1. Lines set column by column from the Tucson and CRU layouts.
TEST_F(SavedSeries, TucsonAndCruLayoutsAfterTheHeaderLines) {
  toolkit::commands.header_line(1).assign("first header");
  toolkit::commands.header_line(2).assign("second header");
  toolkit::commands.header_line(3).assign("third header");
  const std::string headers = Text<100>("first header").str() + "\n" +
                              Text<100>("second header").str() + "\n" +
                              Text<100>("third header").str() + "\n";
  const std::string filler = "9990  0";

  EXPECT_EQ(save(1), headers +
                         "A       1900  1000 -9990  3000 -9999\n"
                         "B       1901   500  1250  2000 -9999\n");

  EXPECT_EQ(save(2, "ind"), headers + "A     19001000  1   0  13000  1" + repeat(filler, 7) +
                                "  ind\n" + "B     1901" + filler + " 500  11250  12000  1" +
                                repeat(filler, 6) + "  ind\n");
  // The last saved series (B, negatives as 0) and a depth of 1 per year stay in the scratch.
  EXPECT_FLOAT_EQ(year_work1(2), 1.25f);
  EXPECT_EQ(valid_flags(3), 1);
  EXPECT_EQ(valid_flags(4), kUntouched);

  EXPECT_EQ(save(3, "ind"), headers + "A     19001902\nA     19001000  1   0  13000  1" +
                                repeat(filler, 7) + "  ind\n" + "B     19011903\nB     1901" +
                                filler + " 500  11250  12000  1" + repeat(filler, 6) + "  ind\n");
  EXPECT_FLOAT_EQ(year_work1(3), 2.0f);
}

// The compact layout reads back as the values stored, the missing code included; the writer's
// integers are left in valid_flags.
TEST_F(SavedSeries, CompactLayoutReadsBack) {
  save(4);
  // A: 1.0, -9.99, 3.0 scale to 100, -999, 300 with the exponent -2 (by the compact layout's
  // rule: the largest magnitude, 9.99 taken tenfold for its sign, fits six digits at 10^4, and
  // every integer divides by 100).
  ASSERT_EQ(runtime::open_unit(kScratch, "site_raw.txt", runtime::FileStatus::old_file), 0);
  for (const auto& [id, first_year, values] :
       {std::tuple<std::string, int, std::vector<float>>{"A", 1900, {1.0f, kMissing, 3.0f}},
        {"B", 1901, {0.5f, 1.25f, 2.0f}}}) {
    Text<8> read_id;
    runtime::Vec1<float> x(kMaxYears, 0.0f);
    int read_first = 0, n = 0, counter = 0;
    Text<100> title;
    series::cdf(read_id, x, read_first, n, counter, kScratch, kMaxYears, title);
    EXPECT_EQ(read_id.trimmed(), id);
    EXPECT_EQ(read_first, first_year);
    ASSERT_EQ(n, 3);
    for (int k = 1; k <= 3; ++k) EXPECT_FLOAT_EQ(x(k), values[static_cast<size_t>(k - 1)]);
  }
  // B's integers: 0.5, 1.25, 2.0 at 10^5 divided by 1000 are 50, 125, 200.
  EXPECT_EQ(valid_flags(1), 50);
  EXPECT_EQ(valid_flags(2), 125);
  EXPECT_EQ(valid_flags(3), 200);
}

// The column layouts take a store of up to 1000 series; 1001 are refused even when one is saved.
TEST_F(SavedSeries, ColumnLayoutsHoldAtMostAThousandSeries) {
  for (int i = 3; i <= 1001; ++i) {
    tsi1.series_ids(i) = "S" + std::to_string(i);
    tsi1.series_table(i, col::ify) = 1900;
    tsi1.series_table(i, col::ily) = 1900;
    tsi1.series_table(i, col::ics) = 0;
    tsi1.series_values(1, i) = 1.0f;
  }
  tsi1.series_table(1, col::ics) = 0;
  tsi1.series_table(2, col::ics) = 0;
  tsi1.series_table(1000, col::ics) = 1;
  tsi1.nser = 1000;
  tsi1.series_table(1001, col::ify) = 1900;
  tsi1.series_table(1001, col::ily) = 1903;
  EXPECT_EQ(save(6), " year\tS1000   \n  1900\t  1.0000\n");
  EXPECT_EQ(series_marks(1), 1000);

  series_marks.fill(kUntouched);
  tsi1.series_table(1001, col::ics) = 0;
  tsi1.nser = 1001;
  tsi1.series_table(1002, col::ify) = 1900;
  tsi1.series_table(1002, col::ily) = 1903;
  for (int layout = 5; layout <= 7; ++layout) {
    SCOPED_TRACE(layout);
    EXPECT_EQ(save(layout), "");
    EXPECT_EQ(series_marks(1), kUntouched);
  }
  EXPECT_EQ(console(), repeat("\n *** too many series to store in column mode ***\n", 3));

  // The series layouts have no such limit.
  EXPECT_EQ(save(1), repeat(std::string(100, ' ') + "\n", 3) + "S1000   1900  1000 -9999\n");
}

// The file is named by the whole prefix and suffix, replaces an earlier file of that name, and
// a file that cannot be made ends the run.
TEST_F(SavedSeries, FileNamesKeepTheWholePrefix) {
  const std::string prefix = std::string(60, 'p');
  {
    std::ofstream old(prefix + "_rcs_wgts.txt");
    old << "an earlier file\nof two lines\n";
  }
  toolkit::icom(18) = 5;
  const std::string name =
      series::open_saved_series(prefix + "   ", "_rcs_wgts.txt", toolkit::commands.at(88, 387));
  EXPECT_EQ(name, prefix + "_rcs_wgts.txt");
  runtime::close_unit(kScratch);
  EXPECT_EQ(contents(name), "");

  const runtime::StopRequest stop = expect_stop([&] {
    series::open_saved_series("no_such_folder/site", "_raw.txt", toolkit::commands.at(88, 387));
  });
  EXPECT_NE(stop.status, 0);
  EXPECT_NE(stop.message.find("cannot create the file no_such_folder/site_raw.txt"),
            std::string::npos);
}

}  // namespace
