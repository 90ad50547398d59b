#!/usr/bin/env python3
"""Writes scene files and prefabs in the one layout they share: two-space indents, keys in the
order written, and arrays of numbers (positions, sizes, colours, polygons) on one line.

    tools/format_scenes.py [--check] [FILE ...]   # default: scenes/*.json scenes/prefabs/*.json

--check lists the files that are not in this layout and exits with 1 if there are any."""
import glob
import json
import os
import sys

INDENT = "  "
LINE = 100  # an array of number pairs longer than this keeps one pair per line


def numeric(v):
    return isinstance(v, (int, float)) and not isinstance(v, bool)


def flat(v):
    return json.dumps(v, ensure_ascii=False, separators=(", ", ": "))


def write(v, depth):
    pad = INDENT * (depth + 1)
    if isinstance(v, dict):
        if not v:
            return "{}"
        items = [pad + json.dumps(k, ensure_ascii=False) + ": " + write(x, depth + 1) for k, x in v.items()]
        return "{\n" + ",\n".join(items) + "\n" + INDENT * depth + "}"
    if isinstance(v, list):
        if not v:
            return "[]"
        if all(numeric(x) for x in v):
            return flat(v)
        if all(isinstance(x, list) and x and all(numeric(y) for y in x) for x in v):
            one = flat(v)
            if len(one) + len(pad) <= LINE:
                return one
        items = [pad + write(x, depth + 1) for x in v]
        return "[\n" + ",\n".join(items) + "\n" + INDENT * depth + "]"
    return json.dumps(v, ensure_ascii=False)


def formatted(text):
    return write(json.loads(text), 0) + "\n"


def main(args):
    check = "--check" in args
    files = [a for a in args if a != "--check"]
    if not files:
        root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scenes")
        files = sorted(glob.glob(os.path.join(root, "*.json")) + glob.glob(os.path.join(root, "prefabs", "*.json")))
    stale = []
    for f in files:
        with open(f, encoding="utf-8") as fh:
            text = fh.read()
        out = formatted(text)
        if out == text:
            continue
        stale.append(f)
        if not check:
            with open(f, "w", encoding="utf-8") as fh:
                fh.write(out)
    if check and stale:
        print("\n".join(stale))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
