#!/usr/bin/env python3
"""Writes the English twin <area>_en.ts of every resources/i18n/<area>_ru.ts: every message
translated to its own source text (the program's texts are English already), all finished,
except the few texts the program writes in Russian, which get their English form.
A twin that exists is left alone unless --force is given, so hand-made English texts survive.
    python3 tools/i18n/make_en_twins.py [--force]"""

import pathlib
import sys
import xml.etree.ElementTree as ET

I18N = pathlib.Path(__file__).resolve().parent.parent.parent / "resources" / "i18n"

# (context, source) -> English. The catalogue compiler keeps the first of duplicate messages, so
# every twin that holds one of these must carry the English form, not the identity.
ENGLISH = {
    ("ComposeBar", "+ ПОЗ"): "+ ACK",
    ("ComposeBar", "\u2212 НЕГ"): "\u2212 NAK",
    ("PeerPanel", "Ш=%1 Р=%2 Скор=×%3"): "BW=%1 Bits=%2 Speed=x%3",
}


def english_catalogue(ru_path):
    tree = ET.parse(ru_path)
    root = tree.getroot()
    root.set("language", "en_US")
    for context in root.iter("context"):
        name = context.findtext("name", default="")
        for message in context.iter("message"):
            english_twin(name, message)
    ET.indent(tree, space="    ")
    body = ET.tostring(root, encoding="unicode")
    return '<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n' + body + "\n"


def english_twin(context, message):
    """Turns one message's translation into its English form."""
    source = message.findtext("source", default="")
    english = ENGLISH.get((context, source), source)
    translation = message.find("translation")
    if translation is None:
        translation = ET.SubElement(message, "translation")
    translation.attrib.pop("type", None)
    if message.get("numerus") == "yes":
        for form in list(translation):
            translation.remove(form)
        translation.text = None
        for _ in range(2):  # English has two plural forms
            ET.SubElement(translation, "numerusform").text = english
    else:
        translation.text = english


def main():
    force = "--force" in sys.argv[1:]
    for ru_path in sorted(I18N.glob("*_ru.ts")):
        en_path = ru_path.with_name(ru_path.name[: -len("_ru.ts")] + "_en.ts")
        if en_path.exists() and not force:
            continue
        en_path.write_text(english_catalogue(ru_path), encoding="utf-8", newline="\n")
        print(en_path.name)


if __name__ == "__main__":
    main()
