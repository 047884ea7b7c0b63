# The skins: 0 the light one this build fixes, 1 a dark one with the same
# names, ids and images (every id of the bitmap catalogue). Colours are GUI_COLOR words 0x00BBGGRR (alpha 0xFF:
# transparent); each colour id has an active, a pressed and a disabled value.
from uisource import (ButtonFace, GraphProps, ProgbarProps, Skin, SliderProps, TachoProps,
                      WidgetDefaults)

TRANSPARENT = 0xFF000000
FONTS = [("VOID", None), ("LATO_24", "GUI_FontLato_REGULAR_24px"),
         ("LATO_14", "GUI_FontLato_REGULAR_14px"), ("LATO_18", "GUI_FontLato_REGULAR_18px")]
COLOR_NAMES = ["VOID", "BACKGROUND", "TEXT", "ACCENT", "INACTIVE", "OK", "ALARM", "TRANSPARENT",
               "HIGHLIGHT"]
BUTTON_NAMES = ["NAV", "ACTION", "MENU", "KEY", "ALARM"]


def same(color):
    return (color, color, color)


def colors(values):
    return [(name,) + value for name, value in zip(COLOR_NAMES, values)]


def button_types(faces_of):
    """Button types by name; each has four faces: disabled, enabled, focussed
    and pressed (the order of the widget defaults' flex sets)."""
    return [("VOID", None)] + [(name, faces_of(name)) for name in BUTTON_NAMES]


class Palette:
    """The colours a skin's authored values are drawn from."""

    def __init__(self, background, text, accent, accent_dark, inactive, ok, alarm, surface,
                 line, action=None, graph_fill=None):
        self.background = background
        self.text = text
        self.accent = accent
        self.accent_dark = accent_dark
        self.inactive = inactive
        self.ok = ok
        self.alarm = alarm
        self.surface = surface  # raised faces
        self.line = line  # frames and grid lines
        # The face of action buttons, dark enough for the text colour on it.
        self.action = accent if action is None else action
        # The fill of a day programme's points, light enough for the values
        # written on it in FILL_TEXT.
        self.graph_fill = inactive if graph_fill is None else graph_fill


def faces(p, name):
    fill = {"NAV": p.surface, "ACTION": p.action, "MENU": p.surface, "KEY": p.surface,
            "ALARM": p.alarm}[name]
    radius = 0 if name == "MENU" else 4
    corners = 0 if name == "MENU" else 0x0F
    disabled = ButtonFace(same(p.inactive), (p.surface, p.surface), (p.surface, p.surface),
                          radius, corners)
    enabled = ButtonFace((p.line, fill, p.background), (fill, fill), (fill, fill), radius,
                         corners)
    focussed = ButtonFace((p.accent, fill, p.background), (fill, fill), (fill, fill), radius,
                          corners)
    pressed = ButtonFace((p.accent_dark, p.accent_dark, p.background),
                         (p.accent_dark, p.accent_dark), (p.accent_dark, p.accent_dark), radius,
                         corners)
    return [disabled, enabled, focussed, pressed]


# The values a day programme writes on its fills, and on the colours the
# screens give those fills at run time (accent, alarm, highlight): near black
# reads on all of them in both skins.
FILL_TEXT = 0x00101010


def graph(p, fill, highlight, value_text, highlight_text=None):
    highlight_text = p.text if highlight_text is None else highlight_text
    return GraphProps(bk=p.background, graph=(fill, highlight), text=(value_text, highlight_text),
                      xscale=p.text, yscale=p.text, cursor=p.alarm, grid=p.line,
                      font="LATO_14", xfont="LATO_14", yfont="LATO_14")


def graphs(p):
    # Graph types 0 and 1 are empty; 2 draws day programmes (ramps and
    # slopes), 3 on/off diagrams. The second colour marks the selected or
    # running datapoint.
    return [None, None, graph(p, p.graph_fill, p.accent, FILL_TEXT, FILL_TEXT),
            graph(p, p.accent, p.accent_dark, p.background)]


def progbar(p):
    return ProgbarProps(font="LATO_14", bk=p.background, scale=p.inactive,
                        upper_s=(p.accent, p.accent), lower_s=(p.accent_dark, p.accent_dark),
                        upper_e=(p.surface, p.surface), lower_e=(p.line, p.line),
                        frame=p.inactive, text=p.text)


def tacho(p):
    return TachoProps(bk=p.background, scale=(p.inactive, p.inactive), mark=p.text,
                      tick=p.inactive, label_arc=p.line, label_text=p.text, label_font="LATO_14",
                      unit_text=p.text, unit_font="LATO_18", arc_start=p.ok, arc_end=p.alarm,
                      arc_pointer=p.accent, anchor=p.accent_dark, anchor_frame=p.line,
                      needle_outer=p.accent_dark, needle_inner=p.accent)


def sliders(p):
    # Index 0 pressed, 1 unpressed.
    pressed = SliderProps(frame=(p.accent_dark, p.accent_dark), inner=(p.accent, p.accent),
                          shaft=(p.line, p.surface, p.line), tick=p.inactive, focus=p.accent,
                          tick_size=8, shaft_size=6)
    unpressed = SliderProps(frame=(p.line, p.line), inner=(p.surface, p.surface),
                            shaft=(p.line, p.surface, p.line), tick=p.inactive, focus=p.accent,
                            tick_size=8, shaft_size=6)
    return [pressed, unpressed]


# The light skin: colours, fonts and widget defaults as this build fixes
# them; the rest drawn from its palette.
LIGHT = Palette(background=0x00FFFFFF, text=0x003E3E3E, accent=0x00CF8C63,
                accent_dark=0x00A86A3F, inactive=0x00AFAFAF, ok=0x0046833A, alarm=0x007272D9,
                surface=0x00F2F2F2, line=0x00D1D1D1)
ZERO_FACE = ButtonFace((0, 0, 0), (0, 0), (0, 0), 0, 0)

SKIN0_DEFAULTS = WidgetDefaults(
    desktop=0x00FFFFFF, window_bk=0x00FFFFFF, font="LATO_14",
    effect_colors=[LIGHT.inactive, LIGHT.background, LIGHT.text, LIGHT.line, LIGHT.accent],
    effect="NONE",
    text_color=0x003E3E3E, text_bk=0x00FFFFFF, text_font="LATO_14",
    edit_color=0x003E3E3E, edit_bk=0x00FFFFFF, edit_font="LATO_14", edit_border=0,
    btn_flex=[ZERO_FACE] * 4, btn_text=[TRANSPARENT] * 3, btn_bk=[TRANSPARENT] * 3,
    btn_font="LATO_14",
    listb_bk=[0x00FFFFFF, 0x00D1D1D1, 0x00D1D1D1, 0x00FFFFFF],
    listb_text=[0x00AFAFAF, 0x00000000, 0x00000000, 0x00FFFFFF],
    listb_scroll_spacing=5, listb_text_spacing=40, listb_font="LATO_14",
    scroll_thumb=0x00FFFFFF, scroll_shaft=0x00FFFFFF, scroll_arrow=0x00FFFFFF, scroll_width=15,
    combo_bk=TRANSPARENT, combo_header=0x00C2C2C2, combo_footer=0x00FFFFFF,
    combo_header_font="LATO_14", combo_footer_font="LATO_14",
    # Frame windows: (unfocussed, focussed).
    frame_bar=[0x00413A2B, 0x00413A2B], frame_text=[0x00FFFFFF, 0x00FFFFFF],
    frame_font="LATO_14", frame_client=0x00FFFFFF, frame_border=0,
    graph=graph(LIGHT, LIGHT.accent, LIGHT.accent_dark, LIGHT.text),
    # The kit's own defaults of bars, gauges and sliders, in this skin's
    # background, fonts and colours where they differ.
    progbar=ProgbarProps(font="LATO_14", bk=0x00FFFFFF, scale=0xA0A0A0,
                         upper_s=(0xCDFFCD, 0xACEE9C), lower_s=(0x29D400, 0x33E21C),
                         upper_e=(0xFCFCFC, 0xDADADA), lower_e=(0xCBCBCB, 0xD5D5D5),
                         frame=0xA0A0A0, text=0xFFFFFF),
    tacho=TachoProps(bk=0x00FFFFFF, scale=(0x404040, 0x808080), mark=0x808080, tick=0x808080,
                     label_arc=0x808080, label_text=0x003E3E3E, label_font="LATO_14",
                     unit_text=0x003E3E3E, unit_font="LATO_14", arc_start=0x00CF8C63,
                     arc_end=0x00D1D1D1, arc_pointer=0x003E3E3E, anchor=0x003E3E3E,
                     anchor_frame=0x00AFAFAF, needle_outer=0x003E3E3E, needle_inner=0x007272D9),
    slider=[SliderProps(frame=(0x8B622C, 0xBAB09E), inner=(0xFCF4E5, 0xDBB368),
                        shaft=(0x959595, 0xF3F3F3, 0xC0C0C0), tick=0x404040, focus=0x000000,
                        tick_size=3, shaft_size=3),
            SliderProps(frame=(0x707070, 0xFCFCFC), inner=(0xF2F2F2, 0xBCBCBC),
                        shaft=(0x959595, 0xF3F3F3, 0xC0C0C0), tick=0x404040, focus=0x000000,
                        tick_size=3, shaft_size=3)],
)

SKIN0 = Skin(
    name="Light",
    colors=colors([same(0x00FFFFFF), same(0x00FFFFFF), same(0x00000000), same(0x00CF8C63),
                   same(0x00AFAFAF), same(0x0046833A), same(0x007272D9), same(TRANSPARENT),
                   (0x006AB2E9, 0x006AB2E9, 0x0005E2FC)]),
    fonts=FONTS,
    buttons=button_types(lambda name: faces(LIGHT, name)),
    graphs=graphs(LIGHT),
    widgets=SKIN0_DEFAULTS,
    # This build fixes the list box's grey unselected items on white.
    fixed_contrast=["list box unselected"],
)

# The dark skin: dark backgrounds, light texts.
DARK = Palette(background=0x00302A26, text=0x00F0F0F0, accent=0x00E0A070,
               accent_dark=0x00B07840, inactive=0x00707070, ok=0x0060B050, alarm=0x006060F0,
               surface=0x00403A36, line=0x00585450, action=0x00986028, graph_fill=0x00909090)
DARK_FACE = ButtonFace((DARK.line, DARK.surface, DARK.background), (DARK.surface, DARK.surface),
                       (DARK.surface, DARK.surface), 0, 0)

SKIN1 = Skin(
    name="Dark",
    colors=colors([same(DARK.text), same(DARK.background), same(DARK.text), same(DARK.accent),
                   same(DARK.inactive), same(DARK.ok), same(DARK.alarm), same(TRANSPARENT),
                   (0x006AB2E9, 0x006AB2E9, 0x0005E2FC)]),
    fonts=FONTS,
    buttons=button_types(lambda name: faces(DARK, name)),
    graphs=graphs(DARK),
    widgets=WidgetDefaults(
        desktop=DARK.background, window_bk=DARK.background, font="LATO_14",
        effect_colors=[DARK.inactive, DARK.background, DARK.text, DARK.line, DARK.accent],
        effect="NONE",
        text_color=DARK.text, text_bk=DARK.background, text_font="LATO_14",
        edit_color=DARK.text, edit_bk=DARK.surface, edit_font="LATO_14", edit_border=0,
        btn_flex=[DARK_FACE] * 4, btn_text=[TRANSPARENT] * 3, btn_bk=[TRANSPARENT] * 3,
        btn_font="LATO_14",
        listb_bk=[DARK.background, DARK.surface, DARK.surface, DARK.background],
        # Unselected items in a grey light enough to read on the background.
        listb_text=[0x00B0B0B0, DARK.text, DARK.text, DARK.line],
        listb_scroll_spacing=5, listb_text_spacing=40, listb_font="LATO_14",
        scroll_thumb=DARK.line, scroll_shaft=DARK.surface, scroll_arrow=DARK.text,
        scroll_width=15,
        # The ribbons' strips are in the text colour (light here).
        combo_bk=TRANSPARENT, combo_header=DARK.surface, combo_footer=DARK.background,
        combo_header_font="LATO_14", combo_footer_font="LATO_14",
        frame_bar=[DARK.surface, DARK.surface], frame_text=[DARK.text, DARK.text],
        frame_font="LATO_14", frame_client=DARK.background, frame_border=0,
        graph=graph(DARK, DARK.accent, DARK.accent_dark, DARK.text), progbar=progbar(DARK), tacho=tacho(DARK),
        slider=sliders(DARK),
    ),
)

SKINS = [SKIN0, SKIN1]
