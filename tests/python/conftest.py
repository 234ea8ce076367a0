# What the package's tests share: the lcdsim-render they hold the package
# to (LCDSIM_RENDER, set by CTest) and a way to run a script through it.
import os
import subprocess

import pytest


@pytest.fixture(scope="session")
def render():
    path = os.environ.get("LCDSIM_RENDER")
    if not path:
        pytest.skip("LCDSIM_RENDER names no lcdsim-render")
    return path


@pytest.fixture
def run_render(render, tmp_path):
    """Runs lcdsim-render on a script with the given options; the file
    named by `output` (in the scratch directory) comes back as bytes."""

    def run(script, *options, output="out"):
        source = tmp_path / "script.lcd"
        source.write_text(script, encoding="utf-8")
        target = tmp_path / output
        args = [render, *[str(target) if o == "{out}" else o for o in options], str(source)]
        subprocess.run(args, check=True, capture_output=True)
        return target.read_bytes()

    return run
