"""Registry of the dialog layouts of the definition, in the order of the
dialogs record. A dialog without a registered layout is a null pointer.

Each slot's layout is an sDialog: the rect (position, width and height), per
variant the control rows, and the dialog's own configuration rows, which a
registered entry checks and emits (the numeric keypad has none, the keyboard
its sTxtDlgConfig rows)."""

import cgen
import uisource

DIALOGS = ["numDlgInfo", "textDlgInfo", "timeDlgInfo", "selectionDlgInfo", "geoDlgInfo",
           "errorCollDlgInfo", "eventDlgInfo", "helpDlgInfo"]
# Id base of each dialog: its window's id; its controls count up from base + 1.
BASES = {"numDlgInfo": 0x1000, "textDlgInfo": 0x1080, "timeDlgInfo": 0x1100,
         "selectionDlgInfo": 0x1180, "errorCollDlgInfo": 0x1200, "eventDlgInfo": 0x1280,
         "geoDlgInfo": 0x1300, "helpDlgInfo": 0x1380}
ID_SPAN = 0x80
RULE = "ui-dialogs"
MAX_BYTE = 255
MAX_LANGS = 32
KEYBOARD_KEYS = 26  # character keys of the keyboard dialog
ONE_SHOT = 1


class DialogEntry:
    """check(dialog, checker, where) returns the problems of the dialog's
    data rows; emit(dialog, writer) returns (count, C++ expression) of them."""

    def __init__(self, check, emit):
        self.check = check
        self.emit = emit


REGISTRY = {}  # dialog name -> DialogEntry


def register(name, entry):
    if name not in DIALOGS:
        raise ValueError("unknown dialog %s" % name)
    REGISTRY[name] = entry


def emit_all(writer):
    """The C++ expressions of the dialogs record's slots, in order."""
    out = []
    for name in DIALOGS:
        dialog = writer.ui.dialogs.get(name)
        out.append("nullptr" if dialog is None else "&" + emit_dialog(writer, name, dialog))
    return out


def emit_dialog(writer, name, dialog):
    unit = writer.unit
    counts = unit.array("uint8_t", "dialogCounts", [str(len(rows)) for rows in dialog.variants])
    variants = unit.array("sQorWidget* const", "dialogVariants",
                          [writer.widgets(rows) for rows in dialog.variants])
    num_data, data = REGISTRY[name].emit(dialog, writer)
    return unit.value("sDialog", "dialog", "{{%d, %d, %d, %d}, %d, %s, %s, %d, %s}" % (
        dialog.rect + (len(dialog.variants), counts, variants, num_data, data)))


# -- checks --------------------------------------------------------------


def check_all(checker):
    """Adds the problems of every dialog layout to checker (a UiChecker)."""
    ui = checker.ui
    for name, dialog in ui.dialogs.items():
        where = "dialog %s" % name
        if name not in REGISTRY:
            checker.fail(ui.dialogs_file, where, RULE, "no dialog of this name takes a layout"
                         " (known: %s)" % ", ".join(sorted(REGISTRY)))
            continue
        if not isinstance(dialog, uisource.Dialog):
            checker.fail(ui.dialogs_file, where, RULE, "a Dialog expected")
            continue
        for problem in _layout_problems(dialog) + REGISTRY[name].check(dialog, checker):
            checker.fail(dialog.file, where, RULE, problem)
        ids = (BASES[name] + 1, BASES[name] + ID_SPAN - 1)
        for index, rows in enumerate(dialog.variants):
            _check_rows(checker, dialog, "%s variant %d" % (where, index), rows, ids)


def _layout_problems(dialog):
    problems = []
    if len(dialog.rect) != 4 or not all(isinstance(v, int) and -32768 <= v <= 32767
                                        for v in dialog.rect):
        problems.append("rect is (x, y, width, height) of 16-bit values")
    if not 1 <= len(dialog.variants) <= MAX_BYTE:
        problems.append("1-%d layout variants expected" % MAX_BYTE)
    if any(len(rows) > MAX_BYTE for rows in dialog.variants):
        problems.append("at most %d controls per variant" % MAX_BYTE)
    if len(dialog.data) > MAX_BYTE:
        problems.append("at most %d data rows" % MAX_BYTE)
    return problems


def _check_rows(checker, dialog, where, rows, ids):
    seen = set()
    for widget in rows:
        at = "%s widget %s" % (where, widget.id)
        checker.check_widget(dialog, at, widget, ids)
        if widget.actions:
            checker.fail(dialog.file, at, RULE, "a dialog's controls carry no actions")
        if widget.id in seen:
            checker.fail(dialog.file, at, RULE, "control id %s used twice" % widget.id)
        seen.add(widget.id)
        if checker.ui.skins:
            checker.check_widget_ids(dialog, widget, checker.ui.skins, at)


# -- the numeric keypad: no data rows ------------------------------------


def _check_no_data(dialog, checker):
    return ["this dialog takes no data rows"] if dialog.data else []


register("numDlgInfo", DialogEntry(_check_no_data, lambda dialog, writer: (0, "nullptr")))


# -- the keyboard: one sTxtDlgConfig row per language index ----------------


def _face_problems(checker, what, item):
    problems = []
    if item.text is not None:
        problem = checker.text_problem(item.text)
        if problem:
            problems.append("%s: %s" % (what, problem))
    if item.bitmap is not None:
        from ui.validate import skin_names  # the checks import this registry
        if any(item.bitmap not in skin_names(skin)["bitmap"] for skin in checker.ui.skins):
            problems.append("%s: bitmap %s is not defined in every skin" % (what, item.bitmap))
    return problems


def _layout_row_problems(checker, what, layout):
    if not isinstance(layout, uisource.TxtLayout):
        return ["%s: a TxtLayout expected" % what]
    problems = _face_problems(checker, what, layout)
    if layout.flags not in (0, ONE_SHOT):
        problems.append("%s: flags 0 or %d (one-shot) expected" % (what, ONE_SHOT))
    try:
        raw = layout.keys.encode("latin-1")
    except (AttributeError, UnicodeEncodeError):
        return problems + ["%s: keys are a text in ISO 8859-1" % what]
    if b"\0" in raw or len(raw) > KEYBOARD_KEYS:
        problems.append("%s: at most %d keys, without NUL" % (what, KEYBOARD_KEYS))
    return problems


def _check_keyboards(dialog, checker):
    problems = []
    languages = set()
    for row in dialog.data:
        if not isinstance(row, uisource.TxtDlgConfig):
            problems.append("data rows are TxtDlgConfig")
            continue
        what = "language %r" % (row.language,)
        if not isinstance(row.language, int) or not 0 <= row.language < MAX_LANGS \
                or row.language in languages:
            problems.append("%s: language indexes are distinct, 0-%d" % (what, MAX_LANGS - 1))
        languages.add(row.language)
        if not 1 <= len(row.groups) <= MAX_BYTE:
            problems.append("%s: 1-%d layout groups expected" % (what, MAX_BYTE))
        for g, group in enumerate(row.groups):
            where = "%s group %d" % (what, g)
            if not isinstance(group, uisource.TxtLayoutGroup):
                problems.append("%s: a TxtLayoutGroup expected" % where)
                continue
            problems += _face_problems(checker, where, group)
            if not 1 <= len(group.layouts) <= MAX_BYTE:
                problems.append("%s: 1-%d layouts expected" % (where, MAX_BYTE))
            for n, layout in enumerate(group.layouts):
                problems += _layout_row_problems(checker, "%s layout %d" % (where, n), layout)
    if not dialog.data:
        problems.append("the keyboard needs a row for at least one language")
    return problems


def _face(writer, item):
    text = 0 if item.text is None else writer.text(item.text)
    return "BM_%s, %d" % (item.bitmap or "VOID", text)


def _emit_keyboards(dialog, writer):
    unit = writer.unit
    rows = []
    for config in dialog.data:
        groups = []
        for group in config.groups:
            layouts = unit.array("sTxtLayout", "txtLayouts", [
                "{%s, %d, %d, %s}" % (_face(writer, layout), layout.flags,
                                      len(layout.keys),
                                      cgen.c_string(layout.keys.encode("latin-1")))
                for layout in group.layouts])
            groups.append("{%s, %d, %s}" % (_face(writer, group), len(group.layouts), layouts))
        groups_name = unit.array("sTxtLayoutGroup", "txtLayoutGroups", groups)
        rows.append("{%d, %d, %s}" % (config.language, len(config.groups), groups_name))
    return len(rows), unit.array("sTxtDlgConfig", "txtDialogConfig", rows)


register("textDlgInfo", DialogEntry(_check_keyboards, _emit_keyboards))
