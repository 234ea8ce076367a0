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
#include <string>
#include <type_traits>
#include <vector>

#include "platform/geometry.h"

namespace lcdsim::plat {

class Window;
class DrawContext;

enum class MessageId {
    Paint,            // no arguments
    EraseBackground,  // context; the handler returns nonzero when it erased
    Size,             // sizeKind, cx, cy
    Command,          // controlId: a button click or a command identifier
    // Mouse: flags (buttons held and modifier keys), point in client
    // coordinates. While a button is held, the window that it went down in
    // gets every move and the release, wherever the pointer is.
    LButtonDown,
    LButtonUp,
    RButtonDown,
    RButtonUp,
    MouseMove,
    // window, point in screen coordinates, or kContextMenuFromKeyboard for
    // the Menu key. A window that does not handle it passes it to its parent.
    ContextMenu,
    // paths: files dropped on a window that accepts them. A window that does
    // not handle it passes it to its parent.
    DropFiles,
};

// Mouse flags: what is held while the message is made.
inline constexpr unsigned kMouseLeft = 0x0001;
inline constexpr unsigned kMouseRight = 0x0002;
inline constexpr unsigned kMouseShift = 0x0004;
inline constexpr unsigned kMouseControl = 0x0008;
inline constexpr unsigned kMouseMiddle = 0x0010;

// The point of a context menu asked for from the keyboard.
constexpr Point kContextMenuFromKeyboard{-1, -1};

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
    unsigned flags = 0;
    Point point = {};
    Window* window = nullptr;
    const std::vector<std::string>* paths = nullptr;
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

namespace detail {
template <MessageId Id, auto Handler>
constexpr MessageEntry MouseEntry() {
    using C = ClassOf<Handler>;
    CheckHandler<Handler, void(unsigned, Point)>();
    return {Id, 0, [](Window& w, Message& m) { (static_cast<C&>(w).*Handler)(m.flags, m.point); }};
}
}  // namespace detail

// Mouse handlers take (flags, point in client coordinates).
template <auto Handler>
constexpr MessageEntry OnLButtonDownEntry() { return detail::MouseEntry<MessageId::LButtonDown, Handler>(); }
template <auto Handler>
constexpr MessageEntry OnLButtonUpEntry() { return detail::MouseEntry<MessageId::LButtonUp, Handler>(); }
template <auto Handler>
constexpr MessageEntry OnRButtonDownEntry() { return detail::MouseEntry<MessageId::RButtonDown, Handler>(); }
template <auto Handler>
constexpr MessageEntry OnRButtonUpEntry() { return detail::MouseEntry<MessageId::RButtonUp, Handler>(); }
template <auto Handler>
constexpr MessageEntry OnMouseMoveEntry() { return detail::MouseEntry<MessageId::MouseMove, Handler>(); }

// (the window the menu is asked for in, the point in screen coordinates)
template <auto Handler>
constexpr MessageEntry OnContextMenuEntry() {
    using C = detail::ClassOf<Handler>;
    detail::CheckHandler<Handler, void(Window*, Point)>();
    return {MessageId::ContextMenu, 0,
            [](Window& w, Message& m) { (static_cast<C&>(w).*Handler)(m.window, m.point); }};
}

template <auto Handler>
constexpr MessageEntry OnDropFilesEntry() {
    using C = detail::ClassOf<Handler>;
    detail::CheckHandler<Handler, void(const std::vector<std::string>&)>();
    return {MessageId::DropFiles, 0, [](Window& w, Message& m) {
                static const std::vector<std::string> kNone;
                (static_cast<C&>(w).*Handler)(m.paths != nullptr ? *m.paths : kNone);
            }};
}

}  // namespace plat

// The machinery behind the table macros of both kinds: `This` names the
// static accessor of a class's own table, `Get` the virtual one.
#define PLAT_DETAIL_DECLARE_TABLE(Entry, This, Get)          \
public:                                                      \
    static const ::lcdsim::plat::HandlerTable<Entry>* This();        \
    const ::lcdsim::plat::HandlerTable<Entry>* Get() const override; \
                                                             \
private:

#define PLAT_DETAIL_BEGIN_TABLE(Class, Base, Entry, This, Get)               \
    const ::lcdsim::plat::HandlerTable<Entry>* Class::Get() const { return This(); } \
    const ::lcdsim::plat::HandlerTable<Entry>* Class::This() {                       \
        using TableEntry = Entry;                                            \
        static constexpr auto kBaseTable = &Base::This;                      \
        static constexpr TableEntry kEntries[] = {

#define PLAT_DETAIL_END_TABLE()                                                    \
    };                                                                             \
    static constexpr ::lcdsim::plat::HandlerTable<TableEntry> kTable{kBaseTable, kEntries, \
                                                            std::size(kEntries)};  \
    return &kTable;                                                                \
    }

#define PLAT_DECLARE_MESSAGE_TABLE() \
    PLAT_DETAIL_DECLARE_TABLE(::lcdsim::plat::MessageEntry, ThisMessageTable, GetMessageTable)
#define PLAT_BEGIN_MESSAGE_TABLE(Class, Base) \
    PLAT_DETAIL_BEGIN_TABLE(Class, Base, ::lcdsim::plat::MessageEntry, ThisMessageTable, GetMessageTable)
#define PLAT_END_MESSAGE_TABLE() PLAT_DETAIL_END_TABLE()
