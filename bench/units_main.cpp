// lcdsim_units --list | NAME REPS: see units.h.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/units.h"

namespace units {

namespace {
// Units register from static initialisers in other source files, whose order across files is
// unspecified. A function-local static is built on its first call, so the vector exists whichever
// file registers first.
std::vector<Unit>& Registry() {
    static std::vector<Unit> registry;
    return registry;
}
}  // namespace

bool Register(Unit unit) {
    Registry().push_back(std::move(unit));
    return true;
}

}  // namespace units

int main(int argc, char** argv) {
    const auto& registry = units::Registry();
    if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
        for (const units::Unit& u : registry)
            std::printf("%s %lld %s\n", u.name, static_cast<long long>(u.perRep), u.what);
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: lcdsim_units --list | NAME REPS\n");
        return 2;
    }
    // Text that is not a number parses as 0, and like a negative count it skips the work loop,
    // leaving only the set-up.
    const long reps = std::strtol(argv[2], nullptr, 10);
    for (const units::Unit& u : registry) {
        if (std::strcmp(u.name, argv[1]) != 0) continue;
        // Set-up runs once, and only for the named unit.
        const std::function<void()> work = u.setUp();
        for (long i = 0; i < reps; ++i) work();
        return 0;
    }
    std::fprintf(stderr, "lcdsim_units: no unit %s\n", argv[1]);
    return 2;
}
