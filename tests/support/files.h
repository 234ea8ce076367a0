// Files and programs for the tests: whole-file reads and writes, a scratch
// directory that goes with its owner, and running a program as a shell
// command.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// The whole file; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

// `arg` quoted for the shell.
std::string ShellQuoted(const std::string& arg);

// The exit status of `program args...` run by the shell in `directory`,
// with the other words of `redirections` ("< in > out", ...) appended as
// they are; -1 when it did not exit normally.
int RunProgram(const std::string& program, const std::vector<std::string>& args,
               const std::filesystem::path& directory, const std::string& redirections = "");

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes. Path() is empty when none could be
// made.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& prefix = "lcdsim-test");
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

// Where two texts first differ, by line: "line N: expected ... / got ...",
// or empty when they are equal.
std::string FirstDifferentLine(const std::string& expected, const std::string& actual);

}  // namespace testsupport
