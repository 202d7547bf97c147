"""The palettes of the compiled-in themes: one row per theme, the colours the template uses."""

# Keys: dark, bg (window), surface (inputs, tables), alt (headers, alternate rows, tabs), fg,
# muted (secondary text, disabled), border, accent, accent_hover, accent_fg (text on accent),
# selection, selection_fg, danger, ok (dark green), warn (yellow), to_me (rows addressed to the
# operator), rx, tx, nak (True: the NAK button is styled red).

def _dark(accent, accent_hover, bg="#0d1117", surface="#151b24", alt="#1c2430", fg="#e6edf3",
          muted="#8b949e", border="#30363d", accent_fg="#0d1117", to_me="#23331f", nak=True):
    return dict(dark=True, bg=bg, surface=surface, alt=alt, fg=fg, muted=muted, border=border,
                accent=accent, accent_hover=accent_hover, accent_fg=accent_fg,
                selection=accent, selection_fg=accent_fg, danger="#ff5c5c", ok="#3fb950",
                warn="#f2cc40", to_me=to_me, rx="#3fb950", tx="#ff6b6b", nak=nak)


def _light(accent, accent_hover, bg="#f4f5f2", surface="#ffffff", alt="#e7e9e3", fg="#1d2124",
           muted="#6b7177", border="#b9bfb5", accent_fg="#ffffff", to_me="#d3dbc7", nak=True):
    return dict(dark=False, bg=bg, surface=surface, alt=alt, fg=fg, muted=muted, border=border,
                accent=accent, accent_hover=accent_hover, accent_fg=accent_fg,
                selection=accent, selection_fg=accent_fg, danger="#c62828", ok="#1b7a2f",
                warn="#b8860b", to_me=to_me, rx="#1b7a2f", tx="#c62828", nak=nak)


PALETTES = {
    "combo-green-emerald-dark": _dark("#2ecc8f", "#5ee0ad", bg="#0f1a16", surface="#14231d",
                                      alt="#1b2e26", border="#2b4a3d", to_me="#1e3a2c"),
    "combo-green-emerald-deep-light": _light("#0f7a55", "#13946a", bg="#eef5f1", alt="#dcebe3",
                                             border="#a9c7b8", to_me="#cfe6d8"),
    "cyber-azure-deep": _dark("#1fb6ff", "#63ccff", bg="#070d1a", surface="#0c1526", alt="#111e35"),
    "cyber-blue-deep": _dark("#4d7cff", "#7fa2ff", bg="#080b1c", surface="#0d1330", alt="#131a40",
                             accent_fg="#ffffff"),
    "cyber-fuchsia-deep": _dark("#ff3fd8", "#ff7ae4", bg="#12071a", surface="#1b0c26", alt="#261236"),
    "cyber-gold-deep": _dark("#e6b422", "#f2cb57", bg="#120f06", surface="#1c170b", alt="#282011"),
    "cyber-green-deep": _dark("#39e75f", "#74f08f", bg="#06120a", surface="#0b1c10", alt="#112817"),
    "cyber-lime-deep": _dark("#b4f000", "#cbff3d", bg="#0e1206", surface="#161c0a", alt="#20280f"),
    "cyber-maroon-deep": _dark("#c0395a", "#d9637f", bg="#14070b", surface="#1f0c12", alt="#2b111a",
                               accent_fg="#ffffff"),
    "cyber-orange-deep": _dark("#ff8c1a", "#ffa64d", bg="#140b04", surface="#1f1208", alt="#2b190b"),
    "cyber-pink-deep": _dark("#ff6fae", "#ff99c6", bg="#150810", surface="#200d19", alt="#2c1222"),
    "cyber-red-deep": _dark("#ff3b3b", "#ff6e6e", bg="#150606", surface="#200b0b", alt="#2c1010",
                            accent_fg="#ffffff"),
    "cyber-sky-deep": _dark("#5ad1f0", "#8ae0f5", bg="#061218", surface="#0a1c24", alt="#0f2731"),
    "cyber-yellow-deep": _dark("#ffe030", "#fff070", bg="#121106", surface="#1c1a0a", alt="#28250f"),
    "movra-dark": _dark("#4c9aff", "#79b4ff", bg="#1e1f22", surface="#26282c", alt="#2e3136",
                        fg="#e4e6ea", border="#43474e", accent_fg="#ffffff", to_me="#2e3d2a",
                        nak=False),
    "movra-default": _light("#2f6fd1", "#3f82e6", bg="#f3f4f6", alt="#e4e7ec", border="#b8bec8",
                            to_me="#d3dbc7", nak=False),
    "nature-foliage-deep-light": _light("#2f6b2f", "#3d853d", bg="#f1f4ec", alt="#e0e8d6",
                                        border="#aebf9f", to_me="#d3dbc7"),
    "nature-reed-grass-soft": _light("#6f8a3a", "#819f45", bg="#f6f4ea", surface="#fdfcf6",
                                     alt="#ebe7d4", fg="#2b2a22", border="#c9c2a3", to_me="#dfe3c9"),
}
