// Running lcdsim-render as a program, in a scratch directory of its own.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace render_cli {

namespace fs = std::filesystem;

inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string Quoted(const std::string& arg) {
    std::string out = "'";
    for (const char c : arg) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the renderer in its own scratch directory, `input` on its standard
// input.
class RenderCliTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "lcdsim-cli-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    Outcome Render(const std::vector<std::string>& args, const std::string& input = "") {
        WriteFile(m_dir / ".in", input);
        std::string command = "cd " + Quoted(m_dir.string()) + " && " + Quoted(LCDSIM_RENDER);
        for (const std::string& a : args) command += " " + Quoted(a);
        command += " < .in > .out 2> .err";
        const int raw = std::system(command.c_str());
        Outcome run;
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        run.out = ReadFile(m_dir / ".out");
        run.err = ReadFile(m_dir / ".err");
        return run;
    }

    fs::path File(const std::string& name) const { return m_dir / name; }

    fs::path m_dir;
};

}  // namespace render_cli
