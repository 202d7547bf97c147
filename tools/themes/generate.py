#!/usr/bin/env python3
"""Writes resources/themes/<name>.qss for every palette: python3 tools/themes/generate.py"""

import pathlib
import string

from palettes import PALETTES

HERE = pathlib.Path(__file__).resolve().parent
OUT = HERE.parent.parent / "resources" / "themes"

NAK_RULES = """QPushButton#btnNak { background-color: $danger; color: #ffffff; border: 1px solid $danger;
    font-weight: 600; }
QPushButton#btnNak:hover { background-color: $danger_hover; border: 1px solid $danger_hover; }
QPushButton#btnNak:disabled { background-color: $alt; color: $muted; border: 1px solid $border; }
"""


def mix(colour, other, share):
    """colour blended with other, share (0..1) of other."""
    a = [int(colour[i:i + 2], 16) for i in (1, 3, 5)]
    b = [int(other[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join(f"{round(x + (y - x) * share):02x}" for x, y in zip(a, b))


def values(name, palette):
    out = dict(palette, name=name)
    # Half-way to the ground, so the centred percentage stays readable over the chunk.
    out["progress"] = mix(palette["surface"], palette["accent"], 0.5)
    out["danger_hover"] = mix(palette["danger"], "#ffffff", 0.2)
    tint = 0.18 if palette["dark"] else 0.12
    for kind, key in (("otm", "muted"), ("pos", "ok"), ("neg", "danger"), ("zap", "warn"),
                      ("rezh", "accent")):
        out[f"badge_{kind}_bg"] = mix(palette["surface"], palette[key], tint)
    # The tick of a check box, in the colour that reads on the accent (and, greyed, on muted).
    out["tick"] = "check-light" if palette["accent_fg"] == "#ffffff" else "check-dark"
    out["tick_disabled"] = "check-dark" if palette["dark"] else "check-light"
    out["nak_rules"] = string.Template(NAK_RULES).substitute(out) if palette["nak"] else ""
    return out


def main():
    template = string.Template((HERE / "template.qss").read_text(encoding="utf-8"))
    OUT.mkdir(parents=True, exist_ok=True)
    for name, palette in sorted(PALETTES.items()):
        text = template.substitute(values(name, palette))
        (OUT / f"{name}.qss").write_text(text, encoding="utf-8", newline="\n")
    print(f"{len(PALETTES)} themes written to {OUT}")


if __name__ == "__main__":
    main()
