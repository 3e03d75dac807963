#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The manual page and --help say the same: every option, key, file and exit status of the one
is in the other. Usage: check_manual.py PISTI_BINARY MANUAL_PAGE"""

import re
import subprocess
import sys


def help_sections(text):
    """Section name ('options', 'keys', ...) -> the first column of its indented lines."""
    sections, current = {}, None
    for line in text.splitlines():
        head = re.match(r"^([a-z ]+):(.*)$", line)
        if head:
            current = head.group(1)
            sections[current] = []
            if head.group(2).strip():
                sections[current].append(head.group(2).strip())
            continue
        item = re.match(r"^  (\S.*?)(?:\s{2,}|$)", line)
        if current and item:
            sections[current].append(item.group(1))
        elif current and line.strip():
            sections[current].append(line.strip())
    return sections


def man_sections(text):
    """Section name (upper case) -> its text with the roff markup taken out."""
    sections, current = {}, None
    for line in text.splitlines():
        if line.startswith(".SH "):
            current = line[4:].strip().strip('"')
            sections[current] = ""
            continue
        if current is None or line.startswith('.\\"'):
            continue
        plain = re.sub(r"^\.(B|BI|BR|I|IR|RB|TP|PP)\b ?", "", line)
        plain = re.sub(r"\\f[RBIP]", "", plain).replace("\\-", "-").replace('"', "")
        sections[current] += plain + "\n"
    return sections


def main():
    binary, manual = sys.argv[1], sys.argv[2]
    help_text = subprocess.run([binary, "--help"], capture_output=True, text=True, check=True).stdout
    man_text = open(manual, encoding="utf-8").read()
    h, m = help_sections(help_text), man_sections(man_text)
    problems = []

    # An item's first column may give a short form first: "-h, --help".
    help_options = {o for item in h.get("options", []) for o in re.findall(r"--[a-z-]+", item)}
    man_options = set(re.findall(r"(?m)^(?:-[a-z] ?, +)?(--[a-z-]+)", m.get("OPTIONS", "")))
    for o in sorted(help_options - man_options):
        problems.append(f"option {o} is in --help but not in the manual page")
    for o in sorted(man_options - help_options):
        problems.append(f"option {o} is in the manual page but not in --help")

    for section, man_name in (("keys", "KEYS"), ("files", "FILES")):
        for item in h.get(section, []):
            for name in item.split(", "):
                if name not in m.get(man_name, ""):
                    problems.append(f"{section[:-1]} '{name}' of --help is not in the manual's {man_name}")

    help_status = set(re.findall(r"\b([0-9]) ", " ".join(h.get("exit status", []))))
    man_status = set(re.findall(r"(?m)^([0-9])$", m.get("EXIT STATUS", "")))
    if not help_status or help_status != man_status:
        problems.append(f"exit statuses differ: --help {sorted(help_status)}, manual {sorted(man_status)}")

    for p in problems:
        print(p)
    print(f"{len(help_options)} options, {len(h.get('keys', []))} keys, "
          f"{len(h.get('files', []))} files, exit statuses {sorted(help_status)}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
