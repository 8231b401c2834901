// Runs the end-to-end tests against the Linux build; with --under-wine,
// against the Windows build that MERSENNE_WIN32_PROGRAM names, started by
// Wine; with --under-qemu, against the build for another processor in the
// folder that MERSENNE_CROSS_BUILD names, started by qemu-user.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string_view>

#include "tests/program_run.h"

namespace {

constexpr std::string_view kUnderWine = "--under-wine";
constexpr std::string_view kUnderQemu = "--under-qemu";
constexpr int kSkipped = 77;  // as ctest's SKIP_RETURN_CODE says

// Takes the flag out of the argument list, so that GoogleTest does not see
// it; true if it was there.
bool TakeFlag(std::string_view flag, int& argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (argv[i] != flag) continue;
    for (int j = i; j < argc; ++j) argv[j] = argv[j + 1];
    --argc;
    return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // Before the tests are set up: their cases depend on the target.
  if (TakeFlag(kUnderWine, argc, argv)) {
    const char* program = std::getenv("MERSENNE_WIN32_PROGRAM");
    if (program == nullptr || !std::filesystem::exists(program) ||
        !end_to_end::TestTheWindowsBuild(program)) {
      std::cout << "The Windows tests were skipped: they need Wine and the "
                   "Windows build. They run with\n"
                   "  cmake --workflow --preset win32 && "
                   "ctest --preset wine\n";
      return kSkipped;
    }
  }
  if (TakeFlag(kUnderQemu, argc, argv)) {
    const char* folder = std::getenv("MERSENNE_CROSS_BUILD");
    if (folder == nullptr || !end_to_end::TestTheEmulatedBuild(folder)) {
      std::cout << "The tests of a build for another processor were skipped: "
                   "they need that build and qemu-user. They run with\n"
                   "  .ci/cross-check arm64 s390x\n";
      return kSkipped;
    }
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
