# assert_frame: a missing golden is written, an equal one passes, and a
# different one fails with lcdsim-render --expect's report and its
# difference picture, under pytest and under unittest alike.
import os
import subprocess
import sys
import textwrap

import lcdsim
import pytest


def panel_with(*dots):
    p = lcdsim.Panel(16, 8, pitch=1)
    for x, y in dots:
        p[x, y] = 1
    return p


@pytest.fixture(autouse=True)
def no_update(monkeypatch):
    monkeypatch.delenv("LCDSIM_UPDATE", raising=False)


@pytest.mark.parametrize("extension", ["pbm", "png", "cells"])
def test_write_pass_fail(extension, tmp_path):
    golden = tmp_path / "golden" / ("menu." + extension)
    lcdsim.assert_frame(panel_with((3, 2), (15, 7)), golden)  # written, directory made
    written = golden.read_bytes()
    lcdsim.assert_frame(panel_with((3, 2), (15, 7)), golden)  # passes
    assert golden.read_bytes() == written
    assert not (tmp_path / "golden" / "menu-diff.png").exists()

    with pytest.raises(AssertionError) as caught:
        lcdsim.assert_frame(panel_with((5, 2), (15, 7), (9, 6)), golden)
    diff = tmp_path / "golden" / "menu-diff.png"
    assert str(caught.value) == (
        "%s: 3 cells differ within columns 3 to 9, rows 2 to 6; (3, 2) dark, expected lit; "
        "(5, 2) lit, expected dark; (9, 6) lit, expected dark\ndifference picture: %s" % (golden, diff))
    assert diff.read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"
    assert golden.read_bytes() == written  # a failure leaves the golden alone


def test_the_report_and_picture_are_the_renderers(run_render, tmp_path):
    golden = tmp_path / "g.pbm"
    lcdsim.assert_frame(panel_with(*[(x, 1) for x in range(12)]), golden)
    p = panel_with((2, 2), (3, 3))
    with pytest.raises(AssertionError) as caught:
        lcdsim.assert_frame(p, golden, diff=tmp_path / "mine.png")
    script = "matrix 16 8 1\ndot 2 2\ndot 3 3\n"
    source = tmp_path / "s.lcd"
    source.write_text(script)
    out = subprocess.run([os.environ["LCDSIM_RENDER"], "--expect", str(golden), "--diff-png",
                          str(tmp_path / "theirs.png"), str(source)], capture_output=True, text=True)
    assert out.returncode == 1
    assert str(caught.value).split("\n")[0] == out.stderr.strip().removeprefix("lcdsim-render: ")
    assert "the first 5:" in str(caught.value)
    assert (tmp_path / "mine.png").read_bytes() == (tmp_path / "theirs.png").read_bytes()


def test_a_golden_of_another_size_differs(tmp_path):
    golden = tmp_path / "g.cells"
    golden.write_text("....\n.#..\n")
    with pytest.raises(AssertionError, match="different size: the panel is 16 x 8 cells, the expected frame 4 x 2"):
        lcdsim.assert_frame(panel_with(), golden)


def test_goldens_the_renderer_wrote_are_read(run_render, tmp_path):
    script = 'matrix 40 16 2\ntext 0 0 "가A"\n'
    for option, name in [("--pbm", "r.pbm"), ("--cells", "r.cells")]:
        golden = tmp_path / name
        golden.write_bytes(run_render(script, option, "{out}"))
        p = lcdsim.Panel(40, 16)
        p.text(0, 0, "가A")
        lcdsim.assert_frame(p, golden)


def test_update_rewrites_a_golden_that_differs(tmp_path, monkeypatch):
    golden = tmp_path / "g.png"
    lcdsim.assert_frame(panel_with((1, 1)), golden)
    monkeypatch.setenv("LCDSIM_UPDATE", "1")
    lcdsim.assert_frame(panel_with((2, 2)), golden)
    monkeypatch.delenv("LCDSIM_UPDATE")
    lcdsim.assert_frame(panel_with((2, 2)), golden)
    with pytest.raises(AssertionError):
        lcdsim.assert_frame(panel_with((1, 1)), golden)
    monkeypatch.setenv("LCDSIM_UPDATE", "0")
    with pytest.raises(AssertionError):
        lcdsim.assert_frame(panel_with((1, 1)), golden)


def test_a_png_golden_is_one_pixel_a_cell_black_on_white(tmp_path):
    image = pytest.importorskip("PIL.Image")
    golden = tmp_path / "g.png"
    lcdsim.assert_frame(panel_with((0, 0), (15, 7)), golden)
    with image.open(golden) as picture:
        rgb = picture.convert("RGB")
        assert rgb.size == (16, 8)
        assert rgb.getpixel((0, 0)) == (0, 0, 0) and rgb.getpixel((1, 0)) == (255, 255, 255)


def run_python(args, cwd, **env):
    environment = dict(os.environ, **env)
    environment.pop("LCDSIM_UPDATE", None)
    environment.update(env)
    return subprocess.run([sys.executable, *args], cwd=cwd, env=environment, capture_output=True, text=True)


def test_under_pytest_as_the_readme_shows(tmp_path):
    test = tmp_path / "test_menu.py"

    def write(text):
        test.write_text(textwrap.dedent("""\
            import lcdsim

            def test_menu():
                p = lcdsim.Panel(128, 64)
                p.text(0, 0, "%s")
                lcdsim.assert_frame(p, "golden/menu.pbm")
            """ % text), encoding="utf-8")

    pytest_args = ["-m", "pytest", "-q", "-p", "no:cacheprovider", "test_menu.py"]
    write("설정 메뉴")
    assert run_python(pytest_args, tmp_path).returncode == 0
    assert (tmp_path / "golden" / "menu.pbm").exists()
    assert run_python(pytest_args, tmp_path).returncode == 0
    write("설정 매뉴")
    failed = run_python(pytest_args, tmp_path)
    assert failed.returncode == 1
    assert "AssertionError: golden/menu.pbm: " in failed.stdout and " cells differ within columns " in failed.stdout
    assert "difference picture: golden/menu-diff.png" in failed.stdout
    assert (tmp_path / "golden" / "menu-diff.png").exists()
    assert run_python(pytest_args, tmp_path, LCDSIM_UPDATE="1").returncode == 0
    assert run_python(pytest_args, tmp_path).returncode == 0


def test_under_unittest(tmp_path):
    (tmp_path / "test_screen.py").write_text(textwrap.dedent("""\
        import sys
        import unittest
        import lcdsim

        class Screen(unittest.TestCase):
            def test_screen(self):
                p = lcdsim.Panel(16, 8, pitch=1)
                p[int(sys.argv[-1]), 0] = 1
                lcdsim.assert_frame(p, "screen.cells")

        if __name__ == "__main__":
            unittest.main(argv=sys.argv[:1])
        """))
    assert run_python(["test_screen.py", "1"], tmp_path).returncode == 0
    assert (tmp_path / "screen.cells").read_text().splitlines()[0] == ".#" + "." * 14
    assert run_python(["test_screen.py", "1"], tmp_path).returncode == 0
    failed = run_python(["test_screen.py", "2"], tmp_path)
    assert failed.returncode == 1
    assert "FAIL: test_screen" in failed.stderr  # a failure, not an error
    assert "screen.cells: 2 cells differ within columns 1 to 2, row 0; (1, 0) dark, expected lit; " \
           "(2, 0) lit, expected dark" in failed.stderr
