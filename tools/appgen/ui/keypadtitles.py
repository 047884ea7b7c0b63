"""The numeric keypad's title is the name of the variable it edits, in the
current language. Every variable a shipped screen opens in the keypad must
have a name that the title's text area holds in all languages, measured with
the kit font's widths and broken into lines as the kit's word wrap breaks
them (rule keypad-titles).

A name the kit would break inside a word ("Zulufttemperat/ur") or that needs
more lines than the area is high is refused, naming the variable, the
language and the text. Names still waiting for a shorter wording are listed,
one a line, in ACCEPTED_FILE of the sources; an entry that fits again or
names nothing is refused, so the list only shrinks."""

import functools
import os
import re

from PIL import ImageFont

import fonts
import uisource
from ui import actions  # noqa: F401 (the action kinds load before ui.validate)
from ui.shipped import KEYPAD_TYPES, input_variables
from ui.validate import Error, UiChecker, owner_name, walk_lists

RULE = "keypad-titles"
ACCEPTED_FILE = "keypad-titles-accepted.txt"
NUM_DIALOG = "numDlgInfo"
TITLE_ID = 0x1000 + 21  # the keypad's title control
KIT_FONT_SIZE = re.compile(r"_(\d+)px$")
# The flex face keeps its texts this many rows inside its top and bottom.
FACE_TEXT_MARGIN = 2
# The kit's alignment bits: a text offset moves the area's left or right
# edge, its top or bottom, by the side the text is aligned to; a centred
# text's area loses the offset on one side.
HORIZONTAL = (0x3, 0x0, 0x1, 0x2)  # mask, left, right, centred
VERTICAL = (0xC, 0x0, 0x4, 0xC)  # mask, top, bottom, centred
BLANK = " "
HYPHEN = "-"
NEWLINE = "\n"
HIGHEST_USER_LEVEL = 7  # a variable written above it is never edited


class Area:
    """Where the kit draws a button's text, vertically centred: width x
    height pixels in a font with advance(ch) pixels a character, line_height
    pixels a line and ink(ch), the (first, last) row of a character's ink
    relative to the top of its line (None for none)."""

    def __init__(self, width, height, advance, line_height, ink):
        self.width = width
        self.height = height
        self.advance = advance
        self.line_height = line_height
        self.ink = ink


def _skip_blanks(text, p):
    while p < len(text) and text[p] == BLANK:
        p += 1
    return p


def _next_line(text, p, area):
    """(line, start of the next line, broken inside a word) of the line at p,
    as the kit's word wrap finds it."""
    break_end = None  # the line's end when it breaks at its last blank or hyphen
    prev_blank = False
    width = 0
    q = p
    while True:
        at = q
        if q == len(text):
            return text[p:at], at, False
        c = text[q]
        q += 1
        starts_blanks = c == BLANK and not prev_blank
        prev_blank = c == BLANK
        if c == NEWLINE:
            return text[p:at], q, False
        if starts_blanks and at > p:
            break_end = at
        w = area.advance(c)
        if width + w > area.width and at > p:
            if c == BLANK:
                return text[p:at], _skip_blanks(text, at), False
            if break_end is not None:
                return text[p:break_end], _skip_blanks(text, break_end), False
            return text[p:at], at, True
        width += w
        # A word may also break after its hyphen.
        if c == HYPHEN and q < len(text) and text[q] != BLANK:
            break_end = q


def wrap(text, area):
    """(the lines the kit draws text in, whether one breaks inside a word or
    holds a character wider than the area)."""
    lines, broken, p = [], False, 0
    while p < len(text):
        line, p, inside = _next_line(text, p, area)
        lines.append(line)
        broken = broken or inside or sum(area.advance(c) for c in line) > area.width
    return lines, broken


def _first_line_top(lines, area):
    """Where the kit's vertical centring puts the first line (C's division,
    which truncates towards zero)."""
    spare = area.height - lines * area.line_height
    return int(spare / 2)


def cut_lines(lines, area):
    """Whether the area clips the ink of a line: the kit draws every line
    and clips what leaves the area."""
    top = _first_line_top(len(lines), area)
    for index, line in enumerate(lines):
        rows = [r for r in (area.ink(c) for c in line) if r is not None]
        offset = top + index * area.line_height
        if rows and (offset + min(r[0] for r in rows) < 0 or
                     offset + max(r[1] for r in rows) >= area.height):
            return True
    return False


def misfit(text, area):
    """Why text does not fit area, or None."""
    lines, broken = wrap(text, area)
    if broken:
        return "breaks inside a word (%s)" % " / ".join(lines)
    if cut_lines(lines, area):
        return "needs %d lines, which the title cuts (%s)" % (len(lines), " / ".join(lines))
    return None


def _title_widget(app):
    dialog = app.ui.dialogs.get(NUM_DIALOG)
    if dialog is None:
        return None
    return next((w for rows in dialog.variants for w in rows if w.id == TITLE_ID), None)


def _kit_font(skin, name):
    return next((kit for font_name, kit in skin.fonts if font_name == name), None)


def _faces(skin, button_type):
    return next((faces for name, faces in skin.buttons if name == button_type), None)


def _offset_loss(flags, offset, axis):
    """Pixels a text offset takes from the area along one axis."""
    mask, start, end, centred = axis
    align = flags & mask
    if align == start:
        return offset
    if align == end:
        return -offset
    return abs(offset) if align == centred else 0


def title_area(skin, widget, font_path):
    """The title's text area in skin: the flex face's box less the corner
    radius of its enabled face on both sides and its text margins, less the
    text offset on the aligned side; None when the skin lacks the font."""
    kit = _kit_font(skin, widget.font)
    size = KIT_FONT_SIZE.search(kit or "")
    if size is None:
        return None
    faces = _faces(skin, widget.options.button_type) if widget.options else None
    radius = faces[1].radius if faces else 0  # the enabled face (disabled, enabled, ...)
    x_offset, y_offset = widget.options.text_offset if widget.options else (0, 0)
    width = widget.w - 2 * radius - _offset_loss(widget.cflags, x_offset, HORIZONTAL)
    height = widget.h - 2 * FACE_TEXT_MARGIN - _offset_loss(widget.cflags, y_offset, VERTICAL)
    font = ImageFont.truetype(font_path, int(size.group(1)))
    return Area(width, height, functools.cache(lambda ch: fonts.advance(font, ch)),
                fonts.line_height(font), functools.cache(lambda ch: fonts.ink_rows(font, ch)))


def _listed_variables(checker, source):
    """The variables a variable list may show: its function's, or, when the
    screen variable picks the function, every function's of every unit."""
    if source.function is not None:
        return [v for dap in source.function.daps
                for v in getattr(checker.find_function(dap[:3]), "variables", [])]
    app = checker.app
    devices = {u.device for u in app.units}
    return [v for device in sorted(devices, key=str) for g in app.groups.get(device, [])
            for f in g.functions for v in f.variables]


def keypad_variables(app):
    """(owner, widget, variable) of every control of the screens and popups
    that opens the keypad: value inputs and variable lists, whose value rows
    open it for a number the user may write."""
    checker = UiChecker(app)
    found = []
    for owner in app.ui.screens + app.ui.popups:
        for widget in uisource.widget_tree(owner.widgets):
            options = widget.options
            if isinstance(options, uisource.ListOptions) and \
                    isinstance(options.source, uisource.VarList):
                found += [(owner, widget, var)
                          for var in _listed_variables(checker, options.source)
                          if var.type in KEYPAD_TYPES and var.write <= HIGHEST_USER_LEVEL]
            for entries in walk_lists(widget.actions):
                for entry in entries:
                    if getattr(entry, "code", None) != "CA_INPUTVMVAL":
                        continue
                    found += [(owner, widget, var) for var in input_variables(checker, entry.arg)
                              if var.type in KEYPAD_TYPES]
    return found


def read_accepted(app_dir):
    """{(variable key, language): (line number, text)} of the accepted file."""
    accepted = {}
    path = os.path.join(app_dir, ACCEPTED_FILE)
    if not os.path.exists(path):
        return accepted, path
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            key, _, rest = line.partition("\t")
            lang, _, text = rest.partition("\t")
            accepted[(key, lang)] = (number, text)
    return accepted, path


def check(app, app_dir, font_path=fonts.DEFAULT_FONT):
    widget = _title_widget(app)
    if widget is None:
        return []
    if not os.path.isfile(font_path):
        return [Error(font_path, "font", RULE, "the title's font file is missing; install "
                      "Debian's %s package (tools/setup)" % fonts.FONT_PACKAGE)]
    texts = {text.key: text for text in app.texts}
    accepted, accepted_path = read_accepted(app_dir)
    used = set()
    errors = []
    for skin in app.ui.skins:
        area = title_area(skin, widget, font_path)
        if area is None:
            continue
        seen = set()
        for owner, control, var in keypad_variables(app):
            name = texts.get(var.name)
            if name is None or var.name in seen:
                continue
            seen.add(var.name)
            for lang in app.languages:
                text = name.texts.get(lang) or ""
                why = misfit(text, area)
                if why is None:
                    continue
                if accepted.get((var.name, lang), (0, None))[1] == text:
                    used.add((var.name, lang))
                    continue
                errors.append(Error(owner.file, "%s widget %s" % (owner_name(owner), control.id),
                                    RULE, "keypad title of %s %d in %s (skin %s): %r %s" % (
                                        var.name, var.id, lang, skin.name, text, why)))
    for (key, lang), (number, text) in sorted(accepted.items(), key=lambda i: i[1][0]):
        if (key, lang) not in used:
            errors.append(Error(accepted_path, "line %d" % number, RULE,
                                "%s in %s: %r fits its keypad title or names no keypad "
                                "variable; remove the line" % (key, lang, text)))
    return errors
