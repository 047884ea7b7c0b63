"""Option record of the button control."""

import uisource

from . import KindOptions, register

INT16 = (-32768, 32767)


def _is_offset(pair):
    return (isinstance(pair, tuple) and len(pair) == 2 and all(
        isinstance(v, int) and not isinstance(v, bool) and INT16[0] <= v <= INT16[1]
        for v in pair))


def _check(options, ui):
    # Imported here: the checks import this registry.
    from ui.validate import skin_names

    if not isinstance(options, uisource.ButtonInfo):
        return ["OBJ_BUTTON takes a ButtonInfo"]
    problems = []
    if options.text is not None:
        problem = ui.text_problem(options.text)
        if problem:
            problems.append(problem)
    if options.button_type is not None:
        skins = ui.ui.skins
        if not skins or any(options.button_type not in skin_names(skin)["button"]
                            for skin in skins):
            problems.append("button type %s is not defined in every skin" % options.button_type)
    for what, pair in (("text offset", options.text_offset),
                       ("image offset", options.image_offset)):
        if not _is_offset(pair):
            problems.append("%s %r is not a pair of 16-bit numbers" % (what, pair))
    return problems


def _emit(options, unit):
    text = options.text
    text_id = 0 if text is None else (text if isinstance(text, int) else unit.text_ids[text])
    button_type = "BTN_" + (options.button_type or "VOID")
    return "&" + unit.value("sButtonInfo", "buttonInfo", "{%d, %s, %d, %d, %d, %d}" % (
        (text_id, button_type) + options.text_offset + options.image_offset))


register(KindOptions("OBJ_BUTTON", "sButtonInfo", _check, _emit, "buttonFactory.h"))
