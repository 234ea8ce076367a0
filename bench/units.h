// Units of work for counting instructions under callgrind.
//
// lcdsim_units NAME REPS sets up what unit NAME needs and then does its work
// REPS times. The count for REPS = 0 is the set-up alone; the difference to
// a run with work, divided by the units done, is the cost of one unit (see
// bench/callgrind.sh). A unit file registers its units with LCDSIM_UNIT.
#pragma once

#include <cstdint>
#include <functional>

namespace units {

struct Unit {
    const char* name;
    const char* what;     // one line for the report
    std::int64_t perRep;  // units of work in one repetition
    // Sets up, then returns the work of one repetition (called REPS times).
    std::function<std::function<void()>()> setUp;
};

bool Register(Unit unit);

}  // namespace units

#define LCDSIM_UNIT_CONCAT2(a, b) a##b
#define LCDSIM_UNIT_CONCAT(a, b) LCDSIM_UNIT_CONCAT2(a, b)
#define LCDSIM_UNIT(...) \
    [[maybe_unused]] static const bool LCDSIM_UNIT_CONCAT(registered_, __LINE__) = units::Register(__VA_ARGS__)
