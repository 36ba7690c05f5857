#!/usr/bin/env python3
"""The screensaver's settings file and desktop entry, against the format and
against the program.

Usage: screensaver_settings_test.py LATTICE_BINARY SETTINGS.xml ENTRY.desktop SCHEMA_FOLDER

- The settings file is valid against the schema of XScreenSaver's settings
  files (SCHEMA_FOLDER/schema.xsd). So are the settings of a few of Debian's
  own hacks kept beside it (debian/), which shows that the schema describes
  the format XScreenSaver reads, and files that break one rule each
  (invalid/) are refused, which shows that it is not too lax.
- It names the hack as the program is installed; its sliders' defaults lie
  between their ends and are the program's own defaults (from --help); the
  program accepts every command line the panel can make (each slider at both
  ends and at its default, every check box checked).
- The desktop entry starts the hack in /usr/libexec/xscreensaver with the
  settings file's command arguments.
"""

import glob
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

HACK_FOLDER = "/usr/libexec/xscreensaver"

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from support.checks import check, report  # noqa: E402


def validate(schema, files):
    result = subprocess.run(["xmllint", "--noout", "--schema", schema, *files], capture_output=True, text=True)
    return result.returncode == 0, result.stderr


def help_defaults(binary):
    """Option -> the "(default N)" that --help gives it."""
    text = subprocess.run([binary, "--help"], capture_output=True, text=True, check=True).stdout
    defaults = {}
    for match in re.finditer(r"^\s+(?:-\S+, )?(--[a-z-]+)[^\n]*(?:\n\s{20,}[^\n]*)*", text, re.M):
        found = re.search(r"\(default ([0-9.]+)\)", match.group(0))
        if found:
            defaults[match.group(1)] = float(found.group(1))
    return defaults


def main():
    binary, settings, entry, folder = sys.argv[1:5]
    schema = os.path.join(folder, "schema.xsd")
    ok, errors = validate(schema, [settings])
    check(ok, f"{settings} is not valid:\n{errors}")
    debian = sorted(glob.glob(os.path.join(folder, "debian", "*.xml")))
    check(len(debian) >= 3, f"only {len(debian)} of Debian's settings files in {folder}/debian")
    for file in debian:
        ok, errors = validate(schema, [file])
        check(ok, f"Debian's {os.path.basename(file)} does not fit the schema:\n{errors}")
    invalid = sorted(glob.glob(os.path.join(folder, "invalid", "*.xml")))
    check(invalid, f"no file in {folder}/invalid")
    for file in invalid:
        ok, _ = validate(schema, [file])
        check(not ok, f"the schema takes {os.path.basename(file)}, which breaks one of its rules")

    root = ElementTree.parse(settings).getroot()
    name = root.get("name")
    version = subprocess.run([binary, "--version"], capture_output=True, text=True, check=True).stdout
    check(version.split()[0] == name, f"the hack is named {name!r}, the program {version.split()[0]!r}")
    check(settings.endswith(f"/{name}.xml"), f"{settings} does not carry the hack's name {name!r}")

    command = [arg for element in root.iter("command") for arg in element.get("arg").split()]
    check(command in (["--root"], ["-root"]), f"the hack's command arguments are {command}, not --root")
    defaults = help_defaults(binary)
    lines = []  # the command lines the panel can make
    checked = []
    for number in root.iter("number"):
        option = number.get("arg").split()[0]
        low, high, default = (float(number.get(k)) for k in ("low", "high", "default"))
        check(low <= default <= high, f"{option}: default {default} outside {low} to {high}")
        check(number.get("type") != "slider" or (number.get("_low-label") and number.get("_high-label")),
              f"{option}: a slider without the labels of its ends")
        check(defaults.get(option) == default, f"{option}: the panel's default {default}, --help's {defaults.get(option)}")
        lines += [[option, value] for value in (number.get("low"), number.get("high"), number.get("default"))]
    for boolean in root.iter("boolean"):
        arguments = [boolean.get(k) for k in ("arg-set", "arg-unset") if boolean.get(k)]
        check(len(arguments) == 1, f"check box {boolean.get('id')}: arg-set or arg-unset, one of them: {arguments}")
        checked += arguments[0].split()
    check(lines and checked, "the panel has no slider or no check box")
    for line in lines:
        arguments = [*command, *line, *checked, "--version"]
        run = subprocess.run([binary, *arguments], capture_output=True, text=True)
        check(run.returncode == 0, f"the program refuses {' '.join(arguments)}: {run.stderr.strip()}")

    with open(entry) as f:
        fields = dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)
    check(fields.get("Exec") == " ".join([f"{HACK_FOLDER}/{name}", *command]), f"desktop entry Exec={fields.get('Exec')}")
    check(fields.get("TryExec") == f"{HACK_FOLDER}/{name}", f"desktop entry TryExec={fields.get('TryExec')}")

    return report(f"settings of {name}")


if __name__ == "__main__":
    sys.exit(main())
