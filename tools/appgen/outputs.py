"""Writes the smaller generated sources: persistence, versions, languages."""

import cgen

LANG_DATA_VERSION = 4
PERSISTENCE_HEADER = 64


def persistence_rows(app, find_var):
    """Rows with their slot sizes, in source order."""
    rows = []
    for row in app.persistence:
        var = find_var(row.group, row.function, row.variable)
        rows.append((row, var.vtype.size))
    return rows


def valid_bytes(rows):
    return max((row.addr + size for row, size in rows), default=0)


def emit_persistence(rows):
    out = [cgen.HEADER, '#include "vmDefTypes.h"', ""]
    if rows:
        out.append("static const ST_PersistenceDefinition rows[] = {")
        for row, size in rows:
            out.append("    {%d, %d, %d, %d},  // %d bytes" % (row.group, row.function, row.variable,
                                                           row.addr, size))
        out.append("};")
        out.append("const ST_PersistenceDefinition* const PersistenceDefinition = rows;")
    else:
        out.append("const ST_PersistenceDefinition* const PersistenceDefinition = nullptr;")
    out.append("const uint16_t PersistenceVariablesCnt = %d;" % len(rows))
    return "\n".join(out) + "\n"


def emit_version(app):
    version = cgen.c_string(app.version.encode("latin-1"))
    return "\n".join([
        cgen.HEADER,
        '#include "vmDefTypes.h"',
        "",
        "const char Appversion[10] = %s;" % version,
        "const ResourceVersionInfo ResourceVersionInfoArray[] = {{%d, %s}};" % (app.device_type,
                                                                              version),
        "const uint16_t ResourceVersionInfoEntries = 1;",
        "const tResourceConfig ResourceConfig[] = {%s};" % ", ".join(
            "{%d, %d}" % row for row in app.resource_config),
        "const uint16_t ResourceConfigEntries = %d;" % len(app.resource_config),
        "const uint32_t SoftwareVersion = 0x%08X;" % app.software_version,
    ]) + "\n"


def emit_languages(app, texts_by_id):
    """One descriptor per language; the set table is shared by all of them."""
    out = [cgen.HEADER, '#include "vmDefTypes.h"', "", "namespace {", ""]
    max_id = max(texts_by_id)
    set_max = max(app.sets) + 1 if app.sets else 0
    key_ids = {text.key: text.id for text in texts_by_id.values()}
    for set_id, keys in sorted(app.sets.items()):
        out.append("const uint16_t set%d[] = {%s};" % (set_id, ", ".join(
            str(key_ids[key]) for key in keys)))
    out.append("")
    if set_max:
        out.append("const uint16_t* const sets[] = {")
        for set_id in range(set_max):
            out.append("    %s," % ("set%d" % set_id if set_id in app.sets else "nullptr"))
        out.append("    nullptr,  // closing entry")
        out.append("};")
        out.append("const uint16_t setLengths[] = {%s};" % ", ".join(
            str(len(app.sets.get(set_id, []))) for set_id in range(set_max)))
    out.append("")
    descriptors = []
    for lang in app.languages:
        strings = [b""]
        index_of = {b"": 0}
        indices = []
        for text_id in range(max_id + 1):
            text = texts_by_id.get(text_id)
            raw = text.texts.get(lang, "").encode("latin-1") if text else b""
            if raw not in index_of:
                index_of[raw] = len(strings)
                strings.append(raw)
            indices.append(index_of[raw])
        out.append("const char* const strings_%s[] = {" % lang)
        for raw in strings:
            out.append("    %s," % cgen.c_string(raw))
        out.append("};")
        out.append("const uint16_t indices_%s[] = {" % lang)
        for start in range(0, len(indices), 16):
            out.append("    %s," % ", ".join(str(i) for i in indices[start:start + 16]))
        out.append("};")
        out.append("")
        descriptors.append("    {%d, %d, %d, %d, strings_%s, indices_%s, %s, %s, %s}," % (
            LANG_DATA_VERSION, len(strings), len(indices), set_max, lang, lang,
            "sets" if set_max else "nullptr", "setLengths" if set_max else "nullptr",
            cgen.c_string(app.version.encode("latin-1"))))
    out.append("}  // namespace")
    out.append("")
    out.append("const sLangDesc qorUILangs[] = {")
    out.extend(descriptors)
    out.append("};")
    out.append("const uint8_t numQorUILangs = %d;" % len(app.languages))
    return "\n".join(out) + "\n"
