"""Option records of the status display, the clock and the container."""

import uisource
from ui import records

from . import REGISTRY, KindOptions, register

STATUS_SOURCE = "ui-status-source"  # rule of the alarm source's check
ALARM_LEVELS = 5
USER_LEVELS = 8
REPORT_ENTRY = "VMT_REPORT_ENTRY"
I16 = (-32768, 32767)
I32 = (-2**31, 2**31 - 1)
MAX_CONTENTS = 255
MAX_ROWS = 255  # the per-content counts are bytes


def _is_int(value, limits):
    return isinstance(value, int) and not isinstance(value, bool) and \
        limits[0] <= value <= limits[1]


def _button_problems(button, ui):
    if button is None:
        return []
    return ["button: " + p for p in REGISTRY["OBJ_BUTTON"].check(
        button, ui)]


def _bitmaps(ui, names, count, what):
    from ui.validate import skin_names

    if len(names) != count:
        return ["%d %s bitmaps expected, not %d" % (count, what, len(names))]
    missing = [name for name in names if name is not None and not all(
        name in skin_names(skin)["bitmap"] for skin in ui.ui.skins)]
    return ["%s bitmap %s is not in every skin" % (what, name) for name in missing]


def _part(part, what):
    if not isinstance(part, uisource.StatusPart):
        return ["the %s part is no StatusPart" % what]
    if not (_is_int(part.pos, I16) and _is_int(part.length, I16) and part.length >= 0 and
            _is_int(part.align, I32)):
        return ["the %s part's place %r, %r or alignment %r is out of range"
                % (what, part.pos, part.length, part.align)]
    return []


def _check_status(options, ui):
    if not isinstance(options, uisource.StatusDisplay):
        return ["OBJ_STATUS takes a StatusDisplay"]
    problems = _button_problems(options.button, ui)
    problems += _bitmaps(ui, options.alarm_bitmaps, ALARM_LEVELS, "alarm")
    problems += _bitmaps(ui, options.user_bitmaps, USER_LEVELS, "user-level")
    for what, part in (("alarm", options.alarm), ("user-level", options.user),
                       ("time-out", options.timeout)):
        problems += _part(part, what)
    errors = len(ui.errors)
    vtype = ui.check_source(ui.owner.file, ui.widget_at, options.source)
    if len(ui.errors) == errors and (vtype is None or vtype.name != REPORT_ENTRY):
        problems.append((STATUS_SOURCE, "the alarm source is %s, not %s"
                         % (vtype.name if vtype else "no variable", REPORT_ENTRY)))
    return problems


def _check_clock(options, ui):
    if not isinstance(options, uisource.Clock):
        return ["OBJ_CLOCK takes a Clock"]
    problem = ui.text_problem(options.template)
    return ([problem] if problem else []) + _button_problems(options.button, ui)


def _check_container(options, ui):
    if not isinstance(options, uisource.Container):
        return ["OBJ_CONTAINER takes a Container"]
    problems = []
    if not 1 <= len(options.contents) <= MAX_CONTENTS:
        problems.append("1-%d contents, not %d" % (MAX_CONTENTS, len(options.contents)))
    if ui.find_var(options.selector) is None:
        problems.append("selector %s does not exist" % (options.selector,))
    owner, at = ui.owner, ui.widget_at
    for index, content in enumerate(options.contents):
        if not isinstance(content, uisource.Content):
            problems.append("content %d is no Content" % index)
            continue
        if len(content.widgets) > MAX_ROWS or len(content.events) > MAX_ROWS:
            problems.append("content %d holds more than %d rows or events" % (index, MAX_ROWS))
        where = "%s content %d" % (at, index)
        fake = _ContentOwner(owner, content)
        ui.check_rows(fake, where)
        for event in content.events:
            ui.check_event(owner, where, event)
        ui.owner, ui.widget_at = owner, at
    return problems


class _ContentOwner:
    """A content checked as rows of its own that the screen's actions see."""

    def __init__(self, owner, content):
        self.file = owner.file
        self.widgets = content.widgets
        self.owner = owner


def _button(unit, button):
    if button is None:
        return "nullptr"
    return REGISTRY["OBJ_BUTTON"].emit(button, unit)


def _bitmap_ids(names):
    return "{%s}" % ", ".join("BM_" + (name or "VOID") for name in names)


def _part_init(part):
    return "{%d, %d, %d}" % (part.pos, part.length, part.align)


def _emit_status(options, unit):
    source = records.source(unit, options.source)
    return "&" + unit.value("sStatusDisplayInfo", "statusInfo", "{&%s, %s, %s, %s, %s, %s, %s}" % (
        source, _button(unit, options.button), _bitmap_ids(options.alarm_bitmaps),
        _bitmap_ids(options.user_bitmaps), _part_init(options.alarm), _part_init(options.user),
        _part_init(options.timeout)))


def _emit_clock(options, unit):
    text = options.template
    text_id = text if isinstance(text, int) else unit.text_ids[text]
    return "&" + unit.value("sClockOptions", "clockOptions", "{%d, %s}" % (
        text_id, _button(unit, options.button)))


def _emit_container(options, unit):
    writer = unit.writer
    controls = [writer.widgets(content.widgets) for content in options.contents]
    events = [writer.events(content.events) for content in options.contents]
    num_controls = unit.array("uint8_t", "numControls",
                              [str(len(c.widgets)) for c in options.contents])
    control_arrays = unit.array("sQorWidget* const", "contentControls", controls)
    # Without a VM event in any content both event arrays stay null.
    num_events = event_arrays = "nullptr"
    if any(content.events for content in options.contents):
        num_events = unit.array("uint8_t", "numEvents",
                                [str(len(c.events)) for c in options.contents])
        event_arrays = unit.array("sVmEvent* const", "contentEvents", events)
    return "&" + unit.value("sContainerInfo", "containerInfo", "{%d, %s, %s, %s, %s, {%d, %d, %d, %d}}" % (
        (len(options.contents), num_controls, control_arrays, num_events, event_arrays)
        + options.selector))


register(KindOptions("OBJ_STATUS", "sStatusDisplayInfo", _check_status, _emit_status,
                     "statusDisplayFactory.h"))
register(KindOptions("OBJ_CLOCK", "sClockOptions", _check_clock, _emit_clock, "clockFactory.h"))
register(KindOptions("OBJ_CONTAINER", "sContainerInfo", _check_container, _emit_container,
                     "containerFactory.h"))
