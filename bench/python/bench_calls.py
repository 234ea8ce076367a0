#!/usr/bin/env python3
"""What lcdsim's hot calls cost, against the goal of at most 2x a plain
Python attribute set plus one C call.

The yardstick of each call is `o.a = v` plus the same library call made
through lcdsim_yardstick, the least a binding can do (a METH_FASTCALL
function that takes its ints unchecked). Each pair is timed alternately,
best of many rounds; the ratio is ours over the yardstick, lower is better.

    PYTHONPATH=build/python:build/bench/python python3 bench/python/bench_calls.py
"""
import sys
import timeit

import lcdsim
import lcdsim_yardstick as bare


class Plain:
    pass


CASES = [
    # name, ours, the library call through the yardstick
    ("p[x, y] = 1", "p[x, y] = 1", "bare.set_dot(x, y)"),
    ("p[x, y]", "p[x, y]", "bare.get_dot(x, y)"),
    ("p.line (short)", "p.line(x, y, 9, 6)", "bare.line(x, y, 9, 6)"),
    ("p.circle (r 3)", "p.circle(60, 30, 3)", "bare.circle(60, 30, 3)"),
    ("p.text ('A')", "p.text(x, y, 'A')", "bare.text(x, y, 'A')"),
    ("p.text ('가')", "p.text(x, y, '가')", "bare.text(x, y, '가')"),
    ("p.clear (128x64)", "p.clear()", "bare.clear()"),
]


def best(stmt, env, number, rounds):
    return min(timeit.repeat(stmt, globals=env, number=number, repeat=rounds)) / number


def main():
    number, rounds = (20000, 5) if "--quick" in sys.argv else (200000, 15)
    env = {"p": lcdsim.Panel(128, 64, pitch=2), "bare": bare, "o": Plain(), "x": 3, "y": 4}
    attribute = best("o.a = x", env, number, rounds)
    print("plain attribute set: %.1f ns" % (attribute * 1e9))
    print("%-18s %10s %14s %7s" % ("call", "ours ns", "yardstick ns", "ratio"))
    worst = 0.0
    for name, ours, theirs in CASES:
        a, b = [], []
        for _ in range(3):  # alternately, so that both see the same machine
            a.append(best(ours, env, number, rounds))
            b.append(best(theirs, env, number, rounds))
        yardstick = attribute + min(b)
        ratio = min(a) / yardstick
        worst = max(worst, ratio)
        print("%-18s %10.1f %14.1f %7.2f" % (name, min(a) * 1e9, yardstick * 1e9, ratio))
    print("worst ratio %.2f (goal <= 2)" % worst)
    frames(rounds)
    return 0


def frames(rounds):
    """Whole frames at the largest matrix: load() and export() against a copy
    of the same bytes, to_numpy() against a copy of an array of its shape."""
    p = lcdsim.Panel(1280, 1024, pitch=1)
    p.circle(640, 512, 500)
    env = {"p": p, "rows": p.export("rows"), "pages": p.export("pages")}
    cases = [
        ("load('rows')", "p.load('rows', rows)", "bytearray(rows)", len(env["rows"])),
        ("load('pages')", "p.load('pages', pages)", "bytearray(pages)", len(env["pages"])),
        ("export('rows')", "p.export('rows')", "bytearray(rows)", len(env["rows"])),
    ]
    try:
        import numpy

        env["cells"] = numpy.zeros((1024, 1280), dtype=numpy.uint8)
        cases.append(("to_numpy()", "p.to_numpy()", "cells.copy()", 1280 * 1024))
    except ImportError:
        pass
    print("%-18s %10s %14s %7s  (1280 x 1024 cells)" % ("frame", "ours us", "copy us", "ratio"))
    for name, ours, copy, size in cases:
        a = best(ours, env, 20, rounds)
        b = best(copy, env, 20, rounds)
        print("%-18s %10.1f %14.1f %7.2f  %d bytes, %.0f MB/s" % (name, a * 1e6, b * 1e6, a / b, size, size / a / 1e6))


if __name__ == "__main__":
    sys.exit(main())
