// Panels on several threads at once, as the header allows: each thread
// draws, exports and saves its own panel, and every result is the one a
// lone thread gets. make test also runs this under ThreadSanitizer
// (build-tsan), where any state the panels share unguarded is reported.
#include <gtest/gtest.h>
#include <lcdsim/lcdsim.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Holds the last round's output and the failed calls of all rounds, so a threaded run can be
// compared field by field with a lone one; c is the text of the .h file.
struct Result {
    std::vector<unsigned char> pages;
    std::string png, pbm, c;
    int errors = 0;
};

// Binary mode keeps the PNG's bytes exact; a file that cannot be opened reads as an empty string.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// What one thread does with its panel; `seed` varies the drawing.
Result Work(const fs::path& dir, int seed) {
    Result r;
    lcdsim_panel* p = lcdsim_panel_new(128, 64, 2);
    for (int round = 0; round < 4; ++round) {
        // Each round starts from a blank panel; otherwise the toggle would act on what the round
        // before left.
        lcdsim_clear(p);
        // The comparison binds tighter than the addition, so each failed call adds one.
        r.errors += lcdsim_text_utf8(p, seed % 7, 0, "안녕 LCD 똠", LCDSIM_UNICODE) != LCDSIM_OK;
        r.errors += lcdsim_text(p, 0, 20, "CP949 \xbe\xc8") != LCDSIM_OK;
        lcdsim_line(p, 0, 63, 127, seed % 64);
        lcdsim_circle(p, 64 + seed % 10, 40, 12);
        lcdsim_toggle_dot(p, seed % 128, 50);
        r.pages.assign(lcdsim_frame_size(p, LCDSIM_LAYOUT_PAGES), 0);
        r.errors += lcdsim_export_frame(p, LCDSIM_LAYOUT_PAGES, r.pages.data(), r.pages.size()) != LCDSIM_OK;
        lcdsim_save_options look = LCDSIM_SAVE_OPTIONS_INIT;
        // Even and odd seeds take different looks, so both are in use among the threads.
        look.look = seed % 2 == 0 ? "oled-yellow-blue" : "stn-blue";
        // The seed in the name keeps the threads from writing each other's files.
        const fs::path base = dir / ("panel" + std::to_string(seed));
        r.errors += lcdsim_save(p, (base.string() + ".png").c_str(), "png", &look) != LCDSIM_OK;
        r.errors += lcdsim_save(p, (base.string() + ".pbm").c_str(), "pbm", nullptr) != LCDSIM_OK;
        r.errors += lcdsim_save(p, (base.string() + ".h").c_str(), "c", nullptr) != LCDSIM_OK;
        r.png = Slurp(base.string() + ".png");
        r.pbm = Slurp(base.string() + ".pbm");
        r.c = Slurp(base.string() + ".h");
    }
    lcdsim_panel_free(p);
    return r;
}

TEST(LcdsimThreads, PanelsDrawExportAndSaveAtOnce) {
    const fs::path dir = fs::temp_directory_path() / ("lcdsim_threads_" + std::to_string(::getpid()));
    fs::create_directories(dir / "alone");
    fs::create_directories(dir / "together");
    constexpr int kThreads = 6;
    // together has its full size before any thread starts, so each thread assigns its own element
    // and nothing is reallocated meanwhile.
    std::vector<Result> alone, together(kThreads);
    for (int i = 0; i < kThreads; ++i) alone.push_back(Work(dir / "alone", i));
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] { together[static_cast<std::size_t>(i)] = Work(dir / "together", i); });
    // All results must be in before the comparisons read them.
    for (std::thread& t : threads) t.join();
    for (int i = 0; i < kThreads; ++i) {
        SCOPED_TRACE(i);
        const Result& a = alone[static_cast<std::size_t>(i)];
        const Result& b = together[static_cast<std::size_t>(i)];
        EXPECT_EQ(b.errors, 0) << lcdsim_last_error();
        // Two empty strings would compare equal, so a missing PNG has to be caught here.
        EXPECT_FALSE(a.png.empty());
        EXPECT_EQ(b.pages, a.pages);
        EXPECT_EQ(b.png, a.png);
        EXPECT_EQ(b.pbm, a.pbm);
        EXPECT_EQ(b.c, a.c);
    }
    fs::remove_all(dir);
}

}  // namespace
