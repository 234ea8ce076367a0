# The README's "From Python" section works as written: its pytest test
# writes its golden and then passes, and its tour of the package runs.
import os
import pathlib
import re
import subprocess
import sys

README = pathlib.Path(__file__).resolve().parents[2] / "README.md"


def python_blocks():
    text = README.read_text(encoding="utf-8")
    section = text.split("## From Python", 1)[1].split("\n## ", 1)[0]
    return re.findall(r"```python\n(.*?)```", section, re.S)


def run(args, cwd):
    env = dict(os.environ, LCDSIM_DUMP=str(cwd / "dump.png"))
    env.pop("LCDSIM_UPDATE", None)
    return subprocess.run([sys.executable, *args], cwd=cwd, env=env, capture_output=True, text=True)


def test_the_golden_frame_test(tmp_path):
    test = python_blocks()[0]
    assert len([line for line in test.splitlines() if line.startswith("    ")]) == 3
    (tmp_path / "test_menu.py").write_text(test, encoding="utf-8")
    args = ["-m", "pytest", "-q", "-p", "no:cacheprovider", "test_menu.py"]
    first = run(args, tmp_path)
    assert first.returncode == 0, first.stdout
    assert (tmp_path / "golden" / "menu.pbm").exists()
    assert run(args, tmp_path).returncode == 0


def test_the_tour(tmp_path):
    tour = python_blocks()[1]
    out = run(["-c", "import lcdsim\n" + tour], tmp_path)
    assert out.returncode == 0, out.stderr
    assert (tmp_path / "frame.png").exists() and (tmp_path / "dump.png").exists()
