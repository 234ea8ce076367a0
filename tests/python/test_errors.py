# Every way of calling the package wrongly: library refusals are
# lcdsim.Error with the library's code and message and change nothing;
# arguments of the wrong type are TypeError.
import os
import subprocess
import sys

import lcdsim
import pytest


@pytest.fixture
def panel():
    p = lcdsim.Panel(32, 16, pitch=2)
    p.text(0, 0, "AB")
    p.circle(20, 8, 6)
    return p


# (what, call, code, words the message holds)
LIBRARY_ERRORS = [
    ("width too large", lambda p, d: lcdsim.Panel(1281, 64), lcdsim.ERANGE, "width from 0 to 1280, got 1281"),
    ("negative height", lambda p, d: lcdsim.Panel(8, -1), lcdsim.ERANGE, "height from 0 to 1024"),
    ("pitch 0", lambda p, d: lcdsim.Panel(8, 8, pitch=0), lcdsim.ERANGE, "pitch from 1 to 10, got 0"),
    ("resize pitch 11", lambda p, d: p.resize(8, 8, 11), lcdsim.ERANGE, "pitch from 1 to 10, got 11"),
    ("resize too tall", lambda p, d: p.resize(8, 2000), lcdsim.ERANGE, "height"),
    ("unknown layout", lambda p, d: p.export("columns"), lcdsim.EFORMAT, "unknown layout 'columns'"),
    ("load unknown layout", lambda p, d: p.load("xbm", b""), lcdsim.EFORMAT, "expected pages, ks0108 or rows"),
    ("load short frame", lambda p, d: p.load("pages", bytes(63)), lcdsim.ESIZE, "expected a buffer of 64 bytes"),
    ("load long frame", lambda p, d: p.load("rows", bytes(65)), lcdsim.ESIZE, "got 65"),
    ("unknown format", lambda p, d: p.save(d / "x.png", format="gif"), lcdsim.EFORMAT, 'unknown format "gif"'),
    ("no extension", lambda p, d: p.save(d / "frame"), lcdsim.EFORMAT, "the extension names no format"),
    ("unknown look", lambda p, d: p.save(d / "x.png", look="lcd-pink"), lcdsim.EFORMAT, 'unknown look "lcd-pink"'),
    ("scale 17", lambda p, d: p.save(d / "x.png", scale=17), lcdsim.EINVAL, "scale from 1 to 16, got 17"),
    ("scale 0", lambda p, d: p.save(d / "x.png", scale=0), lcdsim.EINVAL, "got 0"),
    ("bad C name", lambda p, d: p.save(d / "x.h", name="2fast"), lcdsim.EINVAL, '"2fast"'),
    ("unwritable", lambda p, d: p.save(d / "no" / "dir" / "x.pbm"), lcdsim.EIO, "x.pbm"),
    ("to_image scale", lambda p, d: p.to_image(scale=99), lcdsim.EINVAL, "scale"),
    ("window look", lambda p, d: lcdsim.Window(p, look="nope"), lcdsim.EFORMAT, "unknown look"),
    ("golden extension", lambda p, d: lcdsim.assert_frame(p, d / "golden.txt"), lcdsim.EFORMAT,
     "expected a file name ending in .cells"),
    ("malformed golden", lambda p, d: (d.joinpath("g.pbm").write_bytes(b"P4 no"), lcdsim.assert_frame(p, d / "g.pbm")),
     lcdsim.EFORMAT, "g.pbm"),
    ("golden a directory", lambda p, d: (d.joinpath("g.cells").mkdir(), lcdsim.assert_frame(p, d / "g.cells")),
     lcdsim.EIO, "g.cells"),
    ("save_frame extension", lambda p, d: p.save_frame(d / "frame.jpeg"), lcdsim.EFORMAT, ".jpeg"),
]


@pytest.mark.parametrize("what,call,code,words", LIBRARY_ERRORS, ids=[e[0] for e in LIBRARY_ERRORS])
def test_library_errors_raise_error_and_change_nothing(what, call, code, words, panel, tmp_path):
    before = (panel.width, panel.height, panel.pitch, panel.export("pages"))
    with pytest.raises(lcdsim.Error) as caught:
        call(panel, tmp_path)
    assert caught.value.code == code
    assert words in str(caught.value)
    assert caught.value.message == str(caught.value)
    assert (panel.width, panel.height, panel.pitch, panel.export("pages")) == before
    assert sorted(os.listdir(tmp_path)) in ([], ["g.cells"], ["g.pbm"])  # nothing half-written


TYPE_ERRORS = [
    ("float cell", lambda p: p[1.0, 2]),
    ("one index", lambda p: p[1]),
    ("three indices", lambda p: p[1, 2, 3]),
    ("str index", lambda p: p["a", 1]),
    ("set a str", lambda p: p.__setitem__((1, 1), "on")),
    ("set a float", lambda p: p.__setitem__((1, 1), 1.0)),
    ("set None", lambda p: p.__setitem__((1, 1), None)),
    ("delete a cell", lambda p: p.__delitem__((1, 1))),
    ("panel float size", lambda p: lcdsim.Panel(12.5, 8)),
    ("panel str size", lambda p: lcdsim.Panel("128", 64)),
    ("line float", lambda p: p.line(0, 0, 1.5, 2)),
    ("line three args", lambda p: p.line(0, 0, 1)),
    ("circle None", lambda p: p.circle(1, 1, None)),
    ("text int", lambda p: p.text(0, 0, 42)),
    ("text float x", lambda p: p.text(0.5, 0, "A")),
    ("text unicode not bool", lambda p: p.text(0, 0, "A", unicode=1)),
    ("text bytes unicode", lambda p: p.text(0, 0, b"A", unicode=True)),
    ("text unknown keyword", lambda p: p.text(0, 0, "A", flags=1)),
    ("text no text", lambda p: p.text(0, 0)),
    ("export int", lambda p: p.export(0)),
    ("load str", lambda p: p.load("pages", "\0" * 64)),
    ("load int", lambda p: p.load("pages", 64)),
    ("save format int", lambda p: p.save("x.png", format=1)),
    ("save look int", lambda p: p.save("x.png", look=1)),
    ("save scale float", lambda p: p.save("x.png", scale=2.0)),
    ("save path int", lambda p: p.save(3.5, format="png")),
    ("resize str", lambda p: p.resize("8", 8)),
    ("window not a panel", lambda p: lcdsim.Window("panel")),
    ("window title bytes", lambda p: lcdsim.Window(p, title=b"x")),
    ("assert_frame not a panel", lambda p: lcdsim.assert_frame("panel", "x.pbm")),
]


@pytest.mark.parametrize("what,call", TYPE_ERRORS, ids=[e[0] for e in TYPE_ERRORS])
def test_wrong_types_raise_type_error(what, call, panel, tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    monkeypatch.setenv("LCDSIM_DUMP", str(tmp_path / "dump.png"))
    before = panel.export("pages")
    with pytest.raises(TypeError):
        call(panel)
    assert panel.export("pages") == before
    assert os.listdir(tmp_path) == []


def test_values_no_c_int_holds_and_text_with_nul():
    p = lcdsim.Panel(8, 8, pitch=1)
    with pytest.raises(OverflowError):
        p.line(0, 0, 2**31, 0)
    with pytest.raises(OverflowError):
        p.circle(0, 0, -2**40)
    with pytest.raises(ValueError):
        p.text(0, 0, "A\0B")
    with pytest.raises(ValueError):
        p.text(0, 0, b"A\0B")
    with pytest.raises(UnicodeEncodeError):
        p.text(0, 0, "\ud800")
    assert p.export("rows") == bytes(8)


def test_numpy_integers_and_bools_are_integers():
    numpy = pytest.importorskip("numpy")
    p = lcdsim.Panel(8, 8, pitch=1)
    p[numpy.int64(3), numpy.uint8(4)] = numpy.int32(1)
    p[True, 0] = True
    p.line(numpy.int16(0), 7, 8, 7)
    assert p[3, 4] and p[1, 0] and p[5, 7]


def test_closed_window_and_error_is_an_exception(tmp_path, monkeypatch):
    monkeypatch.setenv("LCDSIM_DUMP", str(tmp_path / "dump.png"))
    w = lcdsim.Window(lcdsim.Panel(8, 8, pitch=1))
    w.close()
    w.close()
    with pytest.raises(lcdsim.Error) as caught:
        w.present()
    assert caught.value.code == lcdsim.EINVAL
    with pytest.raises(lcdsim.Error):
        w.wait(0)
    with pytest.raises(ValueError):
        lcdsim.Window(lcdsim.Panel(8, 8, pitch=1)).wait(-5)
    assert issubclass(lcdsim.Error, Exception)


def test_no_display_and_no_dump_is_enodisplay():
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LCDSIM_DUMP")}
    code = ("import lcdsim\n"
            "p = lcdsim.Panel(8, 8)\n"
            "try:\n"
            "    lcdsim.Window(p)\n"
            "except lcdsim.Error as e:\n"
            "    print(e.code == lcdsim.ENODISPLAY, 'LCDSIM_DUMP' in str(e))\n")
    out = subprocess.run([sys.executable, "-c", code], env=env, capture_output=True, text=True, check=True)
    assert out.stdout.split() == ["True", "True"]
