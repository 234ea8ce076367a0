# The window: under LCDSIM_DUMP each present writes the panel as PNG, as
# the C library does, and wait reports a close at once; on Qt's offscreen
# platform a real window opens and answers polls.
import os
import subprocess
import sys

import lcdsim
import pytest


def test_dump_writes_each_present_and_wait_reports_close(tmp_path, monkeypatch):
    dump = tmp_path / "dump.png"
    monkeypatch.setenv("LCDSIM_DUMP", str(dump))
    p = lcdsim.Panel(64, 32, pitch=2)
    with lcdsim.Window(p, "설정 메뉴", look="stn-blue", scale=2) as w:
        assert w.panel is p and not w.closed
        p.text(0, 0, "메뉴")
        w.present()
        p.save(tmp_path / "expected.png", look="stn-blue", scale=2)
        assert dump.read_bytes() == (tmp_path / "expected.png").read_bytes()
        p.circle(40, 16, 10)
        w.present()
        p.save(tmp_path / "expected.png", look="stn-blue", scale=2)
        assert dump.read_bytes() == (tmp_path / "expected.png").read_bytes()
        assert w.wait() == lcdsim.Event("close", None, None, None, None, None)
        assert w.wait(timeout_ms=0).type == "close"
    assert w.closed and w.panel is None


def test_events_loop_ends_on_close(tmp_path, monkeypatch):
    monkeypatch.setenv("LCDSIM_DUMP", str(tmp_path / "dump.png"))
    p = lcdsim.Panel(16, 8, pitch=1)
    with lcdsim.Window(p) as w:
        assert list(w.events()) == []
    assert (tmp_path / "dump.png").exists()


def test_a_dump_that_cannot_be_written_fails_the_present(tmp_path, monkeypatch):
    monkeypatch.setenv("LCDSIM_DUMP", str(tmp_path / "missing" / "dump.png"))
    with lcdsim.Window(lcdsim.Panel(16, 8)) as w:
        with pytest.raises(lcdsim.Error) as caught:
            w.present()
    assert caught.value.code == lcdsim.EIO


def test_the_window_keeps_its_panel_alive(tmp_path, monkeypatch):
    monkeypatch.setenv("LCDSIM_DUMP", str(tmp_path / "dump.png"))
    w = lcdsim.Window(lcdsim.Panel(16, 8))
    w.panel.text(0, 0, "A")
    w.present()
    del w


def test_a_live_window_on_the_offscreen_platform(tmp_path):
    # Its own process: Qt, once started, stays for the process's life.
    code = ("import lcdsim\n"
            "p = lcdsim.Panel(32, 16, pitch=2)\n"
            "with lcdsim.Window(p, 'live') as w:\n"
            "    p.circle(16, 8, 6)\n"
            "    w.present()\n"
            "    print(w.wait(0), w.wait(30))\n"
            "    p.resize(64, 32)\n"
            "    w.present()\n"
            "print(w.closed)\n")
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    env.pop("LCDSIM_DUMP", None)
    out = subprocess.run([sys.executable, "-c", code], env=env, capture_output=True, text=True, timeout=60)
    assert out.returncode == 0, out.stderr
    assert out.stdout.split() == ["None", "None", "True"]
