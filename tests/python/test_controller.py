# Controller: a bus log replayed through the package lights the cells
# lcdsim-render --bus lights from the same log.
import lcdsim
import pytest

SSD1306_INIT = """\
# a vendor's init: display off, clock, multiplex, offset, start line,
# charge pump, horizontal addressing, segment remap, COM scan, COM pins,
# contrast, precharge, VCOMH, resume, normal, display on
c AE
c D5 80
c A8 3F
c D3 00
c 40
c 8D 14
c 20 00
c A1
c C8
c DA 12
c 81 CF
c D9 F1
c DB 40
c A4
c A6
c AF
"""


def frame(seed, count):
    return " ".join("%02X" % ((seed * 37 + i * 11) & 0xFF) for i in range(count))


LOGS = [
    ("ssd1306 whole frame", "ssd1306-128x64",
     SSD1306_INIT + "c 21 00 7F\nc 22 00 07\nd " + frame(1, 1024) + "\n"),
    ("ssd1306 page buffer, flipped", "ssd1306-128x64",
     SSD1306_INIT.replace("c A1", "c A0").replace("c C8", "c C0")
     + "".join("c B%d\nc 00\nc 10\nd %s\n" % (page, frame(page, 128)) for page in range(8))),
    ("ssd1306 window, inverse, reset", "ssd1306-128x64",
     SSD1306_INIT + "c 21 20 5F\nc 22 02 04\nd " + frame(5, 300) + "\nc A7\nreset\nc 8D 14\nc AF\n"),
    ("sh1106 132 columns, SSD1306 bytes ignored", "sh1106-128x64",
     "c AE\nc 20 00\nc A1\nc C8\nc AF\n" + "".join("c B%d\nc 02\nc 10\nd %s\n" % (p, frame(p, 132)) for p in range(8))),
    ("ks0108 two chips", "ks0108-128x64",
     "c 3F\n" + "".join("c1 %02X 40\nd1 %s\nc2 %02X 40\nd2 %s\n" % (0xB8 + p, frame(p, 64), 0xB8 + p,
                                                                   frame(p + 9, 64))
                        for p in range(8))),
    ("ks0108 every chip", "ks0108-192x64", "c 3F\nc B8 40\nd " + frame(3, 64) + "\nc C8\n"),
    ("st7920 graphics", "st7920-128x64",
     "c 30\nc 0C\nc 34\nc 36\n" + "".join("c %02X 80\nd %s\n" % (0x80 | y, frame(y, 32)) for y in range(32))),
    ("pcd8544 vertical", "pcd8544-84x48", "c 21 B1 04 14 20\nc 0C\nc 22\nc 80 40\nd " + frame(2, 504) + "\n"),
    ("st7565", "st7565-128x64", "c A0 C8 A2 2F 27 81 10 AF\nc 77\nc B0 10 04\nd " + frame(4, 128) + "\n"),
]


def replay(controller, log):
    for line in log.splitlines():
        line = line.split("#")[0].strip()
        if not line:
            continue
        if line == "reset":
            controller.reset()
            continue
        head, *values = line.split()
        chip = int(head[1:]) if len(head) > 1 else 0  # no number: every chip
        send = controller.command if head[0] == "c" else controller.data
        send(bytes(int(v, 16) for v in values), chip=chip)


def cells(p):
    return "".join("".join("#" if p[x, y] else "." for x in range(p.width)) + "\n" for y in range(p.height))


@pytest.mark.parametrize("name,module,log", LOGS, ids=[entry[0] for entry in LOGS])
def test_replay_lights_what_the_renderer_lights(name, module, log, render, tmp_path):
    import subprocess

    (tmp_path / "bus.log").write_text(log)
    expected = subprocess.run([render, "--bus", module, str(tmp_path / "bus.log"), "--cells", "-"],
                              check=True, capture_output=True, text=True).stdout
    p = lcdsim.Panel(16, 16, pitch=3)
    c = lcdsim.Controller(p, module)
    replay(c, log)
    assert (p.pitch, cells(p)) == (3, expected)
    assert "#" in expected
    assert (c.ignored > 0) == ("ignored" in name)


def test_seeded_power_on_is_the_renderers(render, tmp_path):
    import subprocess

    log = "c 8D 14\nc AF\nc B0\nc 10 00\nd FF 00 FF\n"
    (tmp_path / "bus.log").write_text(log)
    expected = subprocess.run([render, "--bus", "ssd1306-128x32", str(tmp_path / "bus.log"), "--bus-seed", "1234",
                               "--cells", "-"], check=True, capture_output=True, text=True).stdout
    p = lcdsim.Panel()
    c = lcdsim.Controller(p, "ssd1306-128x32")
    c.power_on(seed=1234)
    replay(c, log)
    assert cells(p) == expected
    c.power_on()
    replay(c, log)
    assert cells(p) != expected


def test_controller_facts_and_errors():
    assert lcdsim.modules()[0] == "ssd1306-128x64" and "pcd8544-84x48" in lcdsim.modules()
    p = lcdsim.Panel(10, 10, pitch=4)
    c = lcdsim.Controller(p, "ks0108-192x64")
    assert (c.module, c.chips, c.panel, c.ignored) == ("ks0108-192x64", 3, p, 0)
    assert (p.width, p.height, p.pitch) == (192, 64, 4)
    c.command(bytearray([0x3F]), chip=0)
    c.data(memoryview(b"\xff"), chip=3)
    before = p.export("pages")
    for call, code in [(lambda: lcdsim.Controller(p, "ssd1307-128x64"), lcdsim.EFORMAT),
                       (lambda: c.data(b"\xff", chip=4), lcdsim.EINVAL),
                       (lambda: c.command(b"\x3e", chip=-1), lcdsim.EINVAL)]:
        with pytest.raises(lcdsim.Error) as caught:
            call()
        assert caught.value.code == code
    assert p.export("pages") == before
    for call in [lambda: lcdsim.Controller("panel", "ssd1306-128x64"),
                 lambda: lcdsim.Controller(p, b"ssd1306-128x64"),
                 lambda: c.command("AE"),
                 lambda: c.data([0xFF]),
                 lambda: c.data(b"\xff", chip="1"),
                 lambda: c.power_on(seed="7")]:
        with pytest.raises(TypeError):
            call()
    assert p.export("pages") == before
    del p  # the controller keeps its panel
    c.data(b"\x01", chip=1)
    assert c.panel[0, 0] is True or c.panel.export("pages") != before
