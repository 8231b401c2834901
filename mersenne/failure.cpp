/*
 * Turns a failure into the text that reports it. A ProgramError becomes a std::error_code tagged
 * with the category defined here, and FailureMessage goes by that tag to choose between the fixed
 * texts and the host's description. FormatFailureReport takes the message as plain text and joins
 * it with the class, module and offset in a fixed-size buffer.
 */
#include "mersenne/failure.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "host_console/failure_site.h"

namespace mersenne {
namespace {

std::string_view ProgramErrorMessage(int error) {
  switch (static_cast<ProgramError>(error)) {
    case ProgramError::kInvalidNumericInput:
      return "Invalid numeric input";
    case ProgramError::kRangeCheckError:
      return "Range check error";
    case ProgramError::kOutOfMemory:
      return "Out of memory";
  }
  return "Unknown error";
}

class ProgramErrors final : public std::error_category {
 public:
  const char* name() const noexcept override { return "mersenne"; }
  std::string message(int error) const override {
    return std::string(ProgramErrorMessage(error));
  }
};

}  // namespace

const std::error_category& ProgramErrorCategory() {
  // Error categories compare by address, so every caller must get this one object for the test in
  // FailureMessage to hold.
  static const ProgramErrors category;
  return category;
}

std::error_code make_error_code(ProgramError error) {
  return {static_cast<int>(error), ProgramErrorCategory()};
}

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

std::string_view FailureMessage(const std::error_code& error,
                                std::span<char> buffer) {
  // The number alone is ambiguous: 1 is kInvalidNumericInput here but can be a system code too.
  if (error.category() == ProgramErrorCategory()) {
    return ProgramErrorMessage(error.value());
  }
  return host_console::DescribeSystemError(error.value(), buffer);
}

void FailureReport::Append(std::string_view part) {
  // With 1020 of the 1024 bytes used, a part of 10 gives its first 4, and later parts add nothing.
  const std::size_t size = std::min(part.size(), text_.size() - size_);
  std::copy_n(part.begin(), size, text_.begin() + size_);
  size_ += size;
}

FailureReport FormatFailureReport(FailureClass failure_class,
                                  std::string_view message,
                                  std::string_view module_name,
                                  std::uint32_t code_offset) {
  constexpr std::string_view kLineEnd = "\r\n";
  // Nine bytes: the eight digits that a 32-bit offset needs at most, and the terminating null.
  std::array<char, sizeof "12345678"> offset_digits{};
  std::snprintf(offset_digits.data(), offset_digits.size(), "%08X",
                static_cast<unsigned>(code_offset));
  // The emptiness test comes first because back() on an empty view is undefined.
  const bool ends_in_full_stop = !message.empty() && message.back() == '.';

  FailureReport report;
  for (const std::string_view part :
       {std::string_view("Exception "), ClassName(failure_class),
        std::string_view(" in module "), module_name, std::string_view(" at "),
        std::string_view(offset_digits.data()), std::string_view("."), kLineEnd,
        message, std::string_view(ends_in_full_stop ? "" : "."), kLineEnd,
        kLineEnd}) {
    report.Append(part);
  }
  return report;
}

}  // namespace mersenne
