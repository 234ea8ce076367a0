"""The LCD Simulator's dot-matrix panel from Python.

The cells, the fonts, the Korean composition, the looks, the windows and
the file formats are liblcdsim's own: every call goes to the C library,
so a frame drawn here is the frame lcdsim-render and the C API draw.

    import lcdsim
    p = lcdsim.Panel(128, 64, pitch=2)
    p.text(0, 0, "설정 메뉴")
    p.circle(100, 40, 12)
    p[0, 63] = 1
    lcdsim.assert_frame(p, "golden/menu.pbm")

    c = lcdsim.Controller(p, "ssd1306-128x64")   # the module's glass on p
    c.command(bytes([0x8D, 0x14, 0xAF]))          # charge pump on, display on
    c.data(bytes([0xFF] * 128))                   # the first page lit

A failed call raises lcdsim.Error (with .code, one of the E... constants,
and the library's message) and changes nothing; arguments of the wrong
type raise TypeError.
"""

import collections
import os

from . import _lcdsim
from ._lcdsim import (  # noqa: F401  (the error codes are part of the package)
    EENCODING,
    EFORMAT,
    EINVAL,
    EIO,
    ENODISPLAY,
    ENOMEM,
    ERANGE,
    ESIZE,
    EWINDOW,
    MAX_HEIGHT,
    MAX_PITCH,
    MAX_WIDTH,
    MIN_PITCH,
    OK,
    Controller,
    Error,
    modules,
)

__all__ = ["Panel", "Window", "Event", "Controller", "modules", "Error", "assert_frame", "__version__"]

__version__ = _lcdsim.version()

# The picture formats lcdsim_save writes, by the extensions that name them.
_SAVE_EXTENSIONS = {
    ".png": "png",
    ".cells": "cells",
    ".pages": "pages",
    ".ks0108": "ks0108",
    ".rows": "rows",
    ".xbm": "xbm",
    ".pbm": "pbm",
    ".h": "c",
    ".c": "c",
}


def _format_of(path):
    name = os.fsdecode(os.fspath(path)).lower()
    for extension, format in _SAVE_EXTENSIONS.items():
        if name.endswith(extension) and len(os.path.basename(name)) > len(extension):
            return format
    raise _error(
        EFORMAT,
        "save: %r: the extension names no format; expected one of %s, or format=..."
        % (os.fsdecode(os.fspath(path)), ", ".join(_SAVE_EXTENSIONS)),
    )


def _error(code, message):
    """An lcdsim.Error raised by the package itself, coded as the library codes its own."""
    error = Error(message)
    error.code = code
    error.message = message
    return error


class Panel(_lcdsim.Panel):
    """Panel(width=256, height=128, pitch=2): a matrix of cells, all dark.

    p[x, y] is a cell (True when lit); outside the matrix it is False and
    setting it is dropped. width, height and pitch are read-only; resize()
    gives a new size. clear(), line(), circle() and text() draw as the
    panel draws; export() and load() move whole frames in the controller
    layouts pages, ks0108 and rows.
    """

    __slots__ = ()

    def save(self, path, format=None, *, look=None, scale=None, name=None):
        """Writes the panel to path: png (painted as the window paints it, in
        look and scale), cells, or any lcdsim-render --export format (pages,
        ks0108, rows, xbm, pbm, c, with name the C array's name). The format
        follows the extension unless format= names it. The file is written
        whole or not at all."""
        if format is None:
            format = _format_of(path)
        elif not isinstance(format, str):
            raise TypeError("format must be a str, not %s" % type(format).__name__)
        self._save(path, format, look=look, scale=scale, name=name)

    def to_numpy(self):
        """The cells as a numpy.ndarray of uint8, shape (height, width), 1 lit."""
        import numpy

        width, height = self.width, self.height
        rows = numpy.frombuffer(self.export("rows"), dtype=numpy.uint8).reshape(height, (width + 7) // 8)
        return numpy.unpackbits(rows, axis=1, count=width)

    def to_image(self, look=None, scale=1):
        """The panel as its window paints it, in look and scale, as a PIL.Image (RGB)."""
        from PIL import Image

        width, height, rgba = self._picture(look=look, scale=scale)
        return Image.frombytes("RGBA", (width, height), rgba).convert("RGB")

Event = collections.namedtuple("Event", "type key text x y button")
Event.__doc__ = """A window event.

type is "key_down" (again while a key repeats), "key_up", "mouse_down",
"mouse_up", "mouse_move" or "close". For keys, key is "up", "down",
"left", "right", "enter", "escape", "backspace", "tab", "space" or "other",
and text what the key types ("" for keys that type nothing); for the mouse,
x and y are the cell under the pointer and button "left", "right",
"middle" (None for moves). The fields that do not apply are None.
"""

_EVENT_TYPES = (None, "key_down", "key_up", "mouse_down", "mouse_up", "mouse_move", "close")
_KEYS = ("other", "up", "down", "left", "right", "enter", "escape", "backspace", "tab", "space")
_BUTTONS = (None, "left", "right", "middle")


class Window(_lcdsim.Window):
    """Window(panel, title=None, look=None, scale=None): the panel in a live window.

    title defaults to "LCD Simulator"; look and scale are those of save().
    With LCDSIM_DUMP naming a file no window opens: each present() writes
    the panel there as PNG and wait() gives a close event at once, so a
    program draws its first screen and ends (how CI runs it). Without a
    display and without LCDSIM_DUMP, opening raises Error (ENODISPLAY).
    Use it on the main thread; as a context manager it closes on exit.
    """

    __slots__ = ()

    def wait(self, timeout_ms=-1):
        """The next Event, or None when timeout_ms passed first (0 polls, -1 waits for ever)."""
        raw = self._wait(timeout_ms)
        if raw is None:
            return None
        kind, key, text, x, y, button = raw
        type_ = _EVENT_TYPES[kind] if 0 <= kind < len(_EVENT_TYPES) else None
        if type_ in ("key_down", "key_up"):
            return Event(type_, _KEYS[key] if 0 <= key < len(_KEYS) else "other", text, None, None, None)
        if type_ in ("mouse_down", "mouse_up", "mouse_move"):
            return Event(type_, None, None, x, y, _BUTTONS[button] if 0 <= button < len(_BUTTONS) else None)
        return Event(type_, None, None, None, None, None)

    def events(self, timeout_ms=-1):
        """Presents the panel and yields events until the window is asked to close."""
        while True:
            self.present()
            event = self.wait(timeout_ms)
            if event is not None and event.type == "close":
                return
            yield event

    def __enter__(self):
        return self

    def __exit__(self, *exc_info):
        self.close()
        return False


def _update_requested():
    return os.environ.get("LCDSIM_UPDATE", "") not in ("", "0")


def _diff_path(golden):
    root, _ = os.path.splitext(golden)
    return root + "-diff.png"


def assert_frame(panel, golden, diff=None):
    """Holds the panel to the golden frame in the file golden.

    The file's extension names its format: .pbm, .png (one pixel per cell,
    lit black on white), .cells, or another frame lcdsim-render reads
    (.xbm, .h, .pages, .ks0108, .rows). A missing golden is written (and
    its directory made), and so is one that differs when LCDSIM_UPDATE=1
    is set; otherwise a difference raises AssertionError with the report
    lcdsim-render --expect gives (how many cells, where, the first ones)
    and writes the picture of the differences beside the golden,
    NAME-diff.png, or to diff.
    """
    __tracebackhide__ = True  # pytest shows the caller's line
    if not isinstance(panel, _lcdsim.Panel):
        raise TypeError("assert_frame takes a Panel, not %s" % type(panel).__name__)
    golden = os.fsdecode(os.fspath(golden))
    diff = _diff_path(golden) if diff is None else os.fsdecode(os.fspath(diff))
    flags = _lcdsim.EXPECT_WRITE_MISSING
    if _update_requested():
        flags |= _lcdsim.EXPECT_UPDATE
    if not os.path.lexists(golden):
        directory = os.path.dirname(golden)
        if directory:
            os.makedirs(directory, exist_ok=True)
    result, report = panel._expect_frame(golden, diff, flags)
    if result == _lcdsim.FRAME_DIFFERS:
        raise AssertionError("%s\ndifference picture: %s" % (report, diff))
