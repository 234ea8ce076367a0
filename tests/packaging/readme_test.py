#!/usr/bin/env python3
"""Runs every command block of the README as written, in a scratch copy of
the source tree whose build/ is the real build tree, with HOME a scratch
directory, no display, and none of the caller's search paths.

How each fenced block is taken:
- ```sh: a shell session pasted into a terminal, run with bash -e from the
  directory its first line names: "# in the source tree", or "# in" the
  user's own directory, a scratch one with the inputs it names (the
  firmware's host build) and the project's programs on PATH as installed
  ones would be. A block that uses sudo runs as root in a scratch root
  (scratch_root.sh), where sudo is just root and apt's question is
  answered yes; without one it is reported as skipped. The one command not
  run is `make test`, which this test is part of.
- a block whose first line is a comment naming a file (a C program, a
  CMakeLists.txt under ~, a bus log in the source tree) is that file,
  written where it says.
- ```make and ```cmake without a file name are a rule or a test for the
  user's own project: they go into a Makefile or a CMake project of their
  own, with the screens and golden frames the README's earlier commands
  made, and run as the text says (make check-screens; ctest).
- ```c without a file name: a piece of a program, compiled alone as C99
  against liblcdsim's header, or against the firmware text kit
  lcdsim-render --firmware writes when it includes lcdsim_text.h; without
  #include lines it gets the standard headers it may use, and statements
  outside any function go into main.
- ```python: a pytest test file (it has a test_ function), run twice by
  pytest (the first run writes its goldens, the second compares), or else
  a script, run under LCDSIM_DUMP; both with the build tree's package.
The PATH is a fresh Debian machine's, so that python3 is Debian's own, and
LCDSIM_DUMP names a scratch file, as in CI: a program that would keep a
window open draws into it and ends.
Only inputs are made here: no command of the README is changed.

usage: readme_test.py SOURCE_DIR BUILD_DIR WORK_DIR
"""
import os
import pathlib
import re
import shutil
import subprocess
import sys

SRC, BUILD, WORK = (pathlib.Path(a).resolve() for a in sys.argv[1:4])
HERE = pathlib.Path(__file__).resolve().parent
TREE = WORK / "tree"
HOME = WORK / "home"
LOGS = WORK / "logs"


def fail(message, log=None):
    print(f"readme_test: {message}", file=sys.stderr)
    if log is not None and log.exists():
        lines = log.read_text(errors="replace").splitlines()
        print("\n".join(lines[-40:]), file=sys.stderr)
    sys.exit(1)


def fenced_blocks(text):
    """(line number, info string, lines) of each fenced block, in order."""
    lines = text.split("\n")
    i = 0
    while i < len(lines):
        m = re.match(r"^```(\S*)\s*$", lines[i])
        if not m:
            i += 1
            continue
        start, lang, body = i + 1, m.group(1), []
        i += 1
        while i < len(lines) and lines[i] != "```":
            body.append(lines[i])
            i += 1
        if i == len(lines):
            fail(f"README.md:{start}: a fenced block that never ends")
        yield start, lang, body
        i += 1


def indented_blocks(text):
    """Line numbers of indented code blocks, which could not be told apart
    from prose here: every command block is fenced."""
    found, previous_blank, in_fence, in_list = [], True, False, False
    for number, line in enumerate(text.split("\n"), 1):
        if line.startswith("```"):
            in_fence = not in_fence
        elif not in_fence:
            if re.match(r"^\s*([-*]|\d+\.) ", line):
                in_list = True
            elif not line.strip():
                pass
            elif not line.startswith(" "):
                in_list = False
            if line.startswith("    ") and line.strip() and previous_blank and not in_list:
                found.append(number)
        previous_blank = not line.strip()
    return found


def copy_tree():
    if TREE.exists():
        shutil.rmtree(TREE)
    TREE.mkdir(parents=True)
    listed = subprocess.run(["git", "-C", str(SRC), "ls-files", "-z", "-c", "-o", "--exclude-standard"],
                            capture_output=True)
    if listed.returncode == 0:
        for name in listed.stdout.decode().split("\0"):
            path = SRC / name
            if name and path.is_file():
                (TREE / name).parent.mkdir(parents=True, exist_ok=True)
                shutil.copy2(path, TREE / name, follow_symlinks=False)
    else:
        shutil.copytree(SRC, TREE, dirs_exist_ok=True, symlinks=True,
                        ignore=shutil.ignore_patterns("build*", ".git"))
    (TREE / "build").symlink_to(BUILD)


def environment():
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "MAKEFLAGS", "MFLAGS", "MAKELEVEL", "MAKEOVERRIDES",
                        "PKG_CONFIG_PATH", "LD_LIBRARY_PATH", "CMAKE_PREFIX_PATH", "QT_QPA_PLATFORM")}
    # The caller's compiler cache, whatever HOME is.
    if shutil.which("ccache"):
        cache = subprocess.run(["ccache", "-k", "cache_dir"], capture_output=True, text=True).stdout.strip()
        if cache:
            env["CCACHE_DIR"] = cache
    env["HOME"] = str(HOME)
    env["PATH"] = "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin"
    env["LCDSIM_DUMP"] = str(WORK / "window.png")
    return env


def named_file(first_line):
    """The file a block is, from a first line such as /* ~/menu/menu.c */
    or # box.log: under HOME, or else in the source tree."""
    m = re.match(r"^\s*(?:/\*|#)\s*(~/)?([\w][\w./-]*\.[\w]+|[\w./-]*CMakeLists\.txt)\s*(?:\*/)?\s*$", first_line)
    if not m or ".." in m.group(2):
        return None
    return (HOME if m.group(1) else TREE) / m.group(2)


# The inputs of the user's own directories that the README names.
def user_inputs(directory):
    box = TREE / "box.log"
    host = directory / "firmware_host"
    host.write_text("#!/bin/sh\n# The host build's bus, as its display layer prints it.\n"
                    f"grep -v '^#' '{box}'\n")
    host.chmod(0o755)


def run_logged(args, log, **kwargs):
    with open(log, "w") as out:
        return subprocess.run(args, stdout=out, stderr=subprocess.STDOUT, **kwargs).returncode


def project_inputs(project):
    """The screens and golden frames a rule or test of the user's project
    names: the README's earlier commands made them in the tree."""
    (project / "screens").mkdir(parents=True, exist_ok=True)
    for script in TREE.glob("*.lcd"):
        shutil.copy2(script, project / "screens" / script.name)
    if (TREE / "golden").is_dir():
        shutil.copytree(TREE / "golden", project / "golden", dirs_exist_ok=True)


def main():
    readme = (SRC / "README.md").read_text()
    for number in indented_blocks(readme):
        fail(f"README.md:{number}: an indented code block; fence it (```sh) so that it is run")
    shutil.rmtree(WORK, ignore_errors=True)
    copy_tree()
    HOME.mkdir(parents=True)
    LOGS.mkdir(parents=True)
    env = environment()
    render_dir = BUILD / "render"
    root = WORK / "root"
    can_root = run_logged(["sh", str(HERE / "scratch_root.sh"), "--probe", str(root)], LOGS / "probe") == 0
    # In the scratch root sudo is root itself.
    shim = WORK / "shim"
    shim.mkdir()
    (shim / "sudo").write_text('#!/bin/sh\nexec "$@"\n')
    (shim / "sudo").chmod(0o755)

    ran, skipped = 0, []
    for start, lang, body in fenced_blocks(readme):
        where = f"README.md:{start}"
        log = LOGS / f"block-{start}.log"
        target = named_file(body[0]) if body else None
        if target is not None:
            target.parent.mkdir(parents=True, exist_ok=True)
            target.write_text("\n".join(body) + "\n")
            continue
        if lang == "sh":
            if not body or not body[0].startswith("# in "):
                fail(f"{where}: a command block says first where it runs (# in the source tree)")
            cwd, block_env = TREE, env
            if body[0].strip() != "# in the source tree":
                cwd = WORK / f"user-{start}"
                cwd.mkdir(parents=True)
                user_inputs(cwd)
                programs = ":".join(str(BUILD / d) for d in ("render", "lib", "app"))
                block_env = dict(env, PATH=f"{programs}:{env['PATH']}")
            commands = []
            for line in body:
                if line.split("#", 1)[0].strip() == "make test":
                    skipped.append(f"{where}: make test (this test runs inside it)")
                    line = ": " + line
                commands.append(line)
            script = WORK / f"block-{start}.sh"
            script.write_text("\n".join(commands) + "\n")
            dump = HOME / "menu" / "frame.png"
            if dump.exists():
                dump.unlink()
            uses_sudo = re.search(r"(^|[;&|(]\s*|\s)sudo\s", "\n".join(body), re.M) is not None
            if uses_sudo and not can_root:
                skipped.append(f"{where}: needs root (sudo), and no scratch root can be had here")
                continue
            if uses_sudo:
                shares = sorted({str(WORK), str(BUILD)} | ({env["CCACHE_DIR"]} if "CCACHE_DIR" in env else set()))
                inner = ["env", f"PATH={shim}:{env.get('PATH', '/usr/bin:/bin')}", f"HOME={HOME}"]
                if "CCACHE_DIR" in env:
                    inner.append(f"CCACHE_DIR={env['CCACHE_DIR']}")
                args = ["sh", str(HERE / "scratch_root.sh"), str(root), *shares, "--",
                        *inner, "sh", "-c", 'cd "$0" && yes | bash -e "$1"', str(TREE), str(script)]
                code = run_logged(args, log, env=env)
            else:
                code = run_logged(["bash", "-e", str(script)], log, cwd=cwd, env=block_env, stdin=subprocess.DEVNULL)
            if code != 0:
                fail(f"{where}: the block fails (exit {code})", log)
            text = "\n".join(body)
            if "LCDSIM_DUMP=frame.png" in text and "cd ~/menu" in text and not dump.exists():
                fail(f"{where}: the program wrote no frame to ~/menu/frame.png", log)
            if "make uninstall PREFIX=$HOME/.local" in text:
                left = [p for p in (HOME / ".local").rglob("*") if not p.is_dir()] if (HOME / ".local").exists() else []
                if left:
                    fail(f"{where}: make uninstall left {', '.join(map(str, left[:5]))}")
            ran += 1
        elif lang == "make":
            project = WORK / f"make-{start}"
            project_inputs(project)
            (project / "Makefile").write_text("\n".join(body) + "\n")
            goal = next(m.group(1) for line in body if (m := re.match(r"^([\w-]+):", line)))
            path_env = dict(env, PATH=f"{render_dir}:{env.get('PATH', '')}")
            code = run_logged(["make", "-C", str(project), goal], log, env=path_env)
            if code != 0:
                fail(f"{where}: make {goal} fails (exit {code})", log)
            ran += 1
        elif lang == "cmake":
            project = WORK / f"cmake-{start}"
            project_inputs(project)
            text = "\n".join(body) + "\n"
            if "project(" not in text:
                text = "cmake_minimum_required(VERSION 3.16)\nproject(screens NONE)\n" + text
            (project / "CMakeLists.txt").write_text(text)
            path_env = dict(env, PATH=f"{render_dir}:{env.get('PATH', '')}")
            code = run_logged(["cmake", "-S", str(project), "-B", str(project / "build")], log, env=path_env)
            if code == 0:
                code = run_logged(["cmake", "--build", str(project / "build")], log, env=path_env)
            if code == 0:
                code = run_logged(["ctest", "--output-on-failure", "--no-tests=error"], log,
                                  cwd=project / "build", env=path_env)
            if code != 0:
                fail(f"{where}: the CMake project fails (exit {code})", log)
            ran += 1
        elif lang == "c":
            project = WORK / f"c-{start}"
            project.mkdir(parents=True)
            text = "\n".join(body) + "\n"
            if not re.search(r"^#include", text, re.M):
                if not re.search(r"^[A-Za-z_][\w \t*]*\([^;]*\)\s*\{", text, re.M):
                    text = "int main(void) {\n" + text + "return 0;\n}\n"
                text = ("#include <stddef.h>\n#include <stdint.h>\n#include <stdio.h>\n"
                        "#include <lcdsim/lcdsim.h>\n") + text
            (project / "snippet.c").write_text(text)
            code = 0
            if '"lcdsim_text.h"' in text:
                code = run_logged([str(render_dir / "lcdsim-render"), "--firmware", str(project)], log, env=env)
            if code == 0:
                code = run_logged(["cc", "-std=c99", "-Wall", "-c", "-I", str(project),
                                   "-I", str(SRC / "lib" / "include"), "-o", str(project / "snippet.o"),
                                   str(project / "snippet.c")], log, env=env)
            if code != 0:
                fail(f"{where}: the C block does not compile (exit {code})", log)
            ran += 1
        elif lang == "python":
            project = WORK / f"python-{start}"
            project.mkdir(parents=True)
            py_env = dict(env, PYTHONPATH=str(BUILD / "python"), LCDSIM_DUMP=str(project / "frame.png"))
            if re.search(r"^def test_", "\n".join(body), re.M):
                (project / f"test_readme_{start}.py").write_text("\n".join(body) + "\n")
                args = ["python3", "-m", "pytest", "-q", "-p", "no:cacheprovider", "."]
                code = run_logged(args, log, cwd=project, env=py_env)
                if code == 0:
                    code = run_logged(args, LOGS / f"block-{start}-again.log", cwd=project, env=py_env)
                    log = LOGS / f"block-{start}-again.log"
            else:
                (project / "snippet.py").write_text("\n".join(body) + "\n")
                code = run_logged(["python3", "snippet.py"], log, cwd=project, env=py_env)
            if code != 0:
                fail(f"{where}: the Python block fails (exit {code})", log)
            ran += 1
        else:
            fail(f"{where}: a ```{lang} block that names no file (its first line, a comment: ~/dir/name)")
    if os.path.exists(root):
        shutil.rmtree(root, ignore_errors=True)
    print(f"README: {ran} command blocks ran as written"
          + "".join(f"\n  skipped {s}" for s in skipped))


main()
