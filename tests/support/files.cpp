/*
 * Reads and writes whole files in binary mode, runs programs through the shell, keeps a temporary
 * directory for its owner's lifetime and finds the first line where two texts part. RunProgram
 * quotes the directory, the program and each argument with ShellQuoted, so only the redirections
 * reach the shell as syntax.
 */
#include "tests/support/files.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace testsupport {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string ShellQuoted(const std::string& arg) {
    std::string out = "'";
    // Nothing can be escaped inside single quotes, so a quote closes the string, adds an escaped
    // quote and opens it again: a'b becomes 'a'\''b'.
    for (const char c : arg) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

int RunProgram(const std::string& program, const std::vector<std::string>& args, const fs::path& directory,
               const std::string& redirections) {
    std::string command = "cd " + ShellQuoted(directory.string()) + " && " + ShellQuoted(program);
    for (const std::string& a : args) command += " " + ShellQuoted(a);
    if (!redirections.empty()) command += " " + redirections;
    const int raw = std::system(command.c_str());
    // std::system returns a wait status, from which the exit code has to be unpacked.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

ScratchDir::ScratchDir(const std::string& prefix) {
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp writes the real name over the X's, so it needs a writable buffer.
    if (mkdtemp(pattern.data()) != nullptr) m_path = pattern;
}

ScratchDir::~ScratchDir() {
    // With an error_code, a failed removal does not throw out of the destructor.
    std::error_code ignored;
    if (!m_path.empty()) fs::remove_all(m_path, ignored);
}

std::string FirstDifferentLine(const std::string& expected, const std::string& actual) {
    if (expected == actual) return {};
    std::istringstream e(expected), a(actual);
    std::string le, la;
    for (int line = 1;; ++line) {
        const bool moreE = static_cast<bool>(std::getline(e, le));
        const bool moreA = static_cast<bool>(std::getline(a, la));
        // getline drops the line break, so "a\n" and "a" read alike and end up here.
        if (!moreE && !moreA) return "the texts differ only in their last line break";
        if (!moreE || !moreA || le != la) {
            return "line " + std::to_string(line) + ": expected " + (moreE ? "\"" + le + "\"" : "the end") +
                   " / got " + (moreA ? "\"" + la + "\"" : "the end");
        }
    }
}

}  // namespace testsupport
