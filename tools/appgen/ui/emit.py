"""Writes the UI definition (UIres/qorUIDef.{h,cpp}), the skins
(UIres/skins/ui_skins.{h,cpp}) and the skin ids (UIres/skins/skinIds.h).

Records are const; only writable cells that an emitter declares are not.
A source directory without ui/ gets the empty definition: no screens,
popups or skins (qorUISkins then holds one null entry).
"""

import uisource
from ui import actions, dialogs, kinds, images, records
from ui.validate import COMBINE, GRAPH_NAMES, bitmap_name, skin_names

import cgen

DATA_VERSION = 4
MODAL = 0x01
TRANSPARENT = 0x02
EFFECTS = {"NONE": "WIDGET_Effect_None", "SIMPLE": "WIDGET_Effect_Simple",
           "3D": "WIDGET_Effect_3D"}
DEF_HEADER = "UIres/qorUIDef.h"
SKINS_HEADER = "UIres/skins/ui_skins.h"
IDS_HEADER = "UIres/skins/skinIds.h"


class Unit:
    """One generated source: definitions in order, names numbered by prefix;
    text_ids maps the text keys to their ids for the emitters."""

    def __init__(self, text_ids=None):
        self.lines = []
        self.counts = {}
        self.text_ids = text_ids or {}

    def name(self, prefix):
        number = self.counts.get(prefix, 0)
        self.counts[prefix] = number + 1
        return "%s%d" % (prefix, number)

    def array(self, ctype, prefix, items):
        """A const array of the initialisers items (an item may be a pair of
        initialiser and comment); returns its name."""
        name = self.name(prefix)
        self.lines.append("const %s %s[] = {" % (ctype, name))
        for item in items:
            text, comment = item if isinstance(item, tuple) else (item, None)
            self.lines.append("    %s,%s" % (text, "" if comment is None else " // " + comment))
        self.lines.append("};")
        return name

    def value(self, ctype, prefix, init, suffix=""):
        """A const object; returns its name."""
        name = self.name(prefix)
        self.lines.append("const %s %s%s = %s;" % (ctype, name, suffix, init))
        return name

    def cell(self, ctype, prefix, init):
        """A writable cell (non-const) that const records may point to."""
        name = self.name(prefix)
        self.lines.append("%s %s = %s;" % (ctype, name, init))
        return name

    @staticmethod
    def int_arg(value):
        return "reinterpret_cast<const void*>(uintptr_t{%d})" % value


def fields(pairs):
    return "{" + ", ".join(".%s = %s" % pair for pair in pairs) + "}"


def row_init(widget, data, num_actions, click_actions):
    """The initialiser of a widget's sQorWidget row."""
    return fields([
        ("type", widget.kind), ("xPos", widget.x), ("yPos", widget.y),
        ("xSize", widget.w), ("ySize", widget.h), ("numActions", num_actions),
        ("clickActions", click_actions),
        ("FontID", "FNT_" + (widget.font or "VOID")),
        ("FontColorID", "FNTC_" + (widget.color or "VOID")),
        ("bitmap", "BM_" + (widget.bitmap or "VOID")), ("ID", widget.id),
        ("wFlags", widget.wflags), ("cFlags", widget.cflags), ("data", data)])


class DefinitionWriter:
    def __init__(self, app):
        self.app = app
        self.ui = app.ui
        self.text_ids = {text.key: text.id for text in app.texts}
        self.unit = Unit(self.text_ids)
        self.unit.writer = self  # containers emit their contents' rows and events

    def text(self, ref):
        return ref if isinstance(ref, int) else self.text_ids[ref]

    # -- action lists --------------------------------------------------------

    def action_list(self, entries, emitted=None):
        """Emits the list and the lists it reaches; returns its name or nullptr."""
        if not entries:
            return "nullptr"
        emitted = {} if emitted is None else emitted
        if id(entries) in emitted:
            return emitted[id(entries)]
        items = []
        for entry in entries:
            if isinstance(entry, uisource._ListEntry):
                nested = self.action_list(entry.entries, emitted)
                items.append("{%d, reinterpret_cast<uintptr_t>(%s), %s}" % (
                    entry.EVENT, nested, self.unit.int_arg(len(entry.entries))))
            else:
                arg = actions.lookup(entry.code).emit(entry.arg, self.unit)
                items.append("{%d, %s, %s}" % (entry.event, entry.code, arg))
        name = self.unit.array("sClickInfo", "actions", items)
        emitted[id(entries)] = name
        return name

    # -- data sources and VM events --------------------------------------

    def source(self, source):
        return records.source(self.unit, source)

    def comparison(self, cmp, vtype):
        value = self.typed_value(cmp.value, vtype)
        mask = "nullptr" if cmp.mask is None else self.typed_value(cmp.mask, vtype)
        return "{%s, %s, %s}" % (cmp.op, mask, value)

    def typed_value(self, value, vtype):
        return records.typed_value(self.unit, value, vtype, "cmpValue")

    def events(self, events):
        items = []
        for event in events:
            infos = []
            for condition in event.conditions:
                source = self.source(condition.source)
                vtype = condition.vtype
                cmps = self.unit.array("sCmpData", "cmps", [
                    self.comparison(cmp, vtype) for cmp in condition.comparisons])
                infos.append("{%d, &%s, %s, %d}" % (len(condition.comparisons), source, cmps,
                                                     COMBINE[condition.combine]))
            info = self.unit.array("sVmEventInfo", "eventInfos", infos)
            items.append("{%d, %s, %d, %s, %d}" % (
                len(event.actions), self.action_list(event.actions), len(infos), info,
                COMBINE[event.combine]))
        return self.unit.array("sVmEvent", "events", items) if items else "nullptr"

    # -- widgets, screens, popups ------------------------------------------

    def widgets(self, widgets):
        rows = []
        for widget in widgets:
            entry = kinds.REGISTRY.get(widget.kind)
            data = "nullptr" if widget.options is None else entry.emit(widget.options, self.unit)
            carried = None if widget.options is None else entry.row_actions(widget.options,
                                                                             self.unit)
            num_actions = 0 if carried else len(widget.actions)
            rows.append(row_init(widget, data, num_actions,
                                 carried or self.action_list(widget.actions)))
        return self.unit.array("sQorWidget", "widgets", rows) if rows else "nullptr"

    def screen(self, screen):
        widgets = self.widgets(screen.widgets)
        events = self.events(screen.events)
        lists = "nullptr"
        if screen.lists is not None:
            ids = self.unit.array("uint8_t", "listIds", [str(i) for i in screen.lists])
            lists = "&" + self.unit.value("sUsedLists", "usedLists",
                                          "{%d, %s}" % (len(screen.lists), ids))
        return fields([
            ("accessLvl", screen.access), ("screenID", screen.id),
            ("titleStringId", self.text(screen.title)),
            ("descriptionStringId", self.text(screen.description)),
            ("numOfWidgets", len(screen.widgets)), ("numOfVMEvents", len(screen.events)),
            ("widgets", widgets), ("events", events), ("lists", lists)])

    def popup(self, popup):
        widgets = self.widgets(popup.widgets)
        events = self.events(popup.events)
        flags = (MODAL if popup.modal else 0) | (TRANSPARENT if popup.transparent else 0)
        return fields([
            ("popupID", popup.id), ("flags", flags), ("titleStringId", self.text(popup.title)),
            ("descriptionStringId", self.text(popup.description)),
            ("winRect", "{%d, %d, %d, %d}" % popup.rect), ("widgets", widgets),
            ("numWidgets", len(popup.widgets)), ("events", events),
            ("numEvents", len(popup.events))])

    def config(self):
        config = self.ui.config
        if config is None:
            return "{}"
        ids = lambda refs: "{%s}" % ", ".join(str(self.text(r)) for r in refs)  # noqa: E731
        saver = "{{%s}, {%s}}" % (", ".join(map(str, config.saver.screens)),
                                  ", ".join(map(str, config.saver.popups)))
        return fields([
            ("screensaverCfg", saver), ("daytimeStrIds", ids(config.daytime)),
            ("shortMonthNameStrIds", ids(config.short_months)),
            ("longMonthNameStrIds", ids(config.long_months)),
            ("shortDayNameStrIds", ids(config.short_days)),
            ("longDayNameStrIds", ids(config.long_days)),
            ("resetBoxTitleStrId", self.text(config.reset_box[0])),
            ("resetBoxTextStrId", self.text(config.reset_box[1])),
            ("resetBoxAcceptStrId", self.text(config.reset_box[2])),
            ("resetBoxDeclineStrId", self.text(config.reset_box[3])),
            ("decimalMarkStrId", self.text(config.decimal_mark))])

    def source_text(self):
        ui = self.ui
        screens = self.unit.array("sQorScreen", "screens", [self.screen(s) for s in ui.screens]) \
            if ui.screens else "nullptr"
        popups = self.unit.array("sQorPopup", "popups", [self.popup(p) for p in ui.popups]) \
            if ui.popups else "nullptr"
        uidef = fields([
            ("appDVersion", ui.app.data_version), ("numOfScreens", len(ui.screens)),
            ("numOfPopups", len(ui.popups)), ("appDefaultScreen", ui.app.default_screen),
            ("appDefaultSkin", ui.app.default_skin), ("appDefaultLang", ui.app.default_lang),
            ("initUIDef", "nullptr"), ("screens", screens), ("popups", popups),
            ("dialogs", "{%s}" % ", ".join(dialogs.emit_all(self))),
            ("config", self.config()), ("appVersion", cgen.c_string(
                self.app.version.encode("latin-1")))])
        return definition_source(self.unit.lines, uidef)


def definition_source(lines, uidef):
    includes = [DEF_HEADER, IDS_HEADER, "vmActions.h", "windowActions.h", "brennickActions.h",
                "timerAction.h", "screenVarActions.h", "systemscreens.h", "timeDLG.h",
                "geoDLG.h", "helpDLG.h", "eventOverviewDLG.h", "eventDLG.h"] + list(kinds.headers())
    out = [cgen.HEADER] + ['#include "%s"' % header for header in includes] + [
        "", "namespace {", ""] + lines + ["", "} // namespace", "",
                                          "extern const sQorApp uidef = %s;" % uidef]
    return "\n".join(out) + "\n"


def empty_definition(app):
    uidef = fields([
        ("appDVersion", DATA_VERSION), ("numOfScreens", 0), ("numOfPopups", 0),
        ("appDefaultScreen", 0), ("appDefaultSkin", 0), ("appDefaultLang", 0),
        ("initUIDef", "nullptr"), ("screens", "nullptr"), ("popups", "nullptr"),
        ("dialogs", "{}"), ("config", "{}"),
        ("appVersion", cgen.c_string(app.version.encode("latin-1")))])
    return definition_source([], uidef)


def definition_header():
    return "\n".join([cgen.HEADER, "#pragma once", '#include "uiDefTypes.h"', "",
                      "extern const sQorApp uidef;"]) + "\n"


# -- skins ---------------------------------------------------------------


def ids_header(skins):
    """The skin ids of the first skin (every skin uses the same ones)."""
    out = [cgen.HEADER, "#pragma once", "#include <cstdint>", ""]
    names = skin_names(skins[0]) if skins else {"font": {"VOID": 0}, "colour": {"VOID": 0},
                                                "bitmap": {"VOID": 0}, "button": {"VOID": 0}}
    for enum, ctype, prefix, kind, end in (
            ("FontId", "uint8_t", "FNT_", "font", 255),
            ("FontColorId", "uint8_t", "FNTC_", "colour", 255),
            ("BitmapID", "uint16_t", "BM_", "bitmap", 65535),
            ("ButtonTypeId", "uint8_t", "BTN_", "button", None)):
        members = ["    %s%s = %d," % (prefix, name, number)
                   for name, number in sorted(names[kind].items(), key=lambda i: i[1])]
        if "VOID" not in names[kind]:
            members.insert(0, "    %sVOID = 0," % prefix)
        if end is not None:
            members.append("    %sEND = %d," % (prefix, end))
        out += ["enum %s : %s {" % (enum, ctype)] + members + ["};", ""]
    out += ["enum GraphTypeId : uint8_t {"] + [
        "    GRAPH_%s = %d," % (name, n) for n, name in enumerate(GRAPH_NAMES)] + ["};"]
    return "\n".join(out) + "\n"


def skins_header(skins):
    out = [cgen.HEADER, "#pragma once", '#include "uiDefTypes.h"', "",
           "extern const sSkinData* const qorUISkins[];", "extern const uint8_t numQorUISkins;"]
    for index in range(len(skins)):
        out += ["extern const sSkinData uiSkin%d;" % index,
                "extern const widgetSkinData uiSkin%dSkinData;" % index]
    return "\n".join(out) + "\n"


def color(value):
    return "0x%08X" % value


def colors(values):
    return "{%s}" % ", ".join(color(v) for v in values)


class SkinWriter:
    def __init__(self, skin, index, unit, version):
        self.skin = skin
        self.index = index
        self.unit = unit
        self.version = version
        self.fonts = dict(skin.fonts)

    def font(self, name):
        symbol = self.fonts.get(name)
        return "nullptr" if symbol is None else "&" + symbol

    def button_face(self, face):
        corners = ", ".join(str(face.corners >> bit & 1) for bit in range(4))
        return "{%s, %s, %s, %d, %s}" % (colors(face.frame), colors(face.upper),
                                         colors(face.lower), face.radius, corners)

    def graph(self, props):
        return "{%s, %s, %s, %s, %s, %s, %s, %s, %s, %s}" % (
            color(props.bk), colors(props.graph), colors(props.text), color(props.xscale),
            color(props.yscale), color(props.cursor), color(props.grid), self.font(props.font),
            self.font(props.xfont), self.font(props.yfont))

    def progbar(self, p):
        return "{%s, %s, %s, %s, %s, %s, %s, %s, %s}" % (
            self.font(p.font), color(p.bk), color(p.scale), colors(p.upper_s), colors(p.lower_s),
            colors(p.upper_e), colors(p.lower_e), color(p.frame), color(p.text))

    def tacho(self, t):
        return "{%s}" % ", ".join([
            color(t.bk), colors(t.scale), color(t.mark), color(t.tick), color(t.label_arc),
            color(t.label_text), self.font(t.label_font), color(t.unit_text),
            self.font(t.unit_font), color(t.arc_start), color(t.arc_end), color(t.arc_pointer),
            color(t.anchor), color(t.anchor_frame), color(t.needle_outer),
            color(t.needle_inner)])

    def slider(self, s):
        return "{%s, %s, %s, %s, %s, %d, %d}" % (
            colors(s.frame), colors(s.inner), colors(s.shaft), color(s.tick), color(s.focus),
            s.tick_size, s.shaft_size)

    def widget_data(self):
        d = self.skin.widgets
        return fields([
            ("defDesktopColor", color(d.desktop)), ("defWindowBkColor", color(d.window_bk)),
            ("defFont", self.font(d.font)), ("defEffectColor", colors(d.effect_colors)),
            ("defEffect", "&" + EFFECTS[d.effect]),
            ("text_defTextColor", color(d.text_color)), ("text_defBkColor", color(d.text_bk)),
            ("text_defFont", self.font(d.text_font)),
            ("edit_defTextColor", color(d.edit_color)), ("edit_defBkColor", color(d.edit_bk)),
            ("edit_defFont", self.font(d.edit_font)), ("edit_defBorder", d.edit_border),
            ("btn_defFlexProps", "{%s}" % ", ".join(self.button_face(f) for f in d.btn_flex)),
            ("btn_defTextColor", colors(d.btn_text)), ("btn_defBkColor", colors(d.btn_bk)),
            ("btn_defFont", self.font(d.btn_font)), ("btn_defSkin", "BUTTON_DrawSkinFlex"),
            ("listb_defBkColor_unsel", color(d.listb_bk[0])),
            ("listb_defBkColor_sel", color(d.listb_bk[1])),
            ("listb_defBkColor_selfoc", color(d.listb_bk[2])),
            ("listb_defBkColor_dis", color(d.listb_bk[3])),
            ("listb_defTextColor_unsel", color(d.listb_text[0])),
            ("listb_defTextColor_sel", color(d.listb_text[1])),
            ("listb_defTextColor_selfoc", color(d.listb_text[2])),
            ("listb_defTextColor_dis", color(d.listb_text[3])),
            ("listb_defScrollSpacing", d.listb_scroll_spacing),
            ("listb_defTextSpacing", d.listb_text_spacing),
            ("listb_defFont", self.font(d.listb_font)),
            ("scroll_defThumbColor", color(d.scroll_thumb)),
            ("scroll_defShaftColor", color(d.scroll_shaft)),
            ("scroll_defArrowColor", color(d.scroll_arrow)), ("scroll_defWidth", d.scroll_width),
            ("combo_defBkColor", color(d.combo_bk)),
            ("combo_defHeaderTextColor", color(d.combo_header)),
            ("combo_defFooterTextColor", color(d.combo_footer)),
            ("combo_defHeaderFont", self.font(d.combo_header_font)),
            ("combo_defFooterFont", self.font(d.combo_footer_font)),
            ("framewin_defTitleBarColor_foc", color(d.frame_bar[1])),
            ("framewin_defTitleBarColor_unfoc", color(d.frame_bar[0])),
            ("framewin_defTitleTextColor_foc", color(d.frame_text[1])),
            ("framewin_defTitleTextColor_unfoc", color(d.frame_text[0])),
            ("framewin_defTitleFont", self.font(d.frame_font)),
            ("framewin_defClientColor", color(d.frame_client)),
            ("framewin_defBorderSize", d.frame_border),
            ("mGraph_defProps", self.graph(d.graph)),
            ("progbar_defFlexProps", "{%s}" % self.progbar(d.progbar)),
            ("progbar_defTachoProps", "{%s}" % self.tacho(d.tacho)),
            ("progbar_defSkin", "PROGBAR_DrawSkinFlex"),
            ("slider_defFlexProps", "{%s}" % ", ".join(self.slider(s) for s in d.slider))])

    def write(self):
        skin, unit, n = self.skin, self.unit, self.index
        color_rows = [", ".join(color(c) for c in entry[1:]) for entry in skin.colors]
        colors_name = unit.array("GUI_COLOR", "skin%dColors" % n, color_rows)
        fonts_name = unit.array("GUI_FONT* const", "skin%dFonts" % n,
                                ["nullptr" if f is None else "&" + f for _, f in skin.fonts])
        bitmap_rows = []
        for index, entry in enumerate(skin.bitmaps):
            states = entry if isinstance(entry, tuple) else (entry,) * 3
            refs = ["nullptr" if name is None else "&" + images.symbol(name) for name in states]
            bitmap_rows.append((", ".join(refs), bitmap_name(entry, index)))
        bitmaps_name = unit.array("GUI_BITMAP* const", "skin%dBitmaps" % n, bitmap_rows) \
            if bitmap_rows else "nullptr"
        buttons = []
        for name, faces in skin.buttons:
            buttons.append("nullptr" if faces is None else unit.array(
                "BUTTON_SKINFLEX_PROPS", "skin%dButton" % n,
                [self.button_face(f) for f in faces]))
        buttons_name = unit.array("BUTTON_SKINFLEX_PROPS* const", "skin%dButtons" % n, buttons)
        graphs = ["nullptr" if g is None else "&" + unit.value(
            "QORGRAPH_SKINFLEX_PROPS", "skin%dGraph" % n, self.graph(g)) for g in skin.graphs]
        graphs_name = unit.array("QORGRAPH_SKINFLEX_PROPS* const", "skin%dGraphs" % n, graphs) \
            if graphs else "nullptr"
        widget_data = "nullptr"
        extern = []
        if skin.widgets is not None:
            widget_data = "&uiSkin%dSkinData" % n
            extern.append("extern const widgetSkinData uiSkin%dSkinData = %s;"
                          % (n, self.widget_data()))
        version = skin.version if skin.version is not None else self.version
        extern.append("extern const sSkinData uiSkin%d = %s;" % (n, fields([
            ("appDVersion", skin.data_version), ("numFontColors", len(skin.colors)),
            ("numFonts", len(skin.fonts)), ("numBitmaps", len(skin.bitmaps)),
            ("numButtonTypes", len(skin.buttons)), ("numGraphTypes", len(skin.graphs)),
            ("fontColorData", colors_name), ("fontData", fonts_name),
            ("bitmapData", bitmaps_name), ("buttonData", buttons_name),
            ("graphData", graphs_name), ("widgetData", widget_data),
            ("appVersion", cgen.c_string(version.encode("latin-1")))])))
        return extern


def skins_source(app):
    skins = app.ui.skins if app.ui is not None else []
    unit = Unit()
    externs = []
    for index, skin in enumerate(skins):
        externs += SkinWriter(skin, index, unit, app.version).write()
    table = ", ".join("&uiSkin%d" % i for i in range(len(skins))) or "nullptr"
    out = [cgen.HEADER, '#include "%s"' % SKINS_HEADER]
    if skins:
        out += ['#include "GUI_FontLato.h"', '#include "UIres/bitmaps/%s.h"' % images.NAME]
    out += ["", "namespace {", ""] + unit.lines + ["", "} // namespace", ""] + externs + [
        "", "extern const sSkinData* const qorUISkins[] = {%s};" % table,
        "extern const uint8_t numQorUISkins = %d;" % len(skins)]
    return "\n".join(out) + "\n"


def emit(app, icon_font):
    """{relative path under AppOut/MMI: text} of every UI output."""
    ui = app.ui
    files = {
        DEF_HEADER: definition_header(),
        "UIres/qorUIDef.cpp": DefinitionWriter(app).source_text() if ui else empty_definition(app),
        SKINS_HEADER: skins_header(ui.skins if ui else []),
        "UIres/skins/ui_skins.cpp": skins_source(app),
        IDS_HEADER: ids_header(ui.skins if ui else []),
    }
    bitmap_files = images.emit(ui, icon_font) if ui else images.emit_empty()
    for name, text in bitmap_files.items():
        files["UIres/bitmaps/" + name] = text
    return files
