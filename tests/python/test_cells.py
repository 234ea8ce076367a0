# The package draws with the library's own code: the same drawing through
# Python and through lcdsim-render gives the same cells and the same bytes.
import lcdsim
import pytest

# (name, Python calls, the same as a script, lcdsim-render's options)
DRAWINGS = [
    ("dots", lambda p: [p.__setitem__((x, x // 2), 1) for x in range(0, 128, 3)],
     "".join("dot %d %d\n" % (x, x // 2) for x in range(0, 128, 3)), []),
    ("lines", lambda p: (p.line(0, 0, 127, 63), p.line(127, 0, 0, 63), p.line(5, 60, 5, 2), p.line(-40, 10, 300, 20)),
     "line 0 0 127 63\nline 127 0 0 63\nline 5 60 5 2\nline -40 10 300 20\n", []),
    ("circles", lambda p: (p.circle(64, 32, 30), p.circle(0, 0, 10), p.circle(120, 60, 1), p.circle(64, 32, 0)),
     "circle 64 32 30\ncircle 0 0 10\ncircle 120 60 1\ncircle 64 32 0\n", []),
    ("utf8 text", lambda p: (p.text(0, 0, "설정 메뉴"), p.text(3, 20, "Hello, 똠!"), p.text(100, 40, "글자가 넘친다")),
     'text 0 0 "설정 메뉴"\ntext 3 20 "Hello, 똠!"\ntext 100 40 "글자가 넘친다"\n', []),
    ("unicode text", lambda p: (p.text(0, 0, "똠햏 ㄱ", unicode=True), p.text(-4, 30, "뷁A", unicode=True)),
     'text 0 0 "똠햏 ㄱ"\ntext -4 30 "뷁A"\n', ["--unicode"]),
    ("cp949 bytes", lambda p: (p.text(0, 0, b"A\xb0\xa1"), p.text(10, 30, "한글 Text".encode("cp949"))),
     'text 0 0 "A가"\ntext 10 30 "한글 Text"\n', []),
    ("clear and toggle", lambda p: (p.circle(30, 30, 20), p.clear(), p.line(0, 63, 127, 0), p.__setitem__((10, 58), 0)),
     "circle 30 30 20\nclear\nline 0 63 127 0\nundot 10 58\n", []),
]


def draw(calls, width=128, height=64, pitch=2):
    p = lcdsim.Panel(width, height, pitch=pitch)
    calls(p)
    return p


@pytest.mark.parametrize("name,calls,script,options", DRAWINGS, ids=[d[0] for d in DRAWINGS])
def test_cells_match_the_renderer(name, calls, script, options, run_render, tmp_path):
    p = draw(calls)
    expected = run_render("matrix 128 64 2\n" + script, *options, "--cells", "{out}").decode()
    got = "".join("".join("#" if p[x, y] else "." for x in range(p.width)) + "\n" for y in range(p.height))
    assert got == expected
    p.save(tmp_path / "panel.cells")
    assert (tmp_path / "panel.cells").read_text() == expected


@pytest.mark.parametrize("layout", ["pages", "ks0108", "rows"])
def test_export_is_the_renderers_and_load_brings_it_back(layout, run_render):
    calls, script = DRAWINGS[3][1], DRAWINGS[3][2]
    p = draw(calls, 150, 37, 1)  # sizes that pad pages, halves and rows
    frame = p.export(layout)
    assert frame == run_render("matrix 150 37 1\n" + script, "--export", layout, "{out}")
    q = lcdsim.Panel(150, 37, pitch=1)
    q.load(layout, bytearray(frame))
    assert q.export(layout) == frame
    q.load(layout, memoryview(bytes(len(frame))))
    assert not any(q[x, y] for x in range(150) for y in range(37))


@pytest.mark.parametrize("extension,option", [("png", "--png"), ("pbm", "--pbm"), ("xbm", "--export xbm"),
                                              ("h", "--export c")])
def test_save_writes_what_the_renderer_writes(extension, option, run_render, tmp_path):
    p = draw(DRAWINGS[1][1])
    p.save(tmp_path / ("panel." + extension))
    expected = run_render("matrix 128 64 2\n" + DRAWINGS[1][2], *option.split(), "{out}")
    assert (tmp_path / ("panel." + extension)).read_bytes() == expected


def test_save_in_a_look_and_scale_and_by_format_name(run_render, tmp_path):
    p = draw(DRAWINGS[2][1])
    p.save(tmp_path / "oled.image", format="png", look="oled-yellow-blue", scale=3)
    expected = run_render("matrix 128 64 2\n" + DRAWINGS[2][2], "--look", "oled-yellow-blue", "--scale", "3",
                          "--png", "{out}")
    assert (tmp_path / "oled.image").read_bytes() == expected
    p.save(str(tmp_path / "frame.h"), name="menu_frame")
    assert b"menu_frame[]" in (tmp_path / "frame.h").read_bytes()


def test_cells_outside_the_matrix_are_dark_and_setting_them_is_dropped():
    p = lcdsim.Panel(16, 8, pitch=1)
    before = p.export("rows")
    for x, y in [(-1, 0), (16, 0), (0, 8), (0, -1), (2**40, 3), (-2**70, 2), (3, 2**63)]:
        p[x, y] = 1
        assert p[x, y] is False
    assert p.export("rows") == before
    p[15, 7] = True
    assert p[15, 7] is True
    p[15, 7] = 0
    assert p[15, 7] is False


def test_geometry_defaults_and_resize():
    p = lcdsim.Panel()
    assert (p.width, p.height, p.pitch) == (256, 128, 2)
    p.circle(40, 40, 20)
    p.resize(64, 32, 3)
    assert (p.width, p.height, p.pitch) == (64, 32, 3)
    assert p.export("pages") == bytes(64 * 4)
    p.resize(20, 10)
    assert p.pitch == 3
    for name in ("width", "height", "pitch"):
        with pytest.raises(AttributeError):
            setattr(p, name, 10)
    empty = lcdsim.Panel(0, 0, pitch=1)
    assert empty.export("pages") == b"" and empty[0, 0] is False


def test_version():
    assert lcdsim.__version__ == "1.0.0"
