// The statically linked program in an empty root: a folder that holds the
// program alone, entered with chroot. There it finds no loader, no library,
// no locale and no /proc, as on a distribution whose C library is not the
// one it was built with. Entering a root needs root (CI runs as root); where
// chroot is refused the tests are skipped.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/program_run.h"
#include "tests/pseudo_terminal.h"
#include "tests/support/expected_output.h"

namespace end_to_end {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr char kProgramInRoot[] = "/mersenne";

// 0 when a child process may enter the folder as its root, else the error.
int ChrootError(const fs::path& root) {
  const pid_t child = fork();
  if (child == 0) _exit(chroot(root.c_str()) == 0 ? 0 : errno);
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
    return ECHILD;
  }
  return WEXITSTATUS(status);
}

class EmptyRoot : public testing::Test {
 protected:
  void SetUp() override {
    std::string folder = (fs::temp_directory_path() / "mersenne-root-XXXXXX");
    ASSERT_NE(mkdtemp(folder.data()), nullptr) << std::strerror(errno);
    root_ = folder;
    fs::copy_file(ProgramPath(), root_ / fs::path(kProgramInRoot).filename());
    if (const int error = ChrootError(root_)) {
      GTEST_SKIP() << "chroot is refused here (" << std::strerror(error)
                   << "): the runs in an empty root need root";
    }
  }

  void TearDown() override { fs::remove_all(root_); }

  // The program started in the root, through chroot(8).
  std::vector<std::string> InTheRoot() const {
    return {MERSENNE_CHROOT, root_.string(), kProgramInRoot};
  }

  Outcome RunInTheRoot(const std::string& input) const {
    return RunProgram(
        {.input = input, .arguments = InTheRoot(), .program = MERSENNE_CHROOT});
  }

 private:
  fs::path root_;
};

// The same bytes on standard output and standard error, and the same status,
// as the program gives where it was built: the failure report's module name
// and code address too.
TEST_F(EmptyRoot, RunsAsWhereItWasBuilt) {
  for (const std::string input :
       {"3\n3 7 8\n\n", "0\n\n\n", "2\n7 x\n", "-1\n"}) {
    SCOPED_TRACE(testing::PrintToString(input));
    const Outcome built = RunProgram({.input = input});
    const Outcome in_root = RunInTheRoot(input);
    EXPECT_EQ(in_root.output, built.output);
    EXPECT_EQ(in_root.error, built.error);
    EXPECT_EQ(in_root.exit_status, built.exit_status);
  }
  const Outcome example = RunInTheRoot("3\n3 7 8\n\n");
  EXPECT_EQ(example.output,
            test_support::Prompts("3") + test_support::Report("3 7 "));
  EXPECT_EQ(example.exit_status, 0);
}

// No locale is installed in the root, so a UTF-8 terminal is known by the
// locale's name alone.
TEST_F(EmptyRoot, ShowsTheRussianTextsOnAUtf8Terminal) {
  for (const std::string setting : {"LANG=C.UTF-8", "LC_CTYPE=ru_RU.utf8"}) {
    SCOPED_TRACE(setting);
    PseudoTerminal terminal(InTheRoot(), {setting}, 10s);
    ASSERT_TRUE(terminal.Shows("Введите количество элементов в массиве А: "));
    terminal.Type("3\n");
    ASSERT_TRUE(terminal.Shows("Введите массив А из 3 натуральных чисел: "));
    terminal.Type("3 7 8\n");
    ASSERT_TRUE(terminal.Shows("Массив из чисел Мерсенна: 3 7 "));
    EXPECT_TRUE(terminal.StillWaiting());
    terminal.Type("\n");
    EXPECT_EQ(terminal.ExitStatus(), 0);
  }
}

}  // namespace
}  // namespace end_to_end
