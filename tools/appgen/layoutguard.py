"""Guard of the stored image layout.

A panel restores its persistent settings from slots at fixed offsets, and
only the first 6 characters of the application version tell whether an
image was written with the same layout. The file persistence_layout.txt in
the application sources therefore lists every persistence row as
"group function variable Addr size", with those 6 characters. While they
stay the same, a listed row must keep its Addr and size, and a new row is
accepted only as an appended one: at the next free slot after the rows
before it. `appgen.py --app <dir> --update-layout` rewrites the file (then
commit it); the build itself never writes into the sources.
"""

import os

import validate

FILE_NAME = "persistence_layout.txt"
RULE = "persistence-layout"
VERSION_CHARS = 6  # the characters of the version that decide at the panel's start
NOWHERE = (None, None, None, None)

_HEADER = """\
# Slots of the persistent variables in stored images: one row per line,
# "group function variable Addr size", and the first characters of the
# application version that decide whether a stored image is restored.
# Written by "appgen.py --app <dir> --update-layout"; commit it with the
# change. A row keeps its Addr and size while the version stays.
"""


class LayoutError(Exception):
    pass


def path_of(app_dir):
    return os.path.join(app_dir, FILE_NAME)


def _key(row):
    return (row.group, row.function, row.variable)


def read(path):
    """The version characters and {(group, function, variable): (addr, size)}."""
    version = None
    listed = {}
    with open(path, encoding="utf-8") as handle:
        for number, line in enumerate(handle, 1):
            fields = line.split("#", 1)[0].split()
            if not fields:
                continue
            if fields[0] == "version" and len(fields) == 2:
                version = fields[1]
                continue
            if len(fields) != 5 or not all(field.isdigit() for field in fields):
                raise LayoutError("line %d: expected \"group function variable Addr size\""
                                  % number)
            group, function, variable, addr, size = (int(field) for field in fields)
            if (group, function, variable) in listed:
                raise LayoutError("line %d: row listed twice" % number)
            listed[(group, function, variable)] = (addr, size)
    if version is None:
        raise LayoutError("no \"version\" line")
    return version, listed


def text(app, rows):
    lines = [_HEADER, "version %s" % app.version[:VERSION_CHARS]]
    for row, size in rows:
        lines.append("%d %d %d %d %d" % (row.group, row.function, row.variable, row.addr, size))
    return "\n".join(lines) + "\n"


def check(app, rows, app_dir, required):
    """Errors for rows that moved, shrank, grew or disappeared, and for new
    rows not appended, while the version's first characters stay. rows are
    (row, size) in source order. Without the file: an error when required."""
    path = path_of(app_dir)
    if not os.path.exists(path):
        if not required:
            return []
        return [validate.Error(path, NOWHERE, RULE,
                               "missing: run appgen.py --app <dir> --update-layout")]
    try:
        version, listed = read(path)
    except (LayoutError, OSError, UnicodeError) as exc:
        return [validate.Error(path, NOWHERE, RULE, str(exc))]
    if version != app.version[:VERSION_CHARS]:
        return []
    errors = []
    present = {_key(row): (row, size) for row, size in rows}
    for key, (addr, size) in listed.items():
        if key not in present:
            errors.append(validate.Error(app.persistence_file, (0,) + key, RULE,
                                         "row of %s disappeared while the version stays %s"
                                         % (FILE_NAME, version)))
            continue
        row, now = present[key]
        if (row.addr, now) != (addr, size):
            errors.append(validate.Error(row.file, (0,) + key, RULE,
                                         "slot was Addr %d, %d bytes in %s; the version stays %s"
                                         % (addr, size, FILE_NAME, version)))
    end = max((addr + size for addr, size in listed.values()), default=0)
    for row, size in rows:
        if _key(row) in listed:
            continue
        if row.addr != end:
            errors.append(validate.Error(row.file, (0,) + _key(row), RULE,
                                         "a new row takes the next free slot, Addr %d" % end))
        end = max(end, row.addr + size)
    return errors
