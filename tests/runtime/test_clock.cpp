/*
 * Checks how run_date_text reads SOURCE_DATE_EPOCH. A usable seconds count gives that moment in
 * UTC; an unset, empty, non-numeric or negative value falls back to the clock. Either way the
 * result is a 24-character date text. FixedEpoch sets the variable for one test's scope and
 * restores it when the test ends.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>

#include "runtime/clock.hpp"

namespace {

// Sets SOURCE_DATE_EPOCH for one test and puts back what was there.
class FixedEpoch {
 public:
  explicit FixedEpoch(const char* value) {
    // Keeps the earlier text and whether there was one, so the destructor can put it back or
    // remove the variable.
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
  // "Www Mmm dd hh:mm:ss yyyy": letters, digits, blanks and colons at their places.
  const std::string layout = "Aaa Aaa 99 99:99:99 9999";
  auto fits = [&](const std::string& text) {
    if (text.size() != layout.size()) return false;
    for (size_t k = 0; k < text.size(); ++k) {
      const char want = layout[k], got = text[k];
      // Layout 'A' needs an upper-case letter, 'a' a lower-case one and '9' a digit; blanks and
      // colons must match exactly.
      const bool ok = want == 'A'   ? std::isupper(static_cast<unsigned char>(got)) != 0
                      : want == 'a' ? std::islower(static_cast<unsigned char>(got)) != 0
                      : want == '9' ? std::isdigit(static_cast<unsigned char>(got)) != 0
                                    : got == want;
      if (!ok) return false;
    }
    return true;
  };
  // A null value unsets the variable.
  for (const char* value : {static_cast<const char*>(nullptr), "", "12x", "-5"}) {
    FixedEpoch epoch(value);
    const std::string text = runtime::run_date_text();
    EXPECT_EQ(text.size(), 24u) << (value ? value : "unset");
    EXPECT_TRUE(fits(text)) << text;
    // The year starts at offset 20. A value taken as zero seconds would give 1970, so that year
    // rules out such a fallback.
    EXPECT_NE(text.substr(20), "1970") << (value ? value : "unset");
  }
}

}  // namespace
