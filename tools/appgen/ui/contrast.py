"""The contrast of every text colour against the background it is drawn on.

For each skin: the text colours of every control row (screens, popups,
container contents, system dialogs), the lower lines of value displays, the
event displays' colours of every event level, the colours that colour
actions give a control, the value texts of the trend graphs that draw them
(on each of the two fills, also a fill a colour action sets at run time),
and the kit-wide text defaults of the skin. Each is
measured in its active state against the face it lies on: the fill of the
row's button type, or the window background. The ratio is the one of the
Web Content Accessibility Guidelines (relative luminance of sRGB); a text
needs at least 4.5:1 to be read by an operator.
"""

import uisource

CONTRAST = "ui-contrast"
MIN_CONTRAST = 4.5
TRANSPARENT_ALPHA = 0xFF000000  # the alpha byte of a colour that draws nothing
ENABLED_FACE = 1  # the faces of a button type: disabled, enabled, focussed, pressed
SET_COLOR = "CA_SETCONTROLCOLOR"
# The kinds whose text colour a colour action with colour word 0 sets.
TEXT_KINDS = ("OBJ_TEXT", "OBJ_BUTTON", "OBJ_VMDISPLAY")
# A sub-window's colour is its background, not a text colour.
NO_TEXT_KINDS = ("OBJ_SUBWINDOW",)
GRAPH = "OBJ_QORGRAPH"
GRAPH_VALUE_TEXTS = 0x08  # the draw flag of a graph that writes its values
# A colour action's property on a graph: 1 and 2 set its two fills, on
# which the value texts of the same index are drawn.
GRAPH_FILL_OF_PROP = {1: 0, 2: 1}


def luminance(color):
    """Relative luminance of a 0x00BBGGRR colour word."""
    def channel(value):
        value /= 255.0
        return value / 12.92 if value <= 0.03928 else ((value + 0.055) / 1.055) ** 2.4
    red, green, blue = color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF
    return 0.2126 * channel(red) + 0.7152 * channel(green) + 0.0722 * channel(blue)


def contrast(first, second):
    """The contrast ratio of two colour words, 1.0 to 21.0."""
    lighter, darker = sorted((luminance(first), luminance(second)), reverse=True)
    return (lighter + 0.05) / (darker + 0.05)


def drawn(color):
    return color is not None and color & TRANSPARENT_ALPHA != TRANSPARENT_ALPHA


class SkinContrast:
    """The text and background pairs of one skin."""

    def __init__(self, skin):
        self.skin = skin
        self.colors = {c[0]: c[1] for c in skin.colors}  # name: active colour
        self.buttons = dict(skin.buttons[1:])
        defaults = skin.widgets
        self.page = defaults.window_bk if defaults is not None else self.colors.get("BACKGROUND")

    def color(self, name):
        """The active colour of a skin colour name or literal word (None: none)."""
        return name if isinstance(name, int) else self.colors.get(name)

    def faces(self, button):
        """The colours a row's text lies on: its button type's enabled fill,
        or the window background."""
        kind = getattr(button, "button_type", None)
        faces = self.buttons.get(kind)
        if faces is None:
            return [self.page]
        face = faces[ENABLED_FACE]
        fill = sorted({c for c in face.upper + face.lower if drawn(c)})
        return fill or [self.page]

    def problems(self, what, text, backgrounds):
        """A line for each background that text is too faint on."""
        color = self.color(text)
        if not drawn(color):
            return []
        lines = []
        for background in backgrounds:
            if drawn(background) and contrast(color, background) < MIN_CONTRAST:
                lines.append("%s %s 0x%08X on 0x%08X: %.2f:1, at least %.1f:1 needed"
                             % (what, text if isinstance(text, str) else "", color, background,
                                contrast(color, background), MIN_CONTRAST))
        return lines

    def row_problems(self, row):
        """The problems of the texts a control row draws itself."""
        options = row.options
        button = button_of(row)
        backgrounds = self.faces(button)
        lines = []
        if row.kind not in NO_TEXT_KINDS and not icon_only(row, button):
            lines += self.problems("colour", row.color, backgrounds)
        if isinstance(options, uisource.ValueDisplay) and options.flags & uisource.VMD_LOWER_TEXT:
            lines += self.problems("lower colour", options.lower_color, backgrounds)
        if isinstance(options, uisource.EventDisplay):
            for level in range(len(options.main_colors)):
                lines += self.problems("level %d colour" % level, options.main_colors[level],
                                       backgrounds)
                lines += self.problems("level %d details colour" % level,
                                       options.details_colors[level], backgrounds)
        return lines

    def graph_set(self, name):
        """The skin's graph set a graph row names; the kit's default set for
        one the skin leaves empty."""
        from ui.validate import GRAPH_NAMES  # the checkers import this module
        index = GRAPH_NAMES.index(name) if name in GRAPH_NAMES else -1
        if 0 <= index < len(self.skin.graphs) and self.skin.graphs[index] is not None:
            return self.skin.graphs[index]
        return self.skin.widgets.graph if self.skin.widgets is not None else None

    def graph_problems(self, row, set_fills):
        """The problems of a graph's value texts on its two fills and on the
        fills colour actions set (set_fills: (fill index, colour name))."""
        props = self.graph_set(row.options.skin)
        if props is None:
            return []
        lines = []
        for index in (0, 1):
            lines += self.problems("graph value text %d" % index, props.text[index],
                                   [props.graph[index]])
        for index, color in set_fills:
            lines += self.problems("graph value text %d on set fill %s" % (index, color),
                                   props.text[index], [self.color(color)])
        return lines

    def defaults_problems(self):
        """The problems of the kit-wide text defaults the skin pushes, but for
        those the skin names as fixed for this build."""
        data = self.skin.widgets
        if data is None:
            return []
        pairs = [("text default", data.text_color, data.text_bk),
                 ("edit default", data.edit_color, data.edit_bk),
                 ("frame title", data.frame_text[1], data.frame_bar[1]),
                 ("list box selected", data.listb_text[1], data.listb_bk[1]),
                 ("list box unselected", data.listb_text[0], data.listb_bk[0])]
        fixed = self.skin.fixed_contrast
        lines = []
        for what, text, background in pairs:
            if what not in fixed:
                lines += self.problems(what, text, [background])
        return lines


def owners(ui):
    """(file, name, rows, VM events) of every screen, popup and dialog."""
    for owner in ui.screens + ui.popups:
        name = "%s %s" % ("screen" if isinstance(owner, uisource.Screen) else "popup", owner.id)
        rows = list(uisource.widget_tree(owner.widgets))
        events = list(owner.events)
        for row in rows:
            if isinstance(row.options, uisource.Container):
                events += [e for content in row.options.contents for e in content.events]
        yield owner.file, name, rows, events
    for slot, dialog in sorted(ui.dialogs.items()):
        yield dialog.file, "dialog %s" % slot, dialog.widgets, []


def flat(entries, seen=None):
    """The actions of a list and of the lists nested in it, each list once."""
    seen = set() if seen is None else seen
    if id(entries) in seen:
        return
    seen.add(id(entries))
    for entry in entries:
        if isinstance(entry, uisource._ListEntry):
            yield from flat(entry.entries, seen)
        else:
            yield entry


def colour_arguments(rows, events):
    """(target row, colour action argument) of every colour action whose
    control is among rows."""
    by_id = {r.id: r for r in rows}
    lists = [row.actions for row in rows] + [event.actions for event in events]
    for entries in lists:
        for action in flat(entries):
            arg = getattr(action, "arg", None)
            if action.code == SET_COLOR and isinstance(arg, uisource.ControlColor) \
                    and by_id.get(arg.id) is not None:
                yield by_id[arg.id], arg


def colour_actions(rows, events):
    """(target row, colour name) of every colour action on a text colour."""
    for target, arg in colour_arguments(rows, events):
        if arg.prop == 0 and target.kind in TEXT_KINDS:
            yield target, arg.color


def writes_values(row):
    return row.kind == GRAPH and isinstance(row.options, uisource.QorGraph) and \
        row.options.draw_flags & GRAPH_VALUE_TEXTS != 0


def icon_only(row, button):
    """True for a button that shows only its bitmap: a key with a bitmap and
    no text of its own."""
    return row.kind == "OBJ_BUTTON" and row.bitmap is not None and \
        (button is None or button.text is None)


def button_of(row):
    options = row.options
    if isinstance(options, uisource.ButtonInfo):
        return options
    return getattr(options, "button", None)


def check(checker):
    """Fails every skin text colour fainter than MIN_CONTRAST on its background."""
    from ui.validate import Error  # the checkers import this module
    ui = checker.ui
    for skin in ui.skins:
        measure = SkinContrast(skin)
        for line in measure.defaults_problems():
            checker.errors.append(Error(skin.file, "skin %s" % skin.name, CONTRAST, line))
        for file, name, rows, events in owners(ui):
            for row in rows:
                for line in measure.row_problems(row):
                    checker.errors.append(Error(file, "%s widget %s" % (name, row.id), CONTRAST,
                                                "skin %s: %s" % (skin.name, line)))
            set_fills = {}
            for target, arg in colour_arguments(rows, events):
                if writes_values(target) and arg.prop in GRAPH_FILL_OF_PROP:
                    set_fills.setdefault(id(target), []).append(
                        (GRAPH_FILL_OF_PROP[arg.prop], arg.color))
            for row in filter(writes_values, rows):
                for line in measure.graph_problems(row, set_fills.get(id(row), [])):
                    checker.errors.append(Error(file, "%s widget %s" % (name, row.id), CONTRAST,
                                                "skin %s: %s" % (skin.name, line)))
            for target, color in colour_actions(rows, events):
                for line in measure.problems("set colour", color,
                                             measure.faces(button_of(target))):
                    checker.errors.append(Error(file, "%s widget %s" % (name, target.id),
                                                CONTRAST, "skin %s: %s" % (skin.name, line)))
