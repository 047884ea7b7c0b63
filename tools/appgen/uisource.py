"""Building blocks of the user-interface sources (app/ui/*.py).

Texts are named by their key in texts/texts.tsv; fonts, colours, bitmaps,
button types and graph types by the symbolic names the skins define (FONT
"LATO_14" becomes FNT_LATO_14 and so on). The loader fills in each record's
source file.
"""

# Widget kinds, as the controls number them.
KINDS = ["OBJ_BUTTON", "OBJ_TEXT", "OBJ_BMP", "OBJ_VMDISPLAY", "OBJ_DRAWING", "OBJ_SUBWINDOW",
         "OBJ_LIST", "OBJ_TIMER", "OBJ_STATUS", "OBJ_CLOCK", "OBJ_QORGRAPH", "OBJ_CONTAINER",
         "OBJ_RIBBON", "OBJ_EVENTDISPLAY", "OBJ_PROGBAR", "OBJ_SLIDER", "OBJ_TACHO"]

# Comparison operators of VM events.
OPERATORS = ["VMCMP_LT", "VMCMP_LTE", "VMCMP_EQ", "VMCMP_GTE", "VMCMP_GT", "VMCMP_NE"]

# Navigation codes of CA_SHOWSCREEN besides screen ids.
PREVIOUS_SCREEN = 250
NO_SCREEN = 255


class UiApp:
    """The definition's header: default screen, skin and language index."""

    def __init__(self, default_screen, default_skin, default_lang, data_version=4):
        self.default_screen = default_screen
        self.default_skin = default_skin
        self.default_lang = default_lang
        self.data_version = data_version
        self.file = None


class Screen:
    """One screen: id 0-249, title and description text keys, the user level
    that may show it, the list ids whose emptiness hides it; added marks a
    screen of this application beyond the base build."""

    def __init__(self, id, title, description, access=0, lists=None, widgets=(), events=(),
                 added=False):
        self.id = id
        self.title = title
        self.description = description
        self.access = access
        self.lists = None if lists is None else list(lists)
        self.widgets = list(widgets)
        self.events = list(events)
        self.added = added
        self.file = None


class Popup:
    """One popup: rect is (x, y, width, height) inside the active screen."""

    def __init__(self, id, title, description, modal=False, transparent=False,
                 rect=(0, 0, 0, 0), widgets=(), events=(), added=False):
        self.id = id
        self.title = title
        self.description = description
        self.modal = modal
        self.transparent = transparent
        self.rect = tuple(rect)
        self.widgets = list(widgets)
        self.events = list(events)
        self.added = added
        self.file = None


class Widget:
    """One control row. kind: an OBJ_ name; font, color, bitmap: skin names
    (None = the VOID entry); options: the kind's option record (None where the
    kind has no registered emitter); added marks a row this application adds
    to a screen of the plan (the generator report lists it)."""

    def __init__(self, kind, x, y, w, h, id, font=None, color=None, bitmap=None, wflags=0,
                 cflags=0, actions=(), options=None, added=False):
        self.kind = kind
        self.x, self.y, self.w, self.h = x, y, w, h
        self.id = id
        self.font = font
        self.color = color
        self.bitmap = bitmap
        self.wflags = wflags
        self.cflags = cflags
        self.actions = list(actions)
        self.options = options
        self.added = added


class ButtonInfo:
    """Options of OBJ_BUTTON: text (a text key) shown on the button; button
    type (a skin button type name) whose flex faces paint it; text_offset
    (x, y) of its texts and image_offset (x, y) of its bitmap from the place
    the row's alignment gives them. Without options the row's bitmap is the
    whole face."""

    def __init__(self, text=None, button_type=None, text_offset=(0, 0), image_offset=(0, 0)):
        self.text = text
        self.button_type = button_type
        self.text_offset = tuple(text_offset)
        self.image_offset = tuple(image_offset)


class StaticText:
    """Options of OBJ_TEXT: text, a text key shown in the current language,
    or literal, a fixed text in ISO 8859-1 (at most 511 bytes) that the row
    carries in place of its actions (a literal row has no actions)."""

    def __init__(self, text=None, literal=None):
        self.text = text
        self.literal = literal


class Drawing:
    """Options of OBJ_DRAWING. drawing: 0 line from the top-left to the
    bottom-right corner, 1 rounded-rectangle outline, 2 filled rectangle, 3
    horizontal and 4 vertical gradient from colour 1 to colour 2 (other
    values draw nothing). color1, color2: a skin colour name, a literal
    0x00BBGGRR colour (int) or None (no colour). radius: the corner radius of
    the outline (drawing 1, which has no colour 2)."""

    def __init__(self, drawing, color1=None, color2=None, radius=0):
        self.drawing = drawing
        self.color1 = color1
        self.color2 = color2
        self.radius = radius


class Timer:
    """Options of OBJ_TIMER: delay in milliseconds; mode 0 repeats and starts
    with its window, any other mode is a single shot that an action starts.
    The row's actions run when it expires."""

    def __init__(self, delay, mode=0):
        self.delay = delay
        self.mode = mode


class ListOptions:
    """Options of OBJ_LIST: list_type, a LIST_ name (LIST_VOID, LIST_UNIT,
    LIST_FG, LIST_FUNC, LIST_DG, LIST_VAR, LIST_DS); rows shown at once;
    source, the options of the listed source (UnitList, FgList, FuncList,
    DgList, DsList or VarList; None for LIST_VOID); frame 1 draws the
    selection frame; next and previous, the ids of the buttons that step the
    list (0: none)."""

    def __init__(self, list_type, rows, source=None, frame=0, next=0, previous=0, unnamed=None):
        self.list_type = list_type
        self.rows = rows
        self.source = source
        self.frame = frame
        self.next = next
        self.previous = previous
        # LIST_VOID: the text key of unnamed entries that a dialog's source
        # takes from the list (the data then points to its text id).
        self.unnamed = unnamed


class UnitList:
    """The online units: sv, the full screen variable of the selection;
    devices, the device types listed (empty: all); unnamed, the text of a
    unit without name."""

    def __init__(self, sv, devices=(), unnamed=None):
        self.sv = sv
        self.devices = list(devices)
        self.unnamed = unnamed


class FgList:
    """The function groups of the unit the full screen variable sv selects."""

    def __init__(self, sv, unnamed=None):
        self.sv = sv
        self.unnamed = unnamed


class FuncList(FgList):
    """The functions of the group the full screen variable sv selects."""


class DgList:
    """The display groups of the function sv selects, and an "all" entry
    (all_text); the INT screen variable group_sv holds the selection."""

    def __init__(self, sv, group_sv, all_text=None, unnamed=None):
        self.sv = sv
        self.group_sv = group_sv
        self.all_text = all_text
        self.unnamed = unnamed


class DsList:
    """The values of a data source (its screen variable holds the selection)."""

    def __init__(self, source):
        self.source = source


class VarList:
    """The paged variable list. function: a data source of the listed
    function, or None for the one the full screen variable sv selects;
    group_sv: the INT screen variable of the display group (None: the whole
    function); texts for a variable without name, a list value without set
    text, a missing variable and a type the list cannot show; pages: step by
    pages; hide_high: no step buttons and list bitmap above write level 6.
    The row controls are OBJ_BUTTON rows relative to their row (or None):
    name, id, numeric (decrement, value, increment), text, list, bools (shown
    when true, shown when false), event, event_report and error."""

    def __init__(self, function=None, sv=None, group_sv=None, unnamed=None, unnamed_entry=None,
                 no_variable=None, type_unknown=None, pages=False, hide_high=False, name=None,
                 id=None, numeric=(None, None, None), text=None, list=None, bools=(None, None),
                 event=None, event_report=None, error=None):
        self.function = function
        self.sv = sv
        self.group_sv = group_sv
        self.texts = [unnamed, unnamed_entry, no_variable, type_unknown]
        self.pages = pages
        self.hide_high = hide_high
        self.name, self.id = name, id
        self.numeric = tuple(numeric)
        self.text, self.list = text, list
        self.bools = tuple(bools)
        self.event, self.event_report, self.error = event, event_report, error

    def rows(self):
        """The row controls in the record's order."""
        return ([self.name, self.id] + list(self.numeric) + [self.text, self.list]
                + list(self.bools) + [self.event, self.event_report, self.error])


class Ribbon:
    """Options of OBJ_RIBBON: sv, the VMT_DWORD screen variable whose value
    selects unit, group and function; group, the id of the display group of
    that function to show (None: all its variables); shown, the tiles visible
    at once (0: one tile over the whole width); align 0-3, the tiles' layout;
    high_unit and low_fractions, the value formatting; color, the skin
    colour of the strip; button_width, button_type, left, right: the end
    buttons' width, skin button type and bitmaps; icons, pairs (icon type
    0-7 of a variable, skin bitmap)."""

    def __init__(self, sv, group=None, shown=0, align=0, high_unit=False, low_fractions=False,
                 color=None, button_width=40, button_type=None, left=None, right=None, icons=()):
        self.sv = sv
        self.group = group
        self.shown = shown
        self.align = align
        self.high_unit = high_unit
        self.low_fractions = low_fractions
        self.color = color
        self.button_width = button_width
        self.button_type = button_type
        self.left = left
        self.right = right
        self.icons = [tuple(icon) for icon in icons]


class EventDisplay:
    """Options of OBJ_EVENTDISPLAY: source, a data source over a
    VMT_REPORT_ENTRY variable or a VMT_REPORT history (then sv, a VMT_INT
    screen variable, picks the entry); button, a ButtonInfo; by event level
    0-4 (0 = no event) the bitmaps, main-text colours and details colours;
    main_font and details_font (None: keep); lower_height of the details
    band (65535: the details font's height plus 4); today, the text key shown
    in place of today's date; templates, pairs (event category, text key of
    the details template). A template may hold #date #time #unitNameEx
    #unitName #unitAddrEx #unitAddr #funcName #fgName #code. An event that
    names a second unit carries it in its group and function bytes, so
    #funcName and #fgName of such an event read them as group and function:
    give those categories templates without them."""

    def __init__(self, source, sv=None, button=None, bitmaps=(None,) * 5, main_colors=(None,) * 5,
                 details_colors=(None,) * 5, main_font=None, details_font=None,
                 lower_height=65535, today=None, templates=()):
        self.source = source
        self.sv = sv
        self.button = button
        self.bitmaps = list(bitmaps)
        self.main_colors = list(main_colors)
        self.details_colors = list(details_colors)
        self.main_font = main_font
        self.details_font = details_font
        self.lower_height = lower_height
        self.today = today
        self.templates = [tuple(t) for t in templates]


class QorGraph:
    """Options of OBJ_QORGRAPH: time and value (data sources of equal length:
    element i of each is datapoint i), offset (a data source or None) added
    to every value (offset_mode 0) or the active one (1); scroll_sv and
    num_dp_sv: screen variables of the selected datapoint and the number of
    datapoints (-1 none); graph_type 1 ramps, 2 bars, 4 slopes; skin: the
    skin's graph set (DEF, DIS, DIAGR); var_flags 0x02 value axis and 0x08 time
    axis from the first variable's limits; margins (frame, top, bottom, left,
    right); range_factors (lower, upper) in percent; min_range in
    thousandths."""

    def __init__(self, time, value, offset=None, offset_mode=0, scroll_sv=-1, num_dp_sv=-1,
                 graph_type=2, skin="DIS", active_dp_mode=0, highlight_mode=0, var_flags=0,
                 draw_flags=0, scale_flags=0, margins=(0, 0, 0, 0, 0), range_factors=(0, 0),
                 min_range=1000):
        self.time, self.value, self.offset = time, value, offset
        self.offset_mode = offset_mode
        self.scroll_sv, self.num_dp_sv = scroll_sv, num_dp_sv
        self.graph_type = graph_type
        self.skin = skin
        self.active_dp_mode, self.highlight_mode = active_dp_mode, highlight_mode
        self.var_flags, self.draw_flags, self.scale_flags = var_flags, draw_flags, scale_flags
        self.margins = tuple(margins)
        self.range_factors = tuple(range_factors)
        self.min_range = min_range


class BitmapMap:
    """Options of OBJ_BMP: source, the data source whose value selects the
    bitmap; rows, (value, skin bitmap name) pairs in order, the first row of
    the value wins. Without a matching row, or while the variable may not be
    read, the row's own bitmap shows."""

    def __init__(self, source, rows):
        self.source = source
        self.rows = [tuple(row) for row in rows]


# Flags of ValueDisplay.
VMD_ADD_UNIT = 0x01  # append the unit
VMD_HIGH_UNIT = 0x02  # the unit in raised characters (lower-case letters, degree sign ...)
VMD_LOWER_TEXT = 0x04  # a lower line "unit address / function"
VMD_LOW_FRACT = 0x08  # fraction digits lowered


class ValueDisplay:
    """Options of OBJ_VMDISPLAY: a button showing the value of source.
    button: its ButtonInfo, whose text is a template: each "#value" becomes
    the value; a template without "#value" is a date/time pattern ("#D.#M.#y").
    title: id of a control that shows the variable's name (0 none); digits:
    at least this many digits; comma: decimals (-1 the variable's own);
    flags: VMD_* bits; conversion: -1 shows dates, times and list values as
    raw numbers. lower_font, lower_color: skin names of the lower line;
    lower_height its height in pixels (65535: the lower font's height + 4)."""

    def __init__(self, source, button=None, title=0, digits=0, comma=-1, flags=0, conversion=0,
                 lower_font=None, lower_color=None, lower_height=65535):
        self.source = source
        self.button = button
        self.title = title
        self.digits = digits
        self.comma = comma
        self.flags = flags
        self.conversion = conversion
        self.lower_font = lower_font
        self.lower_color = lower_color
        self.lower_height = lower_height


class Action:
    """An action entry: the CA_ code, its argument and the EventID (0 runs on
    release, above 0 on that notification code)."""

    def __init__(self, code, arg=None, event=0):
        self.code = code
        self.arg = arg
        self.event = event


class _ListEntry:
    EVENT = 0

    def __init__(self, entries):
        self.entries = entries  # a list object, shared where it is reused


class Nested(_ListEntry):
    """Runs another action list as a whole."""
    EVENT = -1


class OnSuccess(_ListEntry):
    """The list that runs after the parent list succeeded."""
    EVENT = -2


class OnFailure(_ListEntry):
    """The list that runs after the parent list failed."""
    EVENT = -3


class DapArray:
    """A data source over fixed data-access points (unit, group, function,
    variable); sv: the screen variable that selects one (None: the first)."""

    def __init__(self, daps, sv=None):
        self.daps = [tuple(dap) for dap in daps]
        self.sv = sv


class VmList:
    """A data source over a list of the list task: the current entry's
    function with one of var_ids (list_sv selects it when several)."""

    def __init__(self, list_id, var_ids, sv=None, list_sv=None, accessible=False):
        self.list_id = list_id
        self.var_ids = list(var_ids)
        self.sv = sv
        self.list_sv = list_sv
        self.accessible = accessible


class VmVal:
    """Argument of the value actions: the target data source, a value (a
    constant in the target's type; for CA_COPYVMVAL a data source, or a
    control id with flag 0x10; a DayCell) and the flag bits."""

    def __init__(self, target, value=None, flags=0):
        self.target = target
        self.value = value
        self.flags = flags


class VmProp:
    """Argument of the property actions: the target, the property ids of
    target and source (0: the value) and a value (the new property value or
    limit; for CA_COPYVMINFO the source data source)."""

    def __init__(self, target, prop, value=None, source_prop=0):
        self.target = target
        self.prop = prop
        self.value = value
        self.source_prop = source_prop


class Calc:
    """Argument of CA_CALCVMVAL: operation ("ADD", "SUB", "MUL", "DIV", "OR",
    "AND") of the target and either a source variable or a constant in the
    target's type."""

    def __init__(self, operation, target, source=None, constant=None):
        self.operation = operation
        self.target = target
        self.source = source
        self.constant = constant


class UserLevelPw:
    """Argument of CA_INPUTUSERLEVELPW: the dialog's title text and the DAP
    that receives the user level."""

    def __init__(self, title, target):
        self.title = title
        self.target = tuple(target)


class DayCell:
    """A writable day number that CA_GETACTDATE fills and a later CA_SETVMVAL
    of the same list reads (use one object for both)."""


class Cmp:
    """One comparison: a VMCMP_ operator, the value and an optional mask."""

    def __init__(self, op, value, mask=None):
        self.op = op
        self.value = value
        self.mask = mask


class Condition:
    def __init__(self, source, comparisons, combine="OR"):
        self.source = source
        self.comparisons = list(comparisons)
        self.combine = combine


class VmEvent:
    def __init__(self, conditions, combine="OR", actions=()):
        self.conditions = list(conditions)
        self.combine = combine
        self.actions = list(actions)


class SaverConfig:
    """Screen and popup ids the screen-saver modes select (255: none)."""

    def __init__(self, screens, popups):
        self.screens = list(screens)
        self.popups = list(popups)


class GlobalConfig:
    """Text keys of the date formatting and of the factory-reset question."""

    def __init__(self, saver, daytime, short_months, long_months, short_days, long_days,
                 reset_box, decimal_mark=0):
        self.saver = saver
        self.daytime = list(daytime)
        self.short_months = list(short_months)
        self.long_months = list(long_months)
        self.short_days = list(short_days)
        self.long_days = list(long_days)
        self.reset_box = list(reset_box)  # title, question, accept, decline
        self.decimal_mark = decimal_mark  # the language's decimal mark; 0: "."
        self.file = None


class Icon:
    """A bitmap rendered from an icon font's code point, size x size pixels,
    in color (a 0x00BBGGRR word; None: the accent colour)."""

    def __init__(self, id, name, codepoint, size, purpose, color=None):
        self.id = id
        self.name = name
        self.codepoint = codepoint
        self.size = size
        self.purpose = purpose
        self.color = color


class Image:
    """A bitmap from a PNG file under ui/images/."""

    def __init__(self, id, name, png, purpose=""):
        self.id = id
        self.name = name
        self.png = png
        self.purpose = purpose


class ButtonFace:
    """One flex state of a button type: frame (outer, inner, corner),
    upper and lower gradients, corner radius and the rounded corners."""

    def __init__(self, frame, upper, lower, radius=0, corners=0):
        self.frame = list(frame)
        self.upper = list(upper)
        self.lower = list(lower)
        self.radius = radius
        self.corners = corners


class GraphProps:
    """Colours and fonts of a trend graph."""

    def __init__(self, bk, graph, text, xscale, yscale, cursor, grid, font, xfont, yfont):
        self.bk = bk
        self.graph = list(graph)
        self.text = list(text)
        self.xscale = xscale
        self.yscale = yscale
        self.cursor = cursor
        self.grid = grid
        self.font, self.xfont, self.yfont = font, xfont, yfont


class ProgbarProps:
    def __init__(self, font, bk, scale, upper_s, lower_s, upper_e, lower_e, frame, text):
        self.font = font
        self.bk, self.scale = bk, scale
        self.upper_s, self.lower_s = list(upper_s), list(lower_s)
        self.upper_e, self.lower_e = list(upper_e), list(lower_e)
        self.frame, self.text = frame, text


class TachoProps:
    """Gauge colours in the record's order (label_font and unit_font are
    font names)."""

    def __init__(self, bk, scale, mark, tick, label_arc, label_text, label_font, unit_text,
                 unit_font, arc_start, arc_end, arc_pointer, anchor, anchor_frame,
                 needle_outer, needle_inner):
        self.bk = bk
        self.scale = list(scale)
        self.mark, self.tick = mark, tick
        self.label_arc, self.label_text, self.label_font = label_arc, label_text, label_font
        self.unit_text, self.unit_font = unit_text, unit_font
        self.arc_start, self.arc_end, self.arc_pointer = arc_start, arc_end, arc_pointer
        self.anchor, self.anchor_frame = anchor, anchor_frame
        self.needle_outer, self.needle_inner = needle_outer, needle_inner


class SliderProps:
    def __init__(self, frame, inner, shaft, tick, focus, tick_size, shaft_size):
        self.frame, self.inner, self.shaft = list(frame), list(inner), list(shaft)
        self.tick, self.focus = tick, focus
        self.tick_size, self.shaft_size = tick_size, shaft_size


class WidgetDefaults:
    """The kit-wide defaults a skin pushes when it becomes active. Colours
    are GUI_COLOR words, fonts font names of the skin, effect "NONE",
    "SIMPLE" or "3D"; every field in the record's order."""

    FIELDS = [
        "desktop", "window_bk", "font", "effect_colors", "effect",
        "text_color", "text_bk", "text_font",
        "edit_color", "edit_bk", "edit_font", "edit_border",
        "btn_flex", "btn_text", "btn_bk", "btn_font",
        "listb_bk", "listb_text", "listb_scroll_spacing", "listb_text_spacing", "listb_font",
        "scroll_thumb", "scroll_shaft", "scroll_arrow", "scroll_width",
        "combo_bk", "combo_header", "combo_footer", "combo_header_font", "combo_footer_font",
        "frame_bar", "frame_text", "frame_font", "frame_client", "frame_border",
        "graph", "progbar", "tacho", "slider",
    ]

    def __init__(self, **fields):
        missing = [name for name in self.FIELDS if name not in fields]
        unknown = [name for name in fields if name not in self.FIELDS]
        if missing or unknown:
            raise TypeError("WidgetDefaults: missing %s, unknown %s" % (missing, unknown))
        self.__dict__.update(fields)


class Skin:
    """One skin. colors: (name, active, pressed, disabled) by id from 0;
    fonts: (name, kit font or None) by id from 0; bitmaps: names by id from 0
    (the catalogue of bitmaps.py gives the images; None entries are empty
    ids, named RESERVED_<id>; a tuple of three names gives the active,
    pressed and disabled images of an id named by the first), or None for
    every id of the catalogue;
    buttons: (name, [4 ButtonFace] or None); graphs: GraphProps or None for GRAPH_VOID, GRAPH_DEF, GRAPH_DIS and
    GRAPH_DIAGR; widgets: WidgetDefaults or None; fixed_contrast: the kit-wide
    text defaults whose colours this build fixes, left out of the contrast
    check ("list box unselected", ...)."""

    def __init__(self, name, colors, fonts, buttons, graphs, bitmaps=None, widgets=None,
                 version=None, data_version=4, fixed_contrast=()):
        self.name = name
        self.colors = [tuple(c) for c in colors]
        self.fonts = list(fonts)
        self.bitmaps = None if bitmaps is None else list(bitmaps)
        self.buttons = list(buttons)
        self.graphs = list(graphs)
        self.widgets = widgets
        self.version = version  # None: the application's version tag
        self.data_version = data_version
        self.fixed_contrast = tuple(fixed_contrast)
        self.file = None


class ControlBitmap:
    """Argument of CA_SETCONTROLBMP: the control id and a skin bitmap name."""

    def __init__(self, id, bitmap):
        self.id = id
        self.bitmap = bitmap


class ControlColor:
    """Argument of CA_SETCONTROLCOLOR: the control id, a skin colour name and
    which colour of the control (0; trend graphs 0-8)."""

    def __init__(self, id, color, prop=0):
        self.id = id
        self.color = color
        self.prop = prop


class ControlText:
    """Argument of CA_SETCONTROLTXT: the control id and a text key, or a
    literal 8-bit text when text is None."""

    def __init__(self, id, text=None, literal=None):
        self.id = id
        self.text = text
        self.literal = literal


class ControlStatus:
    """Argument of CA_SETCONTROLPRESSED (a button) and CA_SETSELECTIONFRAME
    (a list): the control id and the status to set."""

    def __init__(self, id, status):
        self.id = id
        self.status = status


class WinMove:
    """Argument of CA_WINMOVE (x, y: the place in the parent) and
    CA_WINMOVEDELTA (x, y: the step; inc, dec: the arrows that move forward
    and backward; threshold_x, threshold_y: absolute end stops or None)."""

    def __init__(self, id, x=0, y=0, inc=0, dec=0, threshold_x=None, threshold_y=None):
        self.id = id
        self.x, self.y = x, y
        self.inc, self.dec = inc, dec
        self.threshold_x = threshold_x
        self.threshold_y = threshold_y


class TimerRef:
    """Argument of the timer actions: the id of an OBJ_TIMER row."""

    def __init__(self, id):
        self.id = id


class InputScreenVar:
    """Argument of CA_INCSCREENVAR and CA_DECSCREENVAR (sv, flags) and of
    CA_INPUTSCREENVAR: source holds the choices, mode 0-4 the dialog (1-4
    with the extra text, 2-4 with the check box whose variable is
    checkbox)."""

    def __init__(self, sv, source=None, flags=0, mode=0, title=0, text=0, checkbox=None):
        self.sv = sv
        self.source = source
        self.flags = flags
        self.mode = mode
        self.title = title
        self.text = text
        self.checkbox = checkbox


class SetSv:
    """Argument of CA_SETSV: type 1 points the full screen variable sv at a
    data source (data), 2 at entry data of VM list list_id, type 3 writes to
    the INT screen variable sv the position in that list of the function the
    full screen variable data selects."""

    def __init__(self, sv, type, data, list_id=0):
        self.sv = sv
        self.type = type
        self.data = data
        self.list_id = list_id


class GeoPos:
    """Argument of CA_INPUTGEOLOCATION: the latitude, longitude and time-zone
    data sources (each may be None) and the dialog's title."""

    def __init__(self, latitude=None, longitude=None, timezone=None, title=0, areas=()):
        self.latitude = latitude
        self.longitude = longitude
        self.timezone = timezone
        self.title = title
        self.areas = list(areas)


class GeoLocation:
    """A preset place of a GeoArea: its name text and its latitude, longitude
    and time zone in hundredths of degrees and hours."""

    def __init__(self, text, latitude, longitude, timezone):
        self.text = text
        self.latitude = latitude
        self.longitude = longitude
        self.timezone = timezone


class GeoArea:
    """An area the location dialog offers: its name text and its places (none:
    the values are entered by hand)."""

    def __init__(self, text, locations=()):
        self.text = text
        self.locations = list(locations)


class BarMap:
    """One bar of a Bar: its data source, the id of the button or text
    control that shows its text (0: the bar itself) and the skin colour names
    of its gradient (None: the skin's)."""

    def __init__(self, source, text_id=0, start_color=None, end_color=None):
        self.source = source
        self.text_id = text_id
        self.start_color = start_color
        self.end_color = end_color


class Bar:
    """Options of OBJ_PROGBAR: up to four BarMap rows as the bars of one
    progress bar in percent of their variables' limits; mode 1 shows the
    value text, 0 the percentage; align 1 makes it vertical; scale_width the
    scale band in pixels."""

    def __init__(self, bars, mode=0, align=0, scale_width=0):
        self.bars = list(bars)
        self.mode = mode
        self.align = align
        self.scale_width = scale_width


class Pointer:
    """One pointer of a Gauge: its data source, text control (0: none),
    needle ("NEEDLE_NONE" or "NEEDLE_DEFAULT"), the offsets and widths of its
    value arc and arc pointer in pixels and their skin colour names (None:
    the skin's)."""

    def __init__(self, source, text_id=0, needle="NEEDLE_NONE", arc_offset=0, arc_width=0,
                 arc_pointer_offset=0, arc_pointer_width=0, arc_start=None, arc_end=None,
                 arc_pointer=None):
        self.source = source
        self.text_id = text_id
        self.needle = needle
        self.arc_offset, self.arc_width = arc_offset, arc_width
        self.arc_pointer_offset, self.arc_pointer_width = arc_pointer_offset, arc_pointer_width
        self.arc_start, self.arc_end, self.arc_pointer = arc_start, arc_end, arc_pointer


class Gauge:
    """Options of OBJ_TACHO: up to four Pointer rows on one gauge from
    start_angle clockwise to end_angle (degrees, 0 right, counter-clockwise
    positive); show_numbers labels the marks, show_unit shows "%"; lengths
    in pixels."""

    def __init__(self, pointers, mode=0, show_numbers=False, show_unit=False, start_angle=200,
                 end_angle=340, scale_width=0, mark_length=0, tick_length=0, label_arc_width=0):
        self.pointers = list(pointers)
        self.mode = mode
        self.show_numbers = show_numbers
        self.show_unit = show_unit
        self.start_angle, self.end_angle = start_angle, end_angle
        self.scale_width = scale_width
        self.mark_length, self.tick_length = mark_length, tick_length
        self.label_arc_width = label_arc_width


class Slider:
    """Options of OBJ_SLIDER: the data source; thumb_size 0 derives the thumb
    from the row (its height, or width when vertical, minus tick_size);
    num_ticks 0 derives them from the limits; circle_thumb a round thumb."""

    def __init__(self, source, thumb_size=0, tick_size=0, num_ticks=0, circle_thumb=False):
        self.source = source
        self.thumb_size = thumb_size
        self.tick_size = tick_size
        self.num_ticks = num_ticks
        self.circle_thumb = circle_thumb


class StatusPart:
    """A part of a status display: x offset inside it, width (0: absent) and
    the kit's alignment flags."""

    def __init__(self, pos=0, length=0, align=0):
        self.pos, self.length, self.align = pos, length, align


class StatusDisplay:
    """Options of OBJ_STATUS: the last-alarm source (a VMT_REPORT_ENTRY),
    the button's ButtonInfo, five bitmap names by alarm level 0-4 and eight
    by user level 0-7, and the alarm, user-level and time-out parts."""

    def __init__(self, source, alarm_bitmaps, user_bitmaps, button=None, alarm=None,
                 user=None, timeout=None):
        self.source = source
        self.button = button
        self.alarm_bitmaps = list(alarm_bitmaps)
        self.user_bitmaps = list(user_bitmaps)
        self.alarm = alarm or StatusPart()
        self.user = user or StatusPart()
        self.timeout = timeout or StatusPart()


class Clock:
    """Options of OBJ_CLOCK: the text key of the date/time template and the
    button's ButtonInfo."""

    def __init__(self, template, button=None):
        self.template = template
        self.button = button


class Content:
    """One content of a container: its control rows and VM events."""

    def __init__(self, widgets=(), events=()):
        self.widgets = list(widgets)
        self.events = list(events)


class Container:
    """Options of OBJ_CONTAINER: the contents and the selector (unit, group,
    function, variable) whose value picks the content shown."""

    def __init__(self, contents, selector):
        self.contents = list(contents)
        self.selector = tuple(selector)


def widget_tree(widgets):
    """The rows and, depth first, the rows of their containers' contents."""
    for widget in widgets:
        yield widget
        if isinstance(widget.options, Container):
            for content in widget.options.contents:
                yield from widget_tree(content.widgets)
class Dialog:
    """A system dialog's look: rect is (x, y, width, height) inside the
    active screen; variants holds each layout variant's control rows (ids
    above the dialog's id base); data the dialog's configuration rows (the
    text dialog: TxtDlgConfig); added names the variants (and their data
    rows) this build adds, which the report flags."""

    def __init__(self, rect, variants, data=(), added=()):
        self.rect = tuple(rect)
        self.variants = [list(rows) for rows in variants]
        self.data = list(data)
        self.added = tuple(added)
        self.file = None

    @property
    def widgets(self):
        """The control rows of every variant (what a row may name)."""
        return [row for rows in self.variants for row in rows]


class TxtLayout:
    """One keyboard layout: the face (bitmap name, text key) of the
    layout-switch key while this layout is next, one character per key in
    ISO 8859-1, and flags (1: back to the previous layout after one
    character)."""

    def __init__(self, keys, bitmap=None, text=None, flags=0):
        self.keys = keys
        self.bitmap = bitmap
        self.text = text
        self.flags = flags


class TxtLayoutGroup:
    """A group of layouts and the face of the group-switch key while this
    group is next."""

    def __init__(self, layouts, bitmap=None, text=None):
        self.layouts = list(layouts)
        self.bitmap = bitmap
        self.text = text


class TxtDlgConfig:
    """The keyboard of one language index."""

    def __init__(self, language, groups):
        self.language = language
        self.groups = list(groups)


class TimeDlgConfig:
    """The time dialog's row: text keys (None: none) of the direct-entry
    titles of minutes, hours, day, month and year."""

    def __init__(self, minute=None, hour=None, day=None, month=None, year=None):
        self.titles = [minute, hour, day, month, year]


class GeoDlgConfig:
    """The location dialog's row: text keys (None: none) of the direct-entry
    titles of latitude, longitude and time zone."""

    def __init__(self, latitude=None, longitude=None, timezone=None):
        self.titles = [latitude, longitude, timezone]


class HelpDlgConfig:
    """The help dialog's row: title templates ("#name" becomes the object's
    name) of screen, popup and variable help, and the labels of a
    variable's help text (text keys; None: none)."""

    def __init__(self, screen=None, popup=None, variable=None, range=None, step=None,
                 default=None, choices=None):
        self.texts = [screen, popup, variable, range, step, default, choices]


class EventOverviewDlgConfig:
    """The event overview's row: text keys of the filter names, all entries
    first, then levels 1-4 (None: none)."""

    def __init__(self, filters=(None,) * 5):
        self.texts = list(filters)


class EventDlgConfig:
    """One row of the event dialog per event category: the id of the
    variable of the event's unit, group and function that acknowledge
    writes (65535: none) and the value written, an integer stored as an
    8-byte little-endian cell (None: no acknowledge)."""

    def __init__(self, var=65535, value=None):
        self.var = var
        self.value = value
