#include "mersenne/failure.h"

#include <array>
#include <cstdio>

namespace mersenne {

std::string_view ClassName(FailureClass failure_class) {
  switch (failure_class) {
    case FailureClass::EInOutError:
      return "EInOutError";
    case FailureClass::ERangeError:
      return "ERangeError";
    case FailureClass::EOutOfMemory:
      return "EOutOfMemory";
  }
  return {};
}

const void* CallSite(const void* return_address) {
  return static_cast<const char*>(return_address) - 1;
}

std::string FormatFailureReport(const Failure& failure,
                                std::string_view module_name,
                                std::uint32_t code_offset) {
  constexpr std::string_view kLineEnd = "\r\n";
  std::array<char, sizeof "12345678"> offset_digits{};
  std::snprintf(offset_digits.data(), offset_digits.size(), "%08X",
                static_cast<unsigned>(code_offset));
  const bool ends_in_full_stop =
      !failure.message.empty() && failure.message.back() == '.';

  std::string report = "Exception ";
  report.append(ClassName(failure.failure_class))
      .append(" in module ")
      .append(module_name)
      .append(" at ")
      .append(offset_digits.data())
      .append(".")
      .append(kLineEnd)
      .append(failure.message)
      .append(ends_in_full_stop ? "" : ".")
      .append(kLineEnd)
      .append(kLineEnd);
  return report;
}

}  // namespace mersenne
