"""Writes appgen-report.txt: counts, additions and authored defaults.

Password codes never appear here: a password variable's default is named as
a build setting only.
"""

import collections

import vmtypes


def is_added(group, function, var=None):
    return group.added or function.added or (var is not None and var.added)


def base_stats(app, device):
    """Counts over the device's functions without the additions."""
    groups = set()
    functions = 0
    variables = 0
    histogram = collections.Counter()
    persistent = limits = active = 0
    for group in app.groups.get(device, []):
        for function in group.functions:
            if is_added(group, function):
                continue
            groups.add(group.id)
            functions += 1
            for var in function.variables:
                if var.added:
                    continue
                variables += 1
                histogram[var.type] += 1
                persistent += bool(var.persistent and not var.persist_added)
                limits += bool(var.adjustable & 0x01)
                active += bool(var.adjustable & 0x02)
    return {"groups": len(groups), "functions": functions, "variables": variables,
            "histogram": histogram, "persistent": persistent, "limits": limits,
            "active": active}


def describe(var):
    if var.password:
        return "installation code (build setting)"
    vtype = var.vtype
    if var.raw_default is None:
        return "none"
    if vtype.name == "VMT_STRING":
        return repr(var.raw_default.rstrip(b"\0").decode("latin-1"))
    if vtype.is_number:
        value = vmtypes.unpack_number(vtype, var.raw_default)
        text = "%d" % value
        if var.default_is_marker:
            text += " (invalid marker: no value yet)"
        return text
    if vtype.name == "VMT_REPORT_ENTRY":
        return "empty entry"
    if vtype.name == "VMT_REPORT":
        return "%d empty entries" % vmtypes.REPORT_ENTRIES
    return "%d bytes 0x%02X..." % (len(var.raw_default), var.raw_default[0])


def describe_authored(var):
    """Default, limits and access levels of a variable the sources author."""
    text = describe(var)
    vtype = var.vtype
    if vtype.is_number and var.raw_min is not None and var.raw_max is not None:
        low = vmtypes.unpack_number(vtype, var.raw_min, True)
        high = vmtypes.unpack_number(vtype, var.raw_max, True)
        text += "; mask 0x%X" % high if vtype.name == "VMT_LIST" else "; limits %d..%d" % (low, high)
    return text + "; levels %d/%d" % (var.read, var.write)


def fmt_histogram(histogram):
    order = sorted(histogram.items(), key=lambda item: (-item[1], vmtypes.BY_NAME[item[0]].code))
    return ", ".join("%s %d" % item for item in order)


def write(app, layout, persistence_rows, valid_bytes):
    out = []
    add = out.append
    add("Application %s, device type %d" % (app.version, app.device_type))
    add("Languages: %s" % ", ".join(app.languages))
    add("Units: %s" % ", ".join("%d (%s)" % (u.id, u.device)
                                for u in sorted(app.units, key=lambda u: u.id)))
    add("")
    unit0 = [u for u in app.units if u.id == 0]
    local_device = unit0[0].device if unit0 else None
    for device in layout.devices:
        groups = app.groups[device]
        nfun = sum(len(g.functions) for g in groups)
        nvar = sum(len(f.variables) for g in groups for f in g.functions)
        add("Device %s: %d groups, %d functions, %d variables" % (device, len(groups), nfun, nvar))
    if local_device is not None:
        stats = base_stats(app, local_device)
        add("")
        add("Without additions: %d groups, %d functions, %d variables" % (
            stats["groups"], stats["functions"], stats["variables"]))
        add("Types: %s" % fmt_histogram(stats["histogram"]))
        add("Persistent: %d; limits adjustable: %d; active adjustable: %d" % (
            stats["persistent"], stats["limits"], stats["active"]))
    add("")
    add("Fixed-property rows: %d" % len(layout.fixed_rows))
    add("Variable-property rows: %d" % len(layout.var_rows))
    ram = ex = 0
    for device in layout.devices:
        for group in app.groups[device]:
            for function in group.functions:
                for var in function.variables:
                    ram += bool(var.has_ram)
                    ex += bool(var.has_ram and var.ex_record)
    add("RAM property records: %d (%d extended)" % (ram, ex))
    add("Dynamic groups: %d; dynamic functions: %d" % (len(layout.dyn_groups),
                                                      len(layout.dyn_functions)))
    add("")
    add("Persistence: %d rows, validBytes %d" % (len(persistence_rows), valid_bytes))
    added = {(g.id, f.id, v.id) for g in app.groups.get(local_device, []) for f in g.functions
             for v in f.variables if is_added(g, f, v) or v.persist_added}
    for row, size in persistence_rows:
        if (row.group, row.function, row.variable) in added:
            add("  appended row %d/%d/%d at Addr %d, %d bytes" % (
                row.group, row.function, row.variable, row.addr, size))
    add("")
    add("Texts: %d ids; sets: %d" % (len(app.texts), len(app.sets)))
    add("")
    add("Additions:")
    for device in layout.devices:
        for group in app.groups[device]:
            if group.added:
                add("  group %s/%d" % (device, group.id))
            for function in group.functions:
                if function.added and not group.added:
                    add("  function %s/%d/%d" % (device, group.id, function.id))
                for var in function.variables:
                    if var.added and not function.added and not group.added:
                        add("  variable %s/%d/%d/%d" % (device, group.id, function.id, var.id))
    add("")
    add("Changes:")
    for device in layout.devices:
        for group in app.groups[device]:
            for function in group.functions:
                for var in function.variables:
                    if var.changed:
                        add("  variable %s/%d/%d/%d: %s" % (device, group.id, function.id, var.id,
                                                          var.changed))
    add("")
    add("Authored values (device/group/function/variable type: default; limits; read/write"
        " levels):")
    for device in layout.devices:
        for group in app.groups[device]:
            for function in group.functions:
                for var in function.variables:
                    if not var.fixed:
                        add("  %s/%d/%d/%d %s: %s" % (device, group.id, function.id, var.id,
                                                      var.type, describe_authored(var)))
    return "\n".join(out) + "\n"
