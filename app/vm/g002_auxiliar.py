from vmsource import Function, Group, Text, Var

# Service data of the installation: contact and service texts, counters and
# free parameters that the service engineer keeps on the panel.
SERVICE_TEXTS = [30, 31, 33, 34, 35, 36, 37, 38, 39]
WORDS = range(100, 116)
BYTES = range(200, 210)
INTS = range(300, 310)
DWORDS = range(400, 404)

PARTS = {
    "text": dict(de="Servicetext", en="Service text", sv="Servicetext", fr="Texte service",
                 it="Testo servizio", nl="Servicetekst"),
    "word": dict(de="Parameter", en="Parameter", sv="Parameter", fr="Paramètre",
                 it="Parametro", nl="Parameter"),
    "byte": dict(de="Option", en="Option", sv="Alternativ", fr="Option", it="Opzione",
                 nl="Optie"),
    "int": dict(de="Korrektur", en="Correction value", sv="Korrektion",
                fr="Valeur de correction", it="Valore di correzione", nl="Correctie"),
    "dword": dict(de="Zähler", en="Counter", sv="Räknare", fr="Compteur", it="Contatore",
                  nl="Teller"),
}
TEXT_BASE = 3000  # composed names: base + variable id


def numbered(kind, number, var_id):
    key = "aux.%s.%d" % (kind, number)
    texts = {lang: "%s %d" % (word, number) for lang, word in PARTS[kind].items()}
    return Text(TEXT_BASE + var_id, key, **texts)


TEXTS = ([numbered("text", n + 1, v) for n, v in enumerate(SERVICE_TEXTS)] +
         [numbered("word", n + 1, v) for n, v in enumerate(WORDS)] +
         [numbered("byte", n + 1, v) for n, v in enumerate(BYTES)] +
         [numbered("int", n + 1, v) for n, v in enumerate(INTS)] +
         [numbered("dword", n + 1, v) for n, v in enumerate(DWORDS)])

GROUPS = [
    Group(2, None, [
        Function(0, "fn.auxiliar", [
            Var(32, "VMT_STRING", "var.contact_info", persistent=True, write=4),
            Var(40, "VMT_SINT", "var.display_contrast", min=-10, max=10, write=4),
        ] + [
            Var(v, "VMT_STRING", "aux.text.%d" % (n + 1), write=4)
            for n, v in enumerate(SERVICE_TEXTS)
        ] + [
            Var(v, "VMT_WORD", "aux.word.%d" % (n + 1), write=4) for n, v in enumerate(WORDS)
        ] + [
            Var(v, "VMT_BYTE", "aux.byte.%d" % (n + 1), write=4) for n, v in enumerate(BYTES)
        ] + [
            Var(v, "VMT_INT", "aux.int.%d" % (n + 1), decimals=1, write=4)
            for n, v in enumerate(INTS)
        ] + [
            Var(v, "VMT_DWORD", "aux.dword.%d" % (n + 1), write=6) for n, v in enumerate(DWORDS)
        ] + [
            # Operator settings of the panel (added): the frost protection
            # limit in half degrees (2.0 to 10.0 degrees) and the day number of the
            # last filter change.
            Var(120, "VMT_WPTEMP", "var.frost_protection", default=10, min=4, max=20, step=1,
                unit=" \xb0C", persistent=True, write=0, added=True),
            Var(121, "VMT_WORD", "var.filter_changed", persistent=True, write=3, added=True),
        ]),
    ]),
]
