// The names of a table's entries as messages and the help list them.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace lcdsim::formats {

// The `field` of every entry of `table`, in order, separated by ", ".
template <class Table, class Field>
std::string NameList(const Table& table, Field field) {
    std::string list;
    for (const auto& entry : table) {
        if (!list.empty()) list += ", ";
        list += std::string_view(std::invoke(field, entry));
    }
    return list;
}

}  // namespace formats
