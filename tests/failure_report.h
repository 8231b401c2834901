#ifndef MERSENNE_TESTS_FAILURE_REPORT_H_
#define MERSENNE_TESTS_FAILURE_REPORT_H_

#include <optional>
#include <string>
#include <string_view>

namespace end_to_end {

// The failure stop's report as the end-to-end tests read it:
//   Exception <class> in module <module> at <eight hexadecimal digits>.
//   <message with its full stop>
//   <a blank line>
// each line ended by the same line end.
struct FailureReport {
  std::string failure_class;
  std::string address;
  std::string message;
};

// The report when `text` is one report of `module_name` and nothing else,
// its lines ended by `line_end`; none otherwise.
std::optional<FailureReport> ParseFailureReport(std::string_view text,
                                                std::string_view module_name,
                                                std::string_view line_end);

// `text` without the lines in which AddressSanitizer's allocator warns that
// it refused a block ("==1234==WARNING: AddressSanitizer failed to allocate
// 0x10000 bytes"), as the storage failures make it do.
std::string WithoutAllocationRefusals(std::string_view text);

}  // namespace end_to_end

#endif  // MERSENNE_TESTS_FAILURE_REPORT_H_
