#!/usr/bin/env python3
"""Writes the English twin <area>_en.ts of every resources/i18n/<area>_ru.ts: every message
translated to its own source text (the program's texts are English already), all finished.
A twin that exists is left alone unless --force is given, so hand-made English texts survive.
    python3 tools/i18n/make_en_twins.py [--force]"""

import pathlib
import sys
import xml.etree.ElementTree as ET

I18N = pathlib.Path(__file__).resolve().parent.parent.parent / "resources" / "i18n"


def identity_twin(ru_path):
    tree = ET.parse(ru_path)
    root = tree.getroot()
    root.set("language", "en_US")
    for message in root.iter("message"):
        source = message.findtext("source", default="")
        translation = message.find("translation")
        if translation is None:
            translation = ET.SubElement(message, "translation")
        translation.attrib.pop("type", None)
        if message.get("numerus") == "yes":
            for form in list(translation):
                translation.remove(form)
            translation.text = None
            for _ in range(2):  # English has two plural forms
                ET.SubElement(translation, "numerusform").text = source
        else:
            translation.text = source
    ET.indent(tree, space="    ")
    body = ET.tostring(root, encoding="unicode")
    return '<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n' + body + "\n"


def main():
    force = "--force" in sys.argv[1:]
    for ru_path in sorted(I18N.glob("*_ru.ts")):
        en_path = ru_path.with_name(ru_path.name[: -len("_ru.ts")] + "_en.ts")
        if en_path.exists() and not force:
            continue
        en_path.write_text(identity_twin(ru_path), encoding="utf-8", newline="\n")
        print(en_path.name)


if __name__ == "__main__":
    main()
