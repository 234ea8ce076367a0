// Running lcdsim-render as a program, in a scratch directory of its own.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/files.h"

namespace render_cli {

namespace fs = std::filesystem;

using testsupport::ReadFile;
using testsupport::WriteFile;

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the renderer in its own scratch directory, `input` on its standard
// input.
class RenderCliTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(m_dir.empty()); }

    Outcome Render(const std::vector<std::string>& args, const std::string& input = "") {
        WriteFile(m_dir / ".in", input);
        Outcome run;
        run.status = testsupport::RunProgram(LCDSIM_RENDER, args, m_dir, "< .in > .out 2> .err");
        run.out = ReadFile(m_dir / ".out");
        run.err = ReadFile(m_dir / ".err");
        return run;
    }

    fs::path File(const std::string& name) const { return m_dir / name; }

    testsupport::ScratchDir m_scratch{"lcdsim-cli"};
    fs::path m_dir = m_scratch.Path();
};

}  // namespace render_cli
