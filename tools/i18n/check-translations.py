#!/usr/bin/env python3
"""Fails when a text the code marks for translation has no finished entry in the Russian or the
English catalogue (resources/i18n/*_<lang>.ts, joined by the build).

Usage: tools/i18n/check-translations.py [lupdate]"""
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SOURCE_DIRS = ["app", "widgets", "panes", "settings_dialog", "views", "controller", "service",
               "radio", "storage", "resources"]
LANGUAGES = ["ru", "en"]


def messages(path):
    """(context, source) -> (translation text, finished) of one .ts file."""
    result = {}
    for context in ET.parse(path).getroot().iter("context"):
        name = context.findtext("name", default="")
        for message in context.iter("message"):
            source = message.findtext("source", default="")
            translation = message.find("translation")
            text = "" if translation is None else "".join(translation.itertext())
            kind = "" if translation is None else translation.get("type", "")
            finished = translation is not None and kind == "" and (text != "" or source == "")
            result[(name, source)] = (text, finished)
    return result


def main():
    lupdate = sys.argv[1] if len(sys.argv) > 1 else "/usr/lib/qt6/bin/lupdate"
    with tempfile.TemporaryDirectory() as tmp:
        extracted = os.path.join(tmp, "extracted.ts")
        dirs = [os.path.join(TOP, d) for d in SOURCE_DIRS if os.path.isdir(os.path.join(TOP, d))]
        subprocess.run([lupdate, "-silent", "-no-obsolete", "-locations", "none", *dirs,
                        "-ts", extracted], check=True)
        marked = messages(extracted)
    failures = []
    i18n = os.path.join(TOP, "resources", "i18n")
    for lang in LANGUAGES:
        catalogue = {}
        for name in sorted(os.listdir(i18n)):
            if name.endswith("_%s.ts" % lang):
                for key, value in messages(os.path.join(i18n, name)).items():
                    # One finished entry anywhere is enough.
                    if key not in catalogue or value[1]:
                        catalogue[key] = value
        for (context, source) in sorted(marked):
            entry = catalogue.get((context, source))
            if entry is None:
                failures.append("%s: missing [%s] %r" % (lang, context, source))
            elif not entry[1]:
                failures.append("%s: unfinished [%s] %r" % (lang, context, source))
    for line in failures:
        print(line)
    print("translations: %d marked texts, %d problems" % (len(marked), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
