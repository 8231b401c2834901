#ifndef MERSENNE_MERSENNE_FAILURE_H_
#define MERSENNE_MERSENNE_FAILURE_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace mersenne {

enum class FailureClass { EInOutError, ERangeError, EOutOfMemory };

// The failures that are the program's own rather than the system's.
enum class ProgramError {
  kInvalidNumericInput = 1,
  kRangeCheckError,
  kOutOfMemory,
};

const std::error_category& ProgramErrorCategory();
std::error_code make_error_code(ProgramError error);

// What a failing check hands to the failure stop, the one way a run ends on
// a failure.
struct Failure {
  FailureClass failure_class{};
  // The system's own code of a failed read or write, or a ProgramError.
  std::error_code error;
  const void* location = nullptr;  // within the failing check's code
};

std::string_view ClassName(FailureClass failure_class);

// The code location of a check from the address its call returns to: one
// byte back, so that it still lies in the call, even when the call is the
// last instruction of its function.
const void* CallSite(const void* return_address);

// The failure's message: the program's own text, or the system's description
// of its code, which may be kept in buffer.
std::string_view FailureMessage(const std::error_code& error,
                                std::span<char> buffer);

// The report as it goes to standard error, before the host's recoding. It is
// built in place, since the failure stop may be reached because memory ran
// out; what would not fit is left out.
class FailureReport {
 public:
  std::span<char> Text() { return {text_.data(), size_}; }
  std::string_view View() const { return {text_.data(), size_}; }

  void Append(std::string_view part);

 private:
  std::array<char, 1024> text_{};
  std::size_t size_ = 0;
};

FailureReport FormatFailureReport(FailureClass failure_class,
                                  std::string_view message,
                                  std::string_view module_name,
                                  std::uint32_t code_offset);

}  // namespace mersenne

template <>
struct std::is_error_code_enum<mersenne::ProgramError> : std::true_type {};

#endif  // MERSENNE_MERSENNE_FAILURE_H_
