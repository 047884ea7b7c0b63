"""The UI section of appgen-report.txt: the definition's content, the
additions, every authored skin value, the bitmap catalogue, the moved text
ids and the shape of this build against the sources."""

import collections

import uisource
from ui import shipped

MOVED_TEXT_BASE = 1000  # former ids 1-52 live at 1001-1052
MOVED_TEXTS = range(1, 53)


def ids(items):
    return ", ".join(str(item.id) for item in items) or "none"


def lines(app):
    ui = app.ui
    out = ["", "User interface:"]
    if ui is None:
        return out + ["  none (empty definition)"]
    out.append("  %d screens, %d popups, %d skins, %d bitmaps; default screen %d, skin %d,"
               " language %d" % (len(ui.screens), len(ui.popups), len(ui.skins), len(ui.bitmaps),
                                 ui.app.default_screen, ui.app.default_skin,
                                 ui.app.default_lang))
    base_screens = [s for s in ui.screens if not s.added]
    base_popups = [p for p in ui.popups if not p.added]
    out.append("  This build: %d screens (%s), %d popups (%s)" % (
        len(base_screens), ids(base_screens), len(base_popups), ids(base_popups)))
    out.append("  Added screens: %s" % ids([s for s in ui.screens if s.added]))
    out.append("  Added popups: %s" % ids([p for p in ui.popups if p.added]))
    if ui.config is not None:
        saver = ui.config.saver
        out.append("  Saver screens %s, popups %s (this build: 255 everywhere)" % (
            saver.screens, saver.popups))
    out += moved_texts(app) + graph_lines(ui) + skin_lines(ui) + catalogue_lines(ui)
    out += value_control_lines(ui)
    out += list_control_lines(ui)
    out += added_row_lines(ui)
    return out + shape_lines(ui) + dialog_lines(ui)


def source_text(source):
    """A data source in a line: a DAP array as first..last, a VM list by id."""
    if source is None:
        return "none"
    if isinstance(source, uisource.DapArray):
        first, last = source.daps[0], source.daps[-1]
        span = "%d/%d/%d/%d" % tuple(first)
        if len(source.daps) > 1:
            span += "..%d" % last[3] if tuple(first[:3]) == tuple(last[:3]) else \
                "..%d/%d/%d/%d" % tuple(last)
        return "%s (%d)" % (span, len(source.daps))
    return "list %d variables %s" % (source.list_id, source.var_ids)


def graph_lines(ui):
    """The top-level graph rows and the variables they show."""
    rows = [(owner, widget) for owner in ui.screens + ui.popups for widget in owner.widgets
            if widget.kind == "OBJ_QORGRAPH" and isinstance(widget.options, uisource.QorGraph)]
    out = ["  Graphs: %d top-level OBJ_QORGRAPH rows" % len(rows)]
    for owner, widget in rows:
        options = widget.options
        out.append("    %s %d widget %d: times %s, values %s, offset %s" % (
            "screen" if isinstance(owner, uisource.Screen) else "popup", owner.id, widget.id,
            source_text(options.time), source_text(options.value), source_text(options.offset)))
    return out


def dialog_lines(ui):
    """The system dialogs' authored layouts: rect, every variant's rows
    (id kind x, y, w x h) and the configuration rows."""
    out = []
    for name, dialog in sorted(getattr(ui, "dialogs", {}).items()):
        out.append("  Dialog %s (authored): rect %s, %d variants, %d data rows" % (
            name, tuple(dialog.rect), len(dialog.variants), len(dialog.data)))
        added = lambda index: " (added)" if index in dialog.added else ""  # noqa: E731
        for index, rows in enumerate(dialog.variants):
            out.append("    variant %d%s: %s" % (index, added(index), "; ".join(
                "%s %s %d,%d %dx%d" % (w.id, w.kind[4:].lower(), w.x, w.y, w.w, w.h)
                for w in rows) or "empty"))
        for index, row in enumerate(dialog.data):
            fields = ", ".join("%s %s" % (key, _plain(value)) for key, value in vars(row).items()
                               if key != "file")
            out.append("    data row %d%s: %s (%s)" % (index, added(index), type(row).__name__,
                                                       fields))
    return out


def _plain(value):
    """A field as plain text: records inside lists as their number."""
    if isinstance(value, (list, tuple)) and any(hasattr(v, "__dict__") for v in value):
        return "[%d rows]" % len(value)
    return repr(value)


def moved_texts(app):
    by_id = {text.id: text for text in app.texts}
    moved = [by_id[n + MOVED_TEXT_BASE] for n in MOVED_TEXTS if n + MOVED_TEXT_BASE in by_id]
    if not moved:
        return []
    return ["  Moved text ids (old id + %d):" % MOVED_TEXT_BASE] + [
        "    %d -> %d %s" % (t.id - MOVED_TEXT_BASE, t.id, t.key) for t in moved]


def describe(value):
    if isinstance(value, int):
        return "0x%08X" % value if value > 255 else str(value)
    if isinstance(value, (list, tuple)):
        return "[%s]" % ", ".join(describe(v) for v in value)
    if hasattr(value, "__dict__"):
        return "{%s}" % ", ".join("%s %s" % (k, describe(v)) for k, v in vars(value).items())
    return str(value)


def skin_lines(ui):
    out = []
    for index, skin in enumerate(ui.skins):
        out.append("  Skin %d %s: %d colours, %d fonts, %d bitmap ids, %d button types,"
                   " %d graph types" % (index, skin.name, len(skin.colors), len(skin.fonts),
                                        len(skin.bitmaps), len(skin.buttons), len(skin.graphs)))
        fixed = index == 0
        out.append("    authored values%s:" % (" (the rest as this build fixes it)"
                                               if fixed else ""))
        if not fixed:
            out += ["      colour %d %s: %s" % (i, c[0], describe(c[1:]))
                    for i, c in enumerate(skin.colors)]
        out += ["      button type %d %s: %s" % (i, name, describe(faces))
                for i, (name, faces) in enumerate(skin.buttons) if faces is not None]
        out += ["      graph type %d: %s" % (i, describe(g))
                for i, g in enumerate(skin.graphs) if g is not None]
        if skin.widgets is not None:
            for field in uisource.WidgetDefaults.FIELDS:
                if fixed and (field in shipped.SKIN0_DEFAULTS or field == "btn_flex"):
                    continue
                out.append("      %s: %s" % (field, describe(getattr(skin.widgets, field))))
    return out


# Kinds whose rows of added screens the report lists with their options.
VALUE_CONTROL_KINDS = ("OBJ_STATUS", "OBJ_CLOCK", "OBJ_CONTAINER", "OBJ_PROGBAR", "OBJ_SLIDER",
                       "OBJ_TACHO")


def row_line(widget, indent, bitmap_ids):
    line = "%s%s %d at (%d, %d) %dx%d" % (indent, widget.kind, widget.id, widget.x, widget.y,
                                          widget.w, widget.h)
    options = widget.options
    if isinstance(options, uisource.StatusDisplay):
        named = lambda names: ", ".join("%s %s" % (bitmap_ids.get(n, 0), n)  # noqa: E731
                                        for n in names)
        line += "; alarm bitmaps by level: %s; user-level bitmaps: %s" % (
            named(options.alarm_bitmaps), named(options.user_bitmaps))
    return line


def rows_lines(widgets, indent, bitmap_ids):
    out = []
    for widget in widgets:
        out.append(row_line(widget, indent, bitmap_ids))
        if isinstance(widget.options, uisource.Container):
            for index, content in enumerate(widget.options.contents):
                out.append("%s  content %d: %d rows, %d VM events" % (
                    indent, index, len(content.widgets), len(content.events)))
                out += rows_lines(content.widgets, indent + "    ", bitmap_ids)
    return out


def value_control_lines(ui):
    """Rows of added screens that show values as bars, gauges, sliders, status,
    clock and containers, with the contents of the containers."""
    out = []
    bitmap_ids = {bitmap.name: bitmap.id for bitmap in ui.bitmaps}
    for screen in ui.screens:
        rows = [w for w in screen.widgets if w.kind in VALUE_CONTROL_KINDS]
        if screen.added and rows:
            out.append("  Screen %d value controls (added):" % screen.id)
            out += rows_lines(rows, "    ", bitmap_ids)
    return out


def list_line(widget):
    options = widget.options
    source = options.source
    what = source_text(getattr(source, "source", None)) if isinstance(source, uisource.DsList) \
        else "function %s" % source_text(source.function) if isinstance(source, uisource.VarList) \
        and source.function is not None else "screen variable %s" % getattr(source, "sv", None)
    return "%s; %s, %d rows, %s" % (row_line(widget, "    ", {}), options.list_type, options.rows,
                                    what)


def list_control_lines(ui):
    """The list rows of added screens and the rows that go with them: buttons
    that step a list or act on its source, displays over its source and the
    texts naming their variables."""
    out = []
    for screen in ui.screens:
        rows = [w for w in uisource.widget_tree(screen.widgets) if w.kind == "OBJ_LIST"]
        if not screen.added or not rows:
            continue
        ids = {w.id for w in rows}
        sources = [s for s in (getattr(w.options.source, "source", None) for w in rows)
                   if s is not None]
        displays = [w for w in uisource.widget_tree(screen.widgets)
                    if any(getattr(w.options, "source", None) is s for s in sources)]
        titles = {getattr(w.options, "title", 0) for w in displays}
        out.append("  Screen %d list controls (added):" % screen.id)
        for widget in uisource.widget_tree(screen.widgets):
            acting = [a for a in widget.actions if isinstance(a, uisource.Action) and (
                a.code in ("CA_INCPOS", "CA_DECPOS") and a.arg in ids or
                any(getattr(a.arg, "target", None) is s for s in sources))]
            if widget.kind == "OBJ_LIST":
                out.append(list_line(widget))
            elif widget in displays:
                out.append("%s; shows the list's selected value" % row_line(widget, "    ", {}))
            elif widget.id in titles:
                out.append("%s; names the selected value" % row_line(widget, "    ", {}))
            elif acting:
                out.append("%s; %s" % (row_line(widget, "    ", {}),
                                       ", ".join("%s on %s" % (a.code, a.arg if isinstance(
                                           a.arg, int) else "the list's source")
                                                 for a in acting)))
    return out


def added_row_lines(ui):
    """Rows flagged as additions, by screen and popup."""
    out = []
    for owner, what in [(s, "Screen") for s in ui.screens] + [(p, "Popup") for p in ui.popups]:
        rows = [w for w in owner.widgets if getattr(w, "added", False)]
        if rows:
            out.append("  %s %d rows (added):" % (what, owner.id))
            out += ["    %s %d at (%d, %d) %dx%d" % (w.kind, w.id, w.x, w.y, w.w, w.h)
                    for w in rows]
    return out


def catalogue_lines(ui):
    out = ["  Bitmaps (id, name, source, size, purpose):"]
    for bitmap in sorted(ui.bitmaps, key=lambda b: b.id):
        if isinstance(bitmap, uisource.Icon):
            out.append("    %d %s U+%04X %dx%d %s" % (bitmap.id, bitmap.name, bitmap.codepoint,
                                                    bitmap.size, bitmap.size, bitmap.purpose))
        else:
            out.append("    %d %s %s %s" % (bitmap.id, bitmap.name, bitmap.png, bitmap.purpose))
    return out


def counts(ui):
    """What the sources hold of this build (additions not counted)."""
    kinds = collections.Counter()
    comparisons = collections.Counter()
    actions = masked = 0
    owners = [o for o in ui.screens + ui.popups if not o.added]
    for owner in owners:
        for widget in owner.widgets:
            kinds[widget.kind] += 1
            actions += len(widget.actions)
        for event in owner.events:
            for condition in event.conditions:
                for cmp in condition.comparisons:
                    comparisons[cmp.op] += 1
                    masked += cmp.mask is not None
    return kinds, comparisons, actions, masked


def shape_lines(ui):
    shape = ui.shape
    if shape is None:
        return []
    out = ["  Shape of this build, target against sources (for information; enforced: %s):"
           % shape.ENFORCED]
    for what, items, targets in (("screen", ui.screens, shape.SCREENS),
                                 ("popup", ui.popups, shape.POPUPS)):
        by_id = {item.id: item for item in items}
        for item_id, (widgets, events) in sorted(targets.items()):
            item = by_id.get(item_id)
            got = (len(item.widgets), len(item.events)) if item else (0, 0)
            out.append("    %s %d: widgets %d/%d, VM events %d/%d" % (
                what, item_id, widgets, got[0], events, got[1]))
    kinds, comparisons, actions, masked = counts(ui)
    base = [s for s in ui.screens if not s.added]
    out.append("    screens: widgets %d/%d, VM events %d/%d; popups: widgets %d/%d" % (
        shape.SCREEN_WIDGETS, sum(len(s.widgets) for s in base), shape.SCREEN_EVENTS,
        sum(len(s.events) for s in base), shape.POPUP_WIDGETS,
        sum(len(p.widgets) for p in ui.popups if not p.added)))
    out.append("    kinds: %s" % ", ".join("%s %d/%d" % (k, n, kinds.get(k, 0))
                                           for k, n in shape.KINDS.items()))
    out.append("    click actions %d/%d; comparisons %s; masked %d/%d" % (
        shape.CLICK_ACTIONS, actions, ", ".join("%s %d/%d" % (k, n, comparisons.get(k, 0))
                                                for k, n in shape.COMPARISONS.items()),
        shape.MASKED_COMPARISONS, masked))
    return out
