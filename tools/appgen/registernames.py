"""Texts that name a value by where it lives instead of by what it is: a
Modbus table with an address ("Holding register 1037", "Halteregister"), or
a numbered generic sensor ("Sensor 8"). The shipped application's texts are
what the panel draws, so none of them may read like that in any language."""
import re

# The Modbus tables' names in the six languages: shown at all, they stand
# for a register's name.
TABLE_WORDS = [
    "holding register", "input register", "discrete input",
    "halteregister", "eingangsregister",
    "hållregister", "inregister", "digital ingång",
    "registre de maintien", "registre d'entrée", "entrée discrète",
    "registro di mantenimento", "registro di ingresso", "ingresso digitale",
    "houdregister", "ingangsregister", "digitale ingang",
]
# Words that name a thing only together with its number: a table's or a
# sensor's word followed by a number.
NUMBERED_WORDS = [
    "register", "coil", "spule", "spole", "bobine", "bobina", "spoel", "eingang",
    "sensor", "givare", "capteur", "capt.", "sensore", "sens.", "fühler", "voeler",
]
_TABLE = re.compile(r"\b(%s)\b" % "|".join(re.escape(w) for w in TABLE_WORDS), re.IGNORECASE)
_NUMBERED = re.compile(r"(?<!\w)(%s) *\d+" % "|".join(re.escape(w) for w in NUMBERED_WORDS),
                       re.IGNORECASE)


def register_name_in(text):
    """The part of text that names a register or a generic sensor, or None."""
    match = _TABLE.search(text) or _NUMBERED.search(text)
    return match.group(0) if match else None
