"""Writes the event definitions (Events.cpp) and the initial-text associations
(LdInit.cpp), and checks what they and the alarm variables rely on."""

import cgen
import validate

# An alarm class is shifted left by 3 into the one-byte alarm summary.
MAX_ALARM_CLASS = 31

# Rule names, as printed and as the bad fixtures are named.
ALARM_CLASS = "alarm-class"
EVENT_SOURCES = "event-sources"


def _where(app, device, group=None, function=None, var=None):
    """The address an error names: the device's first unit, as the table checks do."""
    units = [unit.id for unit in app.units if unit.device == device]
    return (min(units) if units else None, group, function, var)


def check(app, key_ids):
    """Errors of the event sources and of alarm classes above MAX_ALARM_CLASS."""
    errors = []
    for device, groups in app.groups.items():
        for group in groups:
            for function in group.functions:
                for var in function.variables:
                    if var.type == "VMT_ALARM" and var.max is not None and \
                            var.max > MAX_ALARM_CLASS:
                        where = _where(app, device, group.id, function.id, var.id)
                        errors.append(validate.Error(
                            var.file, where, ALARM_CLASS,
                            "class %d above %d: the summary byte holds the class shifted "
                            "left by 3" % (var.max, MAX_ALARM_CLASS)))
    for definition in app.events:
        if definition.device not in app.devices:
            errors.append(validate.Error(definition.file, _where(app, definition.device),
                                         EVENT_SOURCES, "event definition of an unknown device"))
        for category in definition.categories:
            for key in [category.name] + [event.name for event in category.events]:
                if key not in key_ids:
                    errors.append(validate.Error(
                        definition.file, _where(app, definition.device), EVENT_SOURCES,
                        "event text %s is not a text key" % key))
    for association in app.ldinit:
        if association.device not in app.devices:
            errors.append(validate.Error(association.file, _where(app, association.device),
                                         EVENT_SOURCES, "initial texts of an unknown device"))
    return errors


def emit_events(app, key_ids):
    out = [cgen.HEADER, '#include "vmDefTypes.h"', "", "namespace {", ""]
    rows = []
    for d, definition in enumerate(app.events):
        cats = []
        for c, category in enumerate(definition.categories):
            name = "events%d_%d" % (d, c)
            if category.events:
                out.append("const ResourceEvent %s[] = {%s};" % (name, ", ".join(
                    "{%d, %d}" % (event.id, key_ids[event.name]) for event in category.events)))
            cats.append("{%d, %d, %d, %d, %s}" % (
                category.id, category.level, key_ids[category.name], len(category.events),
                name if category.events else "nullptr"))
        out.append("const ResourceEventcategory categories%d[] = {%s};" % (d, ", ".join(cats)))
        rows.append("{%d, %d, categories%d}" % (app.devices[definition.device],
                                                len(definition.categories), d))
    out.append("")
    out.append("}  // namespace")
    out.append("")
    out.extend(_table("ResourceEventsDefinition", "ResourceEventsDefinitionArray",
                      "ResourceEventsDefinitionEntries", rows))
    return "\n".join(out) + "\n"


def emit_ldinit(app):
    out = [cgen.HEADER, '#include "vmDefTypes.h"', "", "namespace {", ""]
    rows = []
    for a, association in enumerate(app.ldinit):
        name = "ldinit%d" % a
        if association.entries:
            out.append("const LdInitEntry %s[] = {%s};" % (name, ", ".join(
                "{%d, %d, %d, %d, %d}" % (e.group, e.function, e.variable, e.ldinit_var, e.index)
                for e in association.entries)))
        rows.append("{%d, %d, %s}" % (app.devices[association.device], len(association.entries),
                                      name if association.entries else "nullptr"))
    out.append("")
    out.append("}  // namespace")
    out.append("")
    out.extend(_table("LdInitAssociation", "LdInitAssociationArray", "NumberOfLdInitAssociation",
                      rows))
    return "\n".join(out) + "\n"


def _table(row_type, name, count_name, rows):
    # An empty table still needs one element in C++; the count says 0.
    body = ", ".join(rows) if rows else "{}"
    return ["const %s %s[] = {%s};" % (row_type, name, body),
            "const uint16_t %s = %d;" % (count_name, len(rows))]


def report_lines(app):
    lines = ["", "Event categories:"]
    for definition in app.events:
        for category in definition.categories:
            lines.append("  %s category %d: level %d, %s, events %s" % (
                definition.device, category.id, category.level, category.name,
                ", ".join("%d %s" % (e.id, e.name) for e in category.events) or "none"))
    lines.append("Initial-text entries:")
    for association in app.ldinit:
        for e in association.entries:
            lines.append("  %s (%d,%d,%d) from entry %d of (0,85,3,%d)" % (
                association.device, e.group, e.function, e.variable, e.index, e.ldinit_var))
        if not association.entries:
            lines.append("  %s none" % association.device)
    return lines
