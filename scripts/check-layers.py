#!/usr/bin/env python3
"""Checks the direction of includes between the rooms of src/.

The floors come from the table in docs/architecture.md; a file may include its own room and rooms on
lower floors. Every include that names a room on the same floor or higher is printed with its file and
line, and the run fails. A folder under src/ that the table does not list fails too, so that a new room
is placed before it is used.
"""
import pathlib
import re
import sys

root = pathlib.Path(__file__).resolve().parent.parent
table = (root / "docs" / "architecture.md").read_text(encoding="utf-8")
floors = {}
for match in re.finditer(r"^\|\s*(\d+)\s*\|\s*`src/([a-z0-9_]+)/`\s*\|", table, re.MULTILINE):
    floors[match.group(2)] = int(match.group(1))
if not floors:
    sys.exit("FAIL: no rooms found in docs/architecture.md")

include = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
faults = []
for room_dir in sorted((root / "src").iterdir()):
    if not room_dir.is_dir():
        continue
    room = room_dir.name
    if room not in floors:
        faults.append(f"src/{room}/: a room that docs/architecture.md does not list")
        continue
    for path in sorted(room_dir.rglob("*")):
        if path.suffix not in (".h", ".cpp", ".rc"):
            continue
        lines = path.read_text(encoding="utf-8", errors="replace").splitlines()
        for number, line in enumerate(lines, 1):
            found = include.match(line)
            if not found or "/" not in found.group(1):
                continue
            target = found.group(1).split("/", 1)[0]
            if target == room or target not in floors:
                continue
            if floors[target] >= floors[room]:
                where = path.relative_to(root)
                faults.append(f"{where}:{number}: {room} (floor {floors[room]}) includes "
                              f"{found.group(1)} of {target} (floor {floors[target]})")

for fault in faults:
    print(f"FAIL: {fault}")
if faults:
    sys.exit(1)
print(f"ok: includes of {len(floors)} rooms run only downwards")
