// A fresh temporary working folder for a test, removed afterwards.
#pragma once

#include "tests/support/scratch_folder.hpp"

namespace kalder_test {

using Folder = test_support::ScratchFolder;

}  // namespace kalder_test
