#ifndef MERSENNE_MERSENNE_FAILURE_H_
#define MERSENNE_MERSENNE_FAILURE_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace mersenne {

enum class FailureClass { EInOutError, ERangeError, EOutOfMemory };

// What a failing check throws. Nothing in the program catches it but the
// entry, which ends the run with the failure report.
struct Failure {
  FailureClass failure_class;
  std::string message;
  const void* location;  // within the failing check's code
};

std::string_view ClassName(FailureClass failure_class);

// The code location of a check from the address its call returns to: one
// byte back, so that it still lies in the call, even when the call is the
// last instruction of its function.
const void* CallSite(const void* return_address);

// The report as it goes to standard error, before the host's recoding.
std::string FormatFailureReport(const Failure& failure,
                                std::string_view module_name,
                                std::uint32_t code_offset);

}  // namespace mersenne

#endif  // MERSENNE_MERSENNE_FAILURE_H_
