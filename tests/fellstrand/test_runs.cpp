// The result files after the last engine run: the column chronology file with the spectrum
// input it gathers, the Tucson chronology file's blocks and tags, and the spectra file.
#include <string>
#include <vector>

#include "driver_test_support.hpp"
#include "fellstrand/runs.hpp"

namespace {

using fellstrand_driver_test::DriverTest;

class ResultFiles : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    run_.data_file_name = "site.rwl";
    run_.prefix_length = 4;
    run_.header_lines(1) = "first header";
    run_.header_lines(2) = "second header";
    run_.header_lines(3) = "third header";
    run_.nser = 1;
    run_.series_table(2, 1) = 1901;
    run_.series_table(2, 2) = 1904;
    run_.chron_first_year = 1901;
    run_.chron_years = 4;
    // Four years with sample depths 0, 4, 5 and 9, and chronology values that tell their column.
    const int depth[4] = {0, 4, 5, 9};
    for (int r = 1; r <= 4; ++r) {
      results_.sample_depth(r) = depth[r - 1];
      results_.std_chronology(r, 1) = 1.0f + 0.01f * static_cast<float>(r);
      results_.ssf_chronology(r, 1) = 1.1f + 0.01f * static_cast<float>(r);
      results_.std_chronology(r, 2) = 0.3f;
      results_.ssf_chronology(r, 2) = 0.6f;
      results_.stb_chronologies(r, 1) = 0.9f + 0.01f * static_cast<float>(r);
      results_.stb_chronologies(r, 2) = 0.8f + 0.01f * static_cast<float>(r);
    }
    results_.saved_curve_option = 8;
  }
  fellstrand::RunStorage run_;
  fellstrand::EngineResults results_;
};

TEST_F(ResultFiles, ColumnChronologyRowsAndTheSpectrumInput) {
  EXPECT_EQ(fellstrand::write_column_chronology(run_, results_), 2);
  // Standard errors: 0.3 / sqrt(depth) and 0.6 / sqrt(depth); a year without series gets the
  // missing value. Years of depth 5 and more enter the spectra: rows 3 and 4.
  const std::string expected =
      "  Year  SSize  StdCrn  SsfCrn  StdSig  SsfSig  StdSee  SsfSee  StdStb  SsfStb\n"
      "  1901     0    1.010   1.110   0.300   0.600-999.000-999.000   0.910   0.810\n"
      "  1902     4    1.020   1.120   0.300   0.600   0.150   0.300   0.920   0.820\n"
      "  1903     5    1.030   1.130   0.300   0.600   0.134   0.268   0.930   0.830\n"
      "  1904     9    1.040   1.140   0.300   0.600   0.100   0.200   0.940   0.840\n";
  EXPECT_EQ(contents("site_crns_col.txt"), expected);
  EXPECT_EQ(run_.series_values(1, 1), results_.stb_chronologies(3, 1));
  EXPECT_EQ(run_.series_values(2, 1), results_.stb_chronologies(4, 1));
  EXPECT_EQ(run_.series_values(1, 2), results_.stb_chronologies(3, 2));
  EXPECT_EQ(run_.series_values(2, 2), results_.stb_chronologies(4, 2));
}

TEST_F(ResultFiles, RawNamesWhenTheCurveOptionWasZero) {
  results_.saved_curve_option = 0;
  fellstrand::write_column_chronology(run_, results_);
  const std::string header =
      "  Year  SSize  RawCrn  AdjCrn  RawSig  AdjSig  RawSee  AdjSee  RawStb  AdjStb\n";
  EXPECT_EQ(contents("site_crns_col.txt").substr(0, header.size()), header);
  fellstrand::write_tucson_chronology(run_, results_);
  const std::string tucson = contents("site_crns_tuc.txt");
  for (const char* tag : {"rawcrn", "adjcrn", "rawstb", "adjstb"}) {
    EXPECT_NE(tucson.find(tag), std::string::npos) << tag;
  }
  EXPECT_EQ(tucson.find("stdcrn"), std::string::npos);
}

TEST_F(ResultFiles, TucsonChronologyBlocksCarryTheirTags) {
  fellstrand::write_tucson_chronology(run_, results_);
  std::vector<std::string> lines;
  std::istringstream in(contents("site_crns_tuc.txt"));
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  // Each block: three header lines of 100 characters, then the chronology's decade lines (one
  // line for 1901-1904 in the index layout).
  ASSERT_GE(lines.size(), 16u);
  const char* const tags[4] = {"stdcrn", "ssfcrn", "stdstb", "ssfstb"};
  size_t at = 0;
  for (const char* tag : tags) {
    SCOPED_TRACE(tag);
    ASSERT_LT(at + 3, lines.size());
    EXPECT_EQ(lines[at].size(), 100u);
    EXPECT_EQ(lines[at].substr(0, 12), "first header");
    EXPECT_EQ(lines[at + 1].substr(82, 6), tag);
    EXPECT_EQ(lines[at + 2].substr(82, 6), tag);
    EXPECT_EQ(lines[at + 2].substr(0, 12), "third header");
    // The chronology line: the title "site.r" and the first year.
    EXPECT_EQ(lines[at + 3].substr(0, 10), "site.r1901");
    EXPECT_NE(lines[at + 3].find(tag), std::string::npos);
    at += 4;
    while (at < lines.size() && lines[at].substr(0, 5) != "first") ++at;
  }
}

TEST_F(ResultFiles, TooFewYearsForSpectraLeaveTheHeaderOnly) {
  const int n = fellstrand::write_column_chronology(run_, results_);
  fellstrand::write_spectra(run_, results_, n);
  EXPECT_EQ(contents("site_spectra.txt"), " FREQUENCY   POWER_STD_CRN   POWER_SSF_CRN\n");
  EXPECT_NE(console().find(" years have a sample depth of 5 or more: no spectra computed."),
            std::string::npos);
}

}  // namespace
