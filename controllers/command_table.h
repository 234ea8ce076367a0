// A chip's command set as a table over the 256 byte codes: what each code
// is and how many parameter bytes follow it, as the datasheet's command
// table gives them. `Op` is the family's enumeration of commands; its zero
// value means "not a command of this chip".
#pragma once

#include <array>
#include <cstdint>

namespace lcdsim::controllers {

template <class Op>
struct CommandEntry {
    Op op{};
    std::uint8_t params = 0;
};

template <class Op>
using CommandTable = std::array<CommandEntry<Op>, 256>;

// Marks the codes from..to, both included, as `op` with `params` parameter
// bytes. For building tables at compile time.
template <class Op>
constexpr void Put(CommandTable<Op>& t, unsigned from, unsigned to, Op op, std::uint8_t params = 0) {
    for (unsigned b = from; b <= to; ++b) t[b] = {op, params};
}

}  // namespace lcdsim::controllers
