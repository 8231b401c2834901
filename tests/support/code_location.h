#ifndef MERSENNE_TESTS_SUPPORT_CODE_LOCATION_H_
#define MERSENNE_TESTS_SUPPORT_CODE_LOCATION_H_

#include <cstdint>
#include <string>
#include <vector>

// The reported code locations held to the source: what addr2line names for
// an offset in a built executable, and the line of a check in the program's
// source as it reads when the test runs.
namespace test_support {

struct CodeLocation {
  std::string function;  // its own name
  std::string file;      // without its folders
  int line = 0;
};

// What `addr2line` names for a code offset in `program`, as the failure
// report gives it.
CodeLocation CodeLocationOf(const std::string& addr2line,
                            const std::string& program, std::uint32_t offset);

// A check of a source file of mersenne/ found by the statements of its step:
// consecutive lines, blank lines and comments left aside, that hold them in
// order, the check last.
using Step = std::vector<std::string>;

// The number of the check's line; 0, and a failure of the test, if the step
// is not found once.
int LineOfTheCheck(const std::string& file, const Step& step);

}  // namespace test_support

#endif  // MERSENNE_TESTS_SUPPORT_CODE_LOCATION_H_
