#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>

#include "runtime/clock.hpp"

namespace {

// Sets SOURCE_DATE_EPOCH for one test and puts back what was there.
class FixedEpoch {
 public:
  explicit FixedEpoch(const char* value) {
    if (const char* old = std::getenv("SOURCE_DATE_EPOCH")) saved_ = old, had_ = true;
    if (value != nullptr) {
      setenv("SOURCE_DATE_EPOCH", value, 1);
    } else {
      unsetenv("SOURCE_DATE_EPOCH");
    }
  }
  ~FixedEpoch() {
    if (had_) {
      setenv("SOURCE_DATE_EPOCH", saved_.c_str(), 1);
    } else {
      unsetenv("SOURCE_DATE_EPOCH");
    }
  }

 private:
  std::string saved_;
  bool had_ = false;
};

TEST(RunDate, AFixedEpochGivesItsUniversalTime) {
  // 1,800,000,000 s after 1970-01-01 00:00:00 UTC is Fri 15 Jan 2027 08:00:00 UTC.
  FixedEpoch epoch("1800000000");
  EXPECT_EQ(runtime::run_date_text(), "Fri Jan 15 08:00:00 2027");
}

TEST(RunDate, WithoutAUsableEpochTheClockGivesTheDate) {
  const std::regex layout(
      "[A-Z][a-z]{2} [A-Z][a-z]{2} [0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}");
  for (const char* value : {static_cast<const char*>(nullptr), "", "12x", "-5"}) {
    FixedEpoch epoch(value);
    const std::string text = runtime::run_date_text();
    EXPECT_EQ(text.size(), 24u) << (value ? value : "unset");
    EXPECT_TRUE(std::regex_match(text, layout)) << text;
    EXPECT_NE(text.substr(20), "1970") << (value ? value : "unset");
  }
}

}  // namespace
