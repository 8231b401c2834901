// Runs the end-to-end tests against the Linux build, or, with --under-wine,
// against the Windows build that MERSENNE_WIN32_PROGRAM names, started by
// Wine.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string_view>

#include "tests/program_run.h"

namespace {

constexpr std::string_view kUnderWine = "--under-wine";
constexpr int kSkipped = 77;  // as ctest's SKIP_RETURN_CODE says

// Takes the flag out of the argument list, so that GoogleTest does not see
// it; true if it was there.
bool TakeUnderWineFlag(int& argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (argv[i] != kUnderWine) continue;
    for (int j = i; j < argc; ++j) argv[j] = argv[j + 1];
    --argc;
    return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (TakeUnderWineFlag(argc, argv)) {
    const char* program = std::getenv("MERSENNE_WIN32_PROGRAM");
    if (program == nullptr || !std::filesystem::exists(program) ||
        !std::filesystem::exists(MERSENNE_WINE)) {
      std::cout << "The Windows tests were skipped: they need Wine and the "
                   "Windows build. They run with\n"
                   "  cmake --workflow --preset win32 && "
                   "ctest --preset wine\n";
      return kSkipped;
    }
    // Before the tests are set up: their cases depend on the target.
    end_to_end::TestTheWindowsBuild(program);
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
