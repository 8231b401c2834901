#!/usr/bin/env python3
"""Holds the documents' commands, names and figures to the tree and the build.

Reads README.md, CONTRIBUTING.md, doc/*.md and bench/README.md: every
command in a shell block or in a code span must name presets, targets,
labels, tests, scripts and files that there are; a shell block followed at
once by a plain block is run, and must print that block; every path of the
tree a document names must be there, and every file the layout names in its
folder. The README's apt-get line must name, or pull in, the package of
every tool the build and the tests use, and .ci/dist-check must run the
README's set-up commands as the README gives them. The figures that the
build can compute are held to it (CLAIMS): the .deb's Depends, the stripped
program's size, the tests each label holds. A list of the reader's levels
must name every level of mersenne/reader_levels.h. The failure example of the
README is held by its own test, ReadmeFailureExample; bench/history.md,
the figures of their day, is not read.
"""

import argparse
import glob
import json
import os
import pathlib
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import textwrap

SOURCE = pathlib.Path(__file__).resolve().parent.parent
DOCUMENTS = ["README.md", "CONTRIBUTING.md",
             *sorted(str(p.relative_to(SOURCE))
                     for p in (SOURCE / "doc").glob("*.md")),
             "bench/README.md"]
# The path by which the documents start the default build's program.
LINUX_PROGRAM = "build/mersenne"
# Held by ReadmeFailureExample, with the address of this build.
FAILURE_EXAMPLE_SECTION = "Exit status and failures"
# The sections whose tables hold figures of the build.
SIZES_SECTION = "Sizes and dependencies"
TESTS_SECTION = "The tests"
TOP_FOLDERS = {entry.name for entry in SOURCE.iterdir()
               if entry.is_dir() and not entry.name.startswith(("build", "."))
               } | {".ci"}
# Words that stand for a part of a path that the reader fills in.
PLACEHOLDERS = re.compile(r"VERSION|ARCH|TRIPLET|NAME|\*|…")
# The scripts of the tree, which a code span may start with.
SCRIPTS = [".ci/" + script.name for script in (SOURCE / ".ci").iterdir()] + [
    "bench/run", "fuzz/run", "packaging/make-release"]
SEPARATORS = {"&&", "||", "|", ";", "(", ")", "{", "}", "\n"}
REDIRECTIONS = {">", ">>", "<", "2>", "2>&1", ">&2"}
# What the build, the tests and the checks run, and the files they need,
# each from a Debian package that the README's apt-get line must pull in.
TOOLS = ["cmake", "ninja", "g++", "clang++", "clang-format", "clang-tidy",
         "cppcheck", "strace", "file", "python3", "dpkg-shlibdeps", "git",
         "time"]
FILES = ["/usr/include/gtest/gtest.h", "/usr/include/gmock/gmock.h",
         "/usr/include/benchmark/benchmark.h",
         "/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a"]
failures = []


def fail(document, message):
    failures.append(f"{document}: {message}")


def fenced_blocks(text):
    """Every fenced block: its info string, its content, and the text that
    follows it up to the next block."""
    pieces = re.split(r"^ *```(\w*)\n(.*?)^ *```$", text, flags=re.M | re.S)
    return [(pieces[i], textwrap.dedent(pieces[i + 1]), pieces[i + 2])
            for i in range(1, len(pieces) - 1, 3)]


def prose(text):
    return re.sub(r"^ *```\w*\n.*?^ *```$", "", text, flags=re.M | re.S)


def code_spans(text):
    """The code spans of the prose, a table's escaped bars unescaped."""
    flat = " ".join(prose(text).split())
    return [span.replace("\\|", "|") for span in re.findall(r"`([^`]+)`", flat)]


def sections(text):
    """The document's sections of level two, by title."""
    parts = re.split(r"^## (.*)$", text, flags=re.M)
    return dict(zip(parts[1::2], parts[2::2]))


def simple_commands(line):
    """The simple commands of a shell line, each as its words, with the
    assignments before it and its redirections left out."""
    lexer = shlex.shlex(line, posix=True, punctuation_chars="&|;()<>")
    lexer.whitespace = " \t"
    lexer.wordchars += "+:,@%"
    lexer.commenters = "#"
    commands, words, skip_next = [], [], False
    for token in lexer:
        if token in SEPARATORS:
            commands.append(words)
            words = []
        elif skip_next:
            skip_next = False
        elif token in REDIRECTIONS or token.startswith(("2>", ">")):
            skip_next = token in REDIRECTIONS and not token.endswith("&1")
        elif not words and re.fullmatch(r"[A-Z_]+=.*", token):
            continue
        else:
            words.append(token)
    commands.append(words)
    return [words for words in commands if words]


def block_commands(block):
    """The shell lines of a block, continued lines joined."""
    return re.sub(r"(\||&&|\\)\n\s*", r"\1 ", block).replace("\\ ", " ")


def option_values(words, *options):
    """The values given to the options, but for placeholders."""
    return [words[i + 1] for i, word in enumerate(words[:-1])
            if word in options and not PLACEHOLDERS.search(words[i + 1])]


class Build:
    """What the build folder has: presets, targets, tests and labels."""

    def __init__(self, folder):
        presets = json.loads((SOURCE / "CMakePresets.json").read_text())
        self.presets = {kind: {preset["name"] for preset in presets[kind]}
                        for kind in ("configurePresets", "buildPresets",
                                     "testPresets", "workflowPresets")}
        # The presets' generator is Ninja.
        targets = subprocess.run(["ninja", "-C", folder, "-t", "targets",
                                  "all"], capture_output=True, text=True,
                                 check=True).stdout
        self.targets = set(re.findall(r"^([^:\s]+): ", targets, re.M))
        listing = subprocess.run(["ctest", "--test-dir", folder, "-N"],
                                 capture_output=True, text=True,
                                 check=True).stdout
        self.tests = re.findall(r"Test +#\d+: (\S+)", listing)
        labels = subprocess.run(
            ["ctest", "--test-dir", folder, "--print-labels"],
            capture_output=True, text=True, check=True).stdout
        self.labels = re.findall(r"^  (\S+)$", labels, re.M)
        self.folder = pathlib.Path(folder)
        cache = (self.folder / "CMakeCache.txt").read_text(encoding="utf-8")
        self.cache = dict(re.findall(r"^(\w+):\w+=(.*)$", cache, re.M))

    def tests_of_label(self, label):
        listing = subprocess.run(
            ["ctest", "--test-dir", self.folder, "-N", "-L", f"^{label}$"],
            capture_output=True, text=True, check=True).stdout
        return re.findall(r"Test +#\d+: (\S+)", listing)

    def is_on(self, option):
        return self.cache.get(option, "OFF").upper() in ("ON", "TRUE", "1")

    def compiler(self):
        """The compiler as the documents name it, such as "g++ 12"."""
        found = {}
        for settings in self.folder.glob("CMakeFiles/*/CMakeCXXCompiler.cmake"):
            found.update(re.findall(r'^set\(CMAKE_CXX_COMPILER_(ID|VERSION) '
                                    r'"(.*)"\)$', settings.read_text(), re.M))
        name = {"GNU": "g++", "Clang": "clang++"}.get(found.get("ID"))
        version = found.get("VERSION", "").split(".")[0]
        return f"{name} {version}" if name and version else None


def known_architectures():
    script = (SOURCE / ".ci" / "cross-check").read_text()
    return re.search(r"^known=\((.*)\)$", script, re.M)[1].split()


def check_cmake(document, words, build):
    kind = ("workflowPresets" if "--workflow" in words else
            "buildPresets" if "--build" in words else "configurePresets")
    for preset in option_values(words, "--preset"):
        if preset not in build.presets[kind]:
            fail(document, f"{' '.join(words)}: no {kind[:-1]} {preset}")
    for target in option_values(words, "--target"):
        if target not in build.targets:
            fail(document, f"{' '.join(words)}: no target {target}")


def check_ctest(document, words, build):
    for preset in option_values(words, "--preset"):
        if preset not in build.presets["testPresets"]:
            fail(document, f"{' '.join(words)}: no test preset {preset}")
    for label in option_values(words, "-L", "-LE"):
        if not any(re.search(label, known) for known in build.labels):
            fail(document, f"{' '.join(words)}: no label matches {label}")
    # Each alternative of a pattern, for a test of its own.
    for pattern in option_values(words, "-R"):
        for alternative in pattern.split("|"):
            if not any(re.search(alternative, test) for test in build.tests):
                fail(document, f"{' '.join(words)}: no test matches "
                     f"{alternative}")


def check_sed(document, words):
    """A fault put in by hand must change one line of its file."""
    edit, file = words[-2], SOURCE / words[-1]
    found = re.fullmatch(r"s/((?:[^/\\]|\\.)*)/(?:[^/\\]|\\.)*/", edit)
    if "-i" not in words or found is None or not file.is_file():
        return
    count = len(re.findall(found[1], file.read_text(encoding="utf-8")))
    if count != 1:
        fail(document, f"{' '.join(words)}: the pattern is in "
             f"{words[-1]} {count} times, not once")


def is_the_set_up_release():
    """Whether this system is the Debian release whose packages the
    documents' apt-get lines name (Debian 12): another release names some of
    them otherwise, as Debian 13 does clang's runtime."""
    try:
        release = pathlib.Path("/etc/os-release").read_text(encoding="utf-8")
    except OSError:
        return False
    return (re.search(r'^ID="?debian"?$', release, re.M) is not None and
            re.search(r'^VERSION_ID="?12"?$', release, re.M) is not None)


def check_packages(document, words):
    for package in (word for word in words[2:] if not word.startswith("-")):
        known = any(subprocess.run(command + [package], capture_output=True,
                                   check=False).returncode == 0
                    for command in (["dpkg-query", "-W"],
                                    ["apt-cache", "show"]))
        if not known:
            fail(document, f"apt-get install: no package {package}")


def check_command(document, words, build):
    program = words[0]
    if program == "cmake":
        check_cmake(document, words, build)
    elif program == "ctest":
        check_ctest(document, words, build)
    elif program == "sed":
        check_sed(document, words)
    elif program == "apt-get" and is_the_set_up_release():
        check_packages(document, words)
    elif program == ".ci/cross-check":
        named = {word for word in words[1:] if not PLACEHOLDERS.search(word)}
        unknown = named - set(known_architectures())
        if unknown:
            fail(document, f"{' '.join(words)}: .ci/cross-check knows no "
                 f"{' '.join(sorted(unknown))}")
    for word in words:
        check_path(document, word)


def check_path(document, word):
    """A path into the tree must be there."""
    path = word.rstrip(".,;:")
    if "/" not in path or PLACEHOLDERS.search(path):
        return
    if path.split("/")[0] not in TOP_FOLDERS:
        return
    if not (SOURCE / path).exists():
        fail(document, f"names {path}, which is not in the tree")


def check_link_targets(document, text):
    folder = (SOURCE / document).parent
    for target in re.findall(r"\]\(([^)#]+)\)", text):
        if not (folder / target).exists():
            fail(document, f"links to {target}, which is not there")


def level_names():
    """The names of the reader's levels, from the one list of them."""
    header = (SOURCE / "mersenne/reader_levels.h").read_text()
    table = re.search(r"kLevels = \{(.*?)\};", header, re.S).group(1)
    return re.findall(r'LevelEntry\{\w+::\w+, "(\w+)"', table)


def check_level_lists(document, text):
    """A paragraph that names the levels' variable and a level names every
    level of the list."""
    names = level_names()
    for paragraph in re.split(r"\n\s*\n", prose(text)):
        spans = code_spans(paragraph)
        if "MERSENNE_INSTRUCTION_SET" not in spans:
            continue
        if any(name in spans for name in names):
            missing = [name for name in names if name not in spans]
            if missing:
                fail(document, "a list of the levels lacks " +
                     ", ".join(missing))


def check_layout(document, text):
    """Each file the layout names is in the folder its bullet is about."""
    folder = None
    bullets = "\n".join(re.findall(r"^- .*(?:\n  .*)*", text, re.M))
    for span in code_spans(bullets):
        if re.fullmatch(r"[\w./-]+/", span):
            folder = SOURCE / span
        elif folder is None or not re.fullmatch(r"[a-z][\w.-]*", span):
            continue
        elif "." in span:
            if not (folder / span).exists() and not list(SOURCE.rglob(span)):
                fail(document, f"the layout names {span}, which is not in "
                     f"{folder.relative_to(SOURCE)}")
        elif not ((folder / span).exists() or list(folder.glob(span + ".*"))
                  or list(folder.glob(span + "-*"))):
            fail(document, f"the layout names {span}, which is no file of "
                 f"{folder.relative_to(SOURCE)}")


def check_test_names(document, text, build):
    for span in code_spans(text):
        if re.fullmatch(r"(WindowsBuildUnderWine|LinuxBuildUnderQemu|"
                        r"RandomInputs)\.[\w*]+|ReadmeFailureExample|"
                        r"PackageContents", span):
            pattern = re.escape(span).replace(r"\*", ".*")
            if not any(re.fullmatch(pattern, test) for test in build.tests):
                fail(document, f"names the test {span}, which there is not")


def check_example_run(document, command, expected, program):
    """A command and the output that the document shows for it."""
    result = subprocess.run(
        ["sh", "-c", command.replace(LINUX_PROGRAM, shlex.quote(program))],
        capture_output=True, text=True, cwd=SOURCE, check=False)
    if result.returncode != 0 or result.stdout != expected:
        fail(document, f"{command!r} prints {result.stdout!r} (status "
             f"{result.returncode}), the document {expected!r}")


def check_document(document, build, program):
    text = (SOURCE / document).read_text(encoding="utf-8")
    held_elsewhere = sections(text).get(FAILURE_EXAMPLE_SECTION, "") \
        if document == "README.md" else ""
    blocks = fenced_blocks(text)
    for index, (info, content, after) in enumerate(blocks):
        if info != "sh":
            continue
        for line in block_commands(content).splitlines():
            for words in simple_commands(line):
                check_command(document, words, build)
        if (index + 1 < len(blocks) and not after.strip() and
                blocks[index + 1][0] == "" and content not in held_elsewhere):
            check_example_run(document, content.strip(), blocks[index + 1][1],
                              program)
    for span in code_spans(text):
        if span.split()[0] in ("cmake", "ctest", "sed", *SCRIPTS):
            for words in simple_commands(span):
                check_command(document, words, build)
        if " " not in span:
            check_path(document, span)
    check_link_targets(document, text)
    check_test_names(document, text, build)
    check_level_lists(document, text)
    layout = sections(text).get("Layout")
    if layout is not None:
        check_layout(document, layout)


def table_rows(text):
    """The cells of each row of the tables in text, but for their headers."""
    rows = [[cell.strip() for cell in line.strip().strip("|").split("|")]
            for line in text.splitlines() if line.startswith("|")]

    def is_rule(row):
        return all(re.fullmatch(r":?-+:?", cell) for cell in row)

    return [row for index, row in enumerate(rows) if not is_rule(row) and
            not (index + 1 < len(rows) and is_rule(rows[index + 1]))]


def debian_release():
    """This system's release, as the documents name it ("Debian 12")."""
    try:
        release = pathlib.Path("/etc/os-release").read_text(encoding="utf-8")
    except OSError:
        return None
    version = re.search(r'^VERSION_ID="?(\d+)"?$', release, re.M)
    return f"Debian {version[1]}" if version else None


def stripped_size(program):
    """The program's size as the packages hold it: stripped, without the
    compilers' notes, in MB to the documents' two decimals."""
    with tempfile.TemporaryDirectory() as folder:
        stripped = pathlib.Path(folder) / "program"
        subprocess.run(["strip", "--remove-section=.comment", "-o", stripped,
                        program], check=True)
        return f"{stripped.stat().st_size / 1e6:.2f} MB"


def shared_library_depends(program):
    """The .deb's Depends for the program, as cpack asks dpkg-shlibdeps; None
    where dpkg-shlibdeps is missing."""
    if shutil.which("dpkg-shlibdeps") is None:
        return None
    with tempfile.TemporaryDirectory() as folder:
        (pathlib.Path(folder) / "debian").mkdir()
        (pathlib.Path(folder) / "debian" / "control").write_text(
            "Source: mersenne\n\nPackage: mersenne\nArchitecture: any\n")
        found = subprocess.run(["dpkg-shlibdeps", "-O", "-e", program],
                               capture_output=True, text=True, cwd=folder,
                               check=True).stdout
    return re.search(r"^shlibs:Depends=(.*)$", found, re.M)[1]


def is_plain_build(build):
    return not build.is_on("MERSENNE_SANITIZE")


def release_depends(build, program, _place, _documented):
    """The release's .deb is built by g++ on Debian 12."""
    if (build.compiler() or "").startswith("g++ ") and is_plain_build(build) \
            and not build.is_on("MERSENNE_STATIC") and is_the_set_up_release():
        return shared_library_depends(program)
    return None


def package_rows(text, build):
    """The rows of doc/packaging.md's table of sizes for this build's
    program: the static one's, in the .tar.gz, or the .deb's."""
    kind = ".tar.gz" if build.is_on("MERSENNE_STATIC") else ".deb"
    built_with = f"{build.compiler()}, {debian_release()}"
    return [row for row in table_rows(sections(text).get(SIZES_SECTION, ""))
            if len(row) == 4 and kind in row[0] and row[1] == built_with]


def depends_of_build(build, program, _place, _documented):
    if not is_plain_build(build):
        return None
    if build.is_on("MERSENNE_STATIC"):
        return "none"
    return shared_library_depends(program)


def size_of_build(build, program, _place, _documented):
    return stripped_size(program) if is_plain_build(build) else None


def listed_label_tests(text, _build):
    """Each label of the test table whose row lists its tests by name, with
    those names."""
    for row in table_rows(sections(text).get(TESTS_SECTION, "")):
        names = re.findall(r"`([^`]+)`", row[1]) if len(row) == 3 else []
        if names and not re.sub(r"`[^`]+`|,|\band\b|\s", "", row[1]):
            yield row[0].strip("`"), " and ".join(sorted(names))


def tests_of_label(build, _program, label, documented):
    """The tests the row names, with any of the label that it does not: a
    build may lack some of them (the .deb's tests in a static build)."""
    named = set(documented.split(" and "))
    return " and ".join(sorted(named | set(build.tests_of_label(label))))


# The figures that the build can compute, where the documents give them:
# the document, what the figure is, where it stands in the document (every
# place, as the place's name and the figure there), and the build's own
# figure, given the document's (None where this build makes none).
CLAIMS = [
    ("README.md", "the release .deb's Depends",
     lambda text, _build: [(None, found) for found in re.findall(
         r"`(libc6 \(>= [\d.]+\))`", text)], release_depends),
    ("doc/packaging.md", "this build's .deb's Depends",
     lambda text, build: [(row[1], row[3].strip("`"))
                          for row in package_rows(text, build)],
     depends_of_build),
    ("doc/packaging.md", "this build's stripped program",
     lambda text, build: [(row[1], row[2])
                          for row in package_rows(text, build)],
     size_of_build),
    ("CONTRIBUTING.md", "the tests of the label", listed_label_tests,
     tests_of_label),
]


def check_claims(build, program):
    for document, what, places, value in CLAIMS:
        text = (SOURCE / document).read_text(encoding="utf-8")
        for place, documented in places(text, build):
            expected = value(build, program, place, documented)
            if expected is not None and documented != expected:
                fail(document, f"{what} ({place}): {documented}, where the "
                     f"build gives {expected}" if place else
                     f"{what}: {documented}, where the build gives "
                     f"{expected}")


def package_closure(packages):
    """The packages named and all those they depend on."""
    listing = subprocess.run(
        ["apt-cache", "depends", "--recurse", "--no-recommends",
         "--no-suggests", "--no-conflicts", "--no-breaks", "--no-replaces",
         "--no-enhances", *packages],
        capture_output=True, text=True, check=False).stdout
    return set(packages) | set(re.findall(r"^(?:  \S*Depends: )?<?([\w.+-]+)",
                                          listing, re.M))


def owner(path):
    found = subprocess.run(["dpkg", "-S", os.path.realpath(path)],
                           capture_output=True, text=True, check=False)
    return found.stdout.split(":")[0] if found.returncode == 0 else None


def check_readme_set_up():
    text = (SOURCE / "README.md").read_text(encoding="utf-8")
    set_up = [content.strip() for info, content, _ in
              fenced_blocks(sections(text)["Set-up"]) if info == "sh"]
    install = [block for block in set_up if block.startswith("apt-get ")]
    commands = [block for block in set_up if block not in install]
    dist_check = (SOURCE / ".ci" / "dist-check").read_text(encoding="utf-8")
    for command in commands:
        if command not in dist_check:
            fail("README.md", f"set-up command {command!r} is not what "
                 ".ci/dist-check runs")
    if len(install) != 1:
        fail("README.md", "Set-up has no one apt-get line")
        return
    if not is_the_set_up_release():
        return
    listed = [word for word in install[0].split()[2:]
              if not word.startswith("-")]
    pulled_in = package_closure(listed)
    paths = [shutil.which(tool) for tool in TOOLS] + [
        found for pattern in FILES for found in glob.glob(pattern)[:1]]
    for path in filter(None, paths):
        package = owner(path)
        if package is not None and package not in pulled_in:
            fail("README.md", f"the apt-get line pulls in no {package}, "
                 f"which has {path}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True, help="the build folder")
    parser.add_argument("--program", required=True,
                        help="the program that build/mersenne stands for")
    arguments = parser.parse_args()
    build = Build(arguments.build)
    for document in DOCUMENTS:
        check_document(document, build, arguments.program)
    check_readme_set_up()
    check_claims(build, arguments.program)
    for failure in failures:
        print(f"FAILED: {failure}")
    if failures:
        sys.exit("The documents name what is not there, or show what the "
                 "program does not print")
    print(f"{', '.join(DOCUMENTS)}: what they name and show is so")


if __name__ == "__main__":
    main()
