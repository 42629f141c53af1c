"""Every public name the installed headers declare is mentioned in the reference.

Doxygen reads the headers as installed (BUILD_DIR/docs/prefix) into XML; a
public name is one a program may write: a name at namespace scope (types,
functions, variables, aliases, enumerations and their values), and of the
engine's classes their public member functions and data members. Names in a
namespace `detail` (or `*_detail`) are the engine's own, and so are the
members of quorl's records (they are quorl's arguments, told by its help).
The reference mentions a name when it appears as a whole word inside
`code` in docs/reference.md.
"""

import pathlib
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

DOXYFILE = """
INPUT = {include}
RECURSIVE = YES
FILE_PATTERNS = *.hpp
EXTRACT_ALL = YES
GENERATE_HTML = NO
GENERATE_LATEX = NO
GENERATE_XML = YES
XML_OUTPUT = {out}
QUIET = YES
WARNINGS = NO
"""


def hidden(name):
    return any(part.endswith("detail") for part in name.split("::"))


def public_names(include):
    with tempfile.TemporaryDirectory() as temporary:
        out = pathlib.Path(temporary) / "xml"
        subprocess.run(["doxygen", "-"], input=DOXYFILE.format(include=include, out=out), text=True,
                       check=True, cwd=temporary)
        index = ET.parse(out / "index.xml").getroot()
        names = {}
        for compound in index.findall("compound"):
            kind, name = compound.get("kind"), compound.findtext("name")
            if kind not in ("namespace", "class", "struct", "union") or hidden(name):
                continue
            last = re.sub(r"<.*", "", name).split("::")[-1]
            if kind != "namespace":
                names.setdefault(last, name)
            root = ET.parse(out / (compound.get("refid") + ".xml")).getroot()
            for member in root.iter("memberdef"):
                if member.get("prot") != "public":
                    continue
                member_name = member.findtext("name")
                if kind == "namespace":
                    names.setdefault(member_name, f"{name}::{member_name}")
                    for value in member.findall("enumvalue"):
                        names.setdefault(value.findtext("name"), f"{name}::{member_name}")
                    continue
                if name.startswith("quorl::") or member.get("kind") == "friend":
                    continue
                if member_name.startswith(("operator", "~")) or member_name == last:
                    continue
                names.setdefault(member_name, f"{name}::{member_name}")
        return names


def mentioned(reference):
    words = set()
    for span in re.findall(r"`([^`]+)`", reference):
        words.update(re.findall(r"[A-Za-z_][A-Za-z_0-9]*", span))
    return words


def main(source_dir, build_dir):
    include = (pathlib.Path(build_dir) / "docs" / "prefix" / "include" / "quorl").resolve()
    names = public_names(include)
    if len(names) < 50:
        sys.exit(f"doxygen found only {len(names)} names under {include}")
    reference = (pathlib.Path(source_dir) / "docs" / "reference.md").read_text(encoding="utf-8")
    words = mentioned(reference)
    missing = sorted((where for name, where in names.items() if re.sub(r"<.*", "", name) not in words))
    for where in missing:
        print(f"FAIL: docs/reference.md does not mention {where}")
    if missing:
        sys.exit(f"{len(missing)} public names of the installed headers are not in the reference")
    print(f"the reference mentions each of the {len(names)} public names of the installed headers")
