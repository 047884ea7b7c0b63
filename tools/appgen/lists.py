"""Writes the list templates of the list task (ListTemplates.cpp) and checks
what the list task relies on: unique list ids, flags and links that fit their
4-bit fields, a filter exactly for the filter lists, byte-sized ids."""

import cgen
import validate

# Rule names, as printed and as the bad fixtures are named.
LIST_TEMPLATES = "list-templates"
SHIPPED_LISTS = "shipped-lists"

MAX_FLAGS = 0x0F  # the low nibble of the template's first byte
MAX_LINKS = 0x0F  # the high nibble of the same byte
FILTER_MODE_MASK = 0x06
FILTER_MODES = (0, 2, 4)  # none, active when equal, active when different
MAX_BYTE = 0xFF
MAX_WORD = 0xFFFF

# This build's lists: (id, flags, [(device type, group)], capacity, filter or None).
SHIPPED = [
    (0, 1, [(255, 0)], 1, None),
    (1, 1, [(4, 80)], 8, None),
    (2, 13, [(4, 90)], 2, (0, 0)),
    (252, 1, [(4, 252)], 4, None),
    (254, 1, [(4, 254)], 4, None),
]

_NO_WHERE = (None, None, None, None)


def _template_errors(template):
    """The broken rules of one template, as detail texts."""
    problems = []
    if not 0 <= template.id <= MAX_BYTE:
        problems.append("list id %d is not a byte" % template.id)
    if not 0 <= template.flags <= MAX_FLAGS:
        problems.append("flags 0x%X do not fit 4 bits" % template.flags)
    mode = template.flags & FILTER_MODE_MASK
    if mode not in FILTER_MODES:
        problems.append("filter mode %d is neither 0, 2 nor 4" % mode)
    if (mode != 0) != (template.filter is not None):
        problems.append("a filter belongs exactly to the lists with a filter mode")
    if template.filter is not None and not (0 <= template.filter.variable <= MAX_WORD and
                                            0 <= template.filter.value <= MAX_BYTE):
        problems.append("filter variable or value out of range")
    if len(template.links) > MAX_LINKS:
        problems.append("%d links do not fit 4 bits" % len(template.links))
    if any(not (0 <= link.device_type <= MAX_BYTE and 0 <= link.group <= MAX_BYTE)
           for link in template.links):
        problems.append("a link's device type or group is not a byte")
    if not 0 <= template.capacity <= MAX_WORD:
        problems.append("capacity %d is not 16 bits" % template.capacity)
    if template.capacity > 0 and not template.links:
        problems.append("a list with entries needs a link")
    return problems


def check(app):
    errors = []
    seen = set()
    for template in app.list_templates:
        problems = _template_errors(template)
        if template.id in seen:
            problems.append("list id %d defined twice" % template.id)
        seen.add(template.id)
        for problem in problems:
            errors.append(validate.Error(template.file, _NO_WHERE, LIST_TEMPLATES,
                                         "list %d: %s" % (template.id, problem)))
    return errors


def _shape(template):
    fltr = None if template.filter is None else (template.filter.variable, template.filter.value)
    return (template.id, template.flags, [(l.device_type, l.group) for l in template.links],
            template.capacity, fltr)


def check_shipped(app):
    """The shipped panel's templates are exactly this build's."""
    shapes = [_shape(t) for t in app.list_templates]
    if shapes == SHIPPED:
        return []
    file = app.list_templates[0].file if app.list_templates else app.app_file
    return [validate.Error(file, _NO_WHERE, SHIPPED_LISTS,
                           "the list templates differ from this build's %s" % SHIPPED)]


def emit(app):
    out = [cgen.HEADER, '#include "vmDefTypes.h"', ""]
    rows = []
    if app.list_templates:
        out.append("namespace {")
        out.append("")
    for template in app.list_templates:
        n = template.id
        links = "nullptr"
        if template.links:
            links = "links%d" % n
            out.append("const devFgLink %s[] = {%s};" % (links, ", ".join(
                "{%d, %d}" % (l.device_type, l.group) for l in template.links)))
        args = "nullptr"
        if template.filter is not None:
            args = "&filter%d" % n
            out.append("const uint8_t filterValue%d = %d;" % (n, template.filter.value))
            out.append("const filteredList filter%d = {%d, &filterValue%d};" % (
                n, template.filter.variable, n))
        rows.append("    {%d, %d, %d, %d, %s, %s}," % (template.flags, len(template.links), n,
                                                       template.capacity, links, args))
    if app.list_templates:
        out.append("")
        out.append("}  // namespace")
        out.append("")
        out.append("const ListTemplate systemListTemplates[] = {")
        out.extend(rows)
        out.append("};")
    else:
        out.append("// No list: one empty row keeps the array well-formed.")
        out.append("const ListTemplate systemListTemplates[1] = {};")
    out.append("const uint16_t numLists = %d;" % len(app.list_templates))
    return "\n".join(out) + "\n"


def report_lines(app):
    ids = ", ".join(str(t.id) for t in app.list_templates)
    return ["", "List templates: %d (%s)" % (len(app.list_templates), ids or "none")]
