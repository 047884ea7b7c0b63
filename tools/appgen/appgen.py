#!/usr/bin/python3
"""Application generator: turns the readable application sources into the
compiled-in tables of the panel.

  appgen.py --app <source dir> --out <build>/AppOut/MMI [--shipped] [--settings <file>]
            [--icon-font <ttf>] [--shared <dir>]
  appgen.py --app <source dir> --update-layout [--settings <file>]
  appgen.py --mode fonts --out <build>/AppOut/MMI/UIres/fonts [--font <ttf>] [--sizes N...]
  appgen.py --mode bitmaps --out <dir> --name <stem> [--streamed] <png>...

Exit status 0 on success, 1 when the sources break a rule (each broken rule
printed as "appgen: error: <file>: (<unit>,<group>,<function>,<variable>): <rule>",
or for the user interface "appgen: error: <file>: <screen N | popup N | skin NAME |
bitmap N | config>[ widget ID]: ui-<rule>"), 2 for bad arguments.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import bitmaps  # noqa: E402
import cgen  # noqa: E402
import events  # noqa: E402
import fonts  # noqa: E402
import layoutguard  # noqa: E402
import lists  # noqa: E402
import loader  # noqa: E402
import modbusmap  # noqa: E402
import outputs  # noqa: E402
import report  # noqa: E402
import shipped  # noqa: E402
import uisource  # noqa: E402
import validate  # noqa: E402
import vmdef  # noqa: E402
from ui import emit as ui_emit  # noqa: E402
from ui import keypadtitles  # noqa: E402
from ui import images as ui_images  # noqa: E402
from ui import report as ui_report  # noqa: E402
from ui import shipped as ui_shipped  # noqa: E402
from ui import validate as ui_validate  # noqa: E402


MODE_CHOICES = ["app", "fonts", "bitmaps"]
MODE_HELP = ("what to generate (app: the variable definition, fonts: the GUI kit's fonts, "
             "bitmaps: the GUI kit's bitmaps)")


def parse_args(argv):
    # The mode decides which further arguments exist.
    mode_parser = argparse.ArgumentParser(add_help=False)
    mode_parser.add_argument("--mode", choices=MODE_CHOICES, default="app")
    mode = mode_parser.parse_known_args(argv)[0].mode
    parser = argparse.ArgumentParser(prog="appgen", description=__doc__.splitlines()[0])
    parser.add_argument("--mode", choices=MODE_CHOICES, default="app", help=MODE_HELP)
    if mode == "fonts":
        fonts.add_arguments(parser)
        return parser.parse_args(argv)
    if mode == "bitmaps":
        bitmaps.add_arguments(parser)
        return parser.parse_args(argv)
    parser.add_argument("--app", required=True, help="application source directory")
    parser.add_argument("--out", help="output directory (AppOut/MMI)")
    parser.add_argument("--shipped", action="store_true",
                        help="the sources are the shipped application: check its fixed shape")
    parser.add_argument("--settings", help="build settings file (installation codes)")
    parser.add_argument("--shared", action="append", default=[],
                        help="directory of modules the sources import (the test fixtures' "
                        "shared base); may be given more than once")
    parser.add_argument("--icon-font", default=ui_images.DEFAULT_ICON_FONT,
                        help="TrueType file of the icons (Debian's %s)" % ui_images.ICON_PACKAGE)
    parser.add_argument("--update-layout", action="store_true",
                        help="rewrite %s of the sources instead of generating" %
                        layoutguard.FILE_NAME)
    args = parser.parse_args(argv)
    if args.out is None and not args.update_layout:
        parser.error("--out is required")
    return args


def print_errors(errors):
    for error in errors:
        print(error.line(), file=sys.stderr)
        print("  %s" % error.detail, file=sys.stderr)


def layout_keys(checker):
    return {key: text.id for key, text in checker.key_ids.items()}


def generate_app(args):
    try:
        # The layout does not depend on the installation codes.
        app = loader.load(args.app, args.settings, codes_required=not args.update_layout,
                          shared_dirs=args.shared)
    except loader.SourceError as exc:
        print("appgen: error: %s: (-,-,-,-): source: %s" % (exc.file, exc), file=sys.stderr)
        return 1
    app.fixture = not args.shipped
    checker = validate.Checker(app)
    errors = checker.run()
    layout = None
    if not errors:
        layout = vmdef.Layout(app, {key: text.id for key, text in checker.key_ids.items()})
        errors = validate.check_layout(app, layout) + events.check(app, layout_keys(checker))
        errors += lists.check(app)
    if not errors:
        rows = outputs.persistence_rows(app, layout.find)
        errors = layoutguard.check(app, rows, args.app, required=args.shipped)
        if args.shipped:
            errors += shipped.check(app, layout) + lists.check_shipped(app)
        errors += modbusmap.check(app, layout.find, args.shipped)
    icon_font = None
    # The stored layout does not depend on the user interface.
    if not errors and app.ui is not None and not args.update_layout:
        if any(isinstance(b, uisource.Icon) for b in app.ui.bitmaps):
            if not os.path.isfile(args.icon_font):
                print(ui_images.missing_font_message(args.icon_font), file=sys.stderr)
                return 1
            icon_font = ui_images.IconFont(args.icon_font)
        errors = ui_validate.check(app, icon_font.has if icon_font else None)
        if not errors and args.shipped:
            errors = ui_shipped.check(app) + keypadtitles.check(app, args.app)
    if errors:
        print_errors(errors)
        return 1
    if args.update_layout:
        cgen.write_file(layoutguard.path_of(args.app), layoutguard.text(app, rows))
        return 0
    valid = outputs.valid_bytes(rows)
    vm_dir = os.path.join(args.out, "VM")
    files = {
        "VMDef.h": vmdef.emit_header(layout),
        "VMDef.cpp": vmdef.emit_source(layout),
        "DEVICE.h": vmdef.emit_device_header(app),
        "PersistenceDef.cpp": outputs.emit_persistence(rows),
        "AppVersion.cpp": outputs.emit_version(app),
        "Lang.cpp": outputs.emit_languages(app, checker.text_ids),
        "Events.cpp": events.emit_events(app, layout_keys(checker)),
        "LdInit.cpp": events.emit_ldinit(app),
        "ListTemplates.cpp": lists.emit(app),
        "modbus_config.h": modbusmap.emit_header(app),
        "modbus_config.cpp": modbusmap.emit_source(app),
        "appgen-report.txt": report.write(app, layout, rows, valid)
        + "\n".join(events.report_lines(app) + lists.report_lines(app)
                    + modbusmap.report_lines(app) + ui_report.lines(app)) + "\n",
    }
    for name, text in files.items():
        cgen.write_file(os.path.join(vm_dir, name), text)
    for name, text in ui_emit.emit(app, icon_font).items():
        cgen.write_file(os.path.join(args.out, name), text)
    return 0


MODES = {"app": generate_app, "fonts": fonts.run, "bitmaps": bitmaps.run}


def main(argv=None):
    args = parse_args(sys.argv[1:] if argv is None else argv)
    return MODES[args.mode](args)


if __name__ == "__main__":
    sys.exit(main())
