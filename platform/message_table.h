// Message tables.
//
// Every window class keeps a static table of handlers that names its base
// class's table; dispatch walks from the most derived table to the base and
// calls the first entry that matches. Entries are made by the templates
// below, which check the handler's signature against the message at compile
// time, so a table never needs a cast:
//
//   PLAT_BEGIN_MESSAGE_TABLE(LcdWnd, plat::Window)
//       plat::OnPaintEntry<&LcdWnd::OnPaint>(),
//       plat::OnEraseBackgroundEntry<&LcdWnd::OnEraseBkgnd>(),
//   PLAT_END_MESSAGE_TABLE()
//
// The application's command table (platform/application.h) is the same
// machine over entries of its own: HandlerTable holds and walks both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <type_traits>

namespace plat {

class Window;
class DrawContext;

enum class MessageId {
    Paint,            // no arguments
    EraseBackground,  // context; the handler returns nonzero when it erased
    Size,             // sizeKind, cx, cy
    Command,          // controlId: a button click or a command identifier
};

// Kinds of size change.
inline constexpr unsigned kSizeRestored = 0;
inline constexpr unsigned kSizeMinimized = 1;
inline constexpr unsigned kSizeMaximized = 2;

struct Message {
    MessageId id;
    int controlId = 0;
    DrawContext* context = nullptr;
    unsigned sizeKind = 0;
    int cx = 0;
    int cy = 0;
    std::intptr_t result = 0;
};

using MessageThunk = void (*)(Window&, Message&);

struct MessageEntry {
    MessageId id;
    int controlId;  // for commands; 0 otherwise
    MessageThunk thunk;
};

// A class's static table of entries, chained to its base class's table.
template <class Entry>
struct HandlerTable {
    const HandlerTable* (*base)();  // null for the root
    const Entry* entries;
    std::size_t count;

    // The first entry that `matches` accepts, from this table down to the
    // root; null when none does.
    template <class Match>
    const Entry* Find(Match matches) const {
        for (const HandlerTable* table = this; table != nullptr;
             table = table->base != nullptr ? table->base() : nullptr)
            for (std::size_t i = 0; i < table->count; ++i)
                if (matches(table->entries[i])) return &table->entries[i];
        return nullptr;
    }
};

using MessageTable = HandlerTable<MessageEntry>;

namespace detail {
template <class T>
struct MemberClass;
template <class C, class R, class... A>
struct MemberClass<R (C::*)(A...)> {
    using type = C;
};
template <auto Handler>
using ClassOf = typename MemberClass<decltype(Handler)>::type;

template <auto Handler, class Signature>
constexpr void CheckHandler() {
    using C = ClassOf<Handler>;
    static_assert(std::is_base_of_v<Window, C>, "handlers belong to window classes");
    static_assert(std::is_same_v<decltype(Handler), Signature C::*>,
                  "the handler's signature does not fit this message");
}
}  // namespace detail

template <auto Handler>
constexpr MessageEntry OnPaintEntry() {
    using C = detail::ClassOf<Handler>;
    detail::CheckHandler<Handler, void()>();
    return {MessageId::Paint, 0, [](Window& w, Message&) { (static_cast<C&>(w).*Handler)(); }};
}

template <auto Handler>
constexpr MessageEntry OnEraseBackgroundEntry() {
    using C = detail::ClassOf<Handler>;
    detail::CheckHandler<Handler, bool(DrawContext*)>();
    return {MessageId::EraseBackground, 0, [](Window& w, Message& m) {
                m.result = (static_cast<C&>(w).*Handler)(m.context) ? 1 : 0;
            }};
}

template <auto Handler>
constexpr MessageEntry OnSizeEntry() {
    using C = detail::ClassOf<Handler>;
    detail::CheckHandler<Handler, void(unsigned, int, int)>();
    return {MessageId::Size, 0,
            [](Window& w, Message& m) { (static_cast<C&>(w).*Handler)(m.sizeKind, m.cx, m.cy); }};
}

// A button click from control `Id`, or the command `Id`.
template <int Id, auto Handler>
constexpr MessageEntry OnCommandEntry() {
    using C = detail::ClassOf<Handler>;
    detail::CheckHandler<Handler, void()>();
    return {MessageId::Command, Id, [](Window& w, Message&) { (static_cast<C&>(w).*Handler)(); }};
}

}  // namespace plat

// The machinery behind the table macros of both kinds: `This` names the
// static accessor of a class's own table, `Get` the virtual one.
#define PLAT_DETAIL_DECLARE_TABLE(Entry, This, Get)          \
public:                                                      \
    static const ::plat::HandlerTable<Entry>* This();        \
    const ::plat::HandlerTable<Entry>* Get() const override; \
                                                             \
private:

#define PLAT_DETAIL_BEGIN_TABLE(Class, Base, Entry, This, Get)               \
    const ::plat::HandlerTable<Entry>* Class::Get() const { return This(); } \
    const ::plat::HandlerTable<Entry>* Class::This() {                       \
        using TableEntry = Entry;                                            \
        static constexpr auto kBaseTable = &Base::This;                      \
        static constexpr TableEntry kEntries[] = {

#define PLAT_DETAIL_END_TABLE()                                                    \
    };                                                                             \
    static constexpr ::plat::HandlerTable<TableEntry> kTable{kBaseTable, kEntries, \
                                                            std::size(kEntries)};  \
    return &kTable;                                                                \
    }

#define PLAT_DECLARE_MESSAGE_TABLE() \
    PLAT_DETAIL_DECLARE_TABLE(::plat::MessageEntry, ThisMessageTable, GetMessageTable)
#define PLAT_BEGIN_MESSAGE_TABLE(Class, Base) \
    PLAT_DETAIL_BEGIN_TABLE(Class, Base, ::plat::MessageEntry, ThisMessageTable, GetMessageTable)
#define PLAT_END_MESSAGE_TABLE() PLAT_DETAIL_END_TABLE()
