# SPDX-License-Identifier: GPL-3.0-or-later
"""52 flat-style avatar faces, 256x256, drawn inside a round frame (F01-F26 women, M01-M26 men)."""

from .svg import document, radial, shade

SIZE = 256
SKINS = ["#f9d7bd", "#f1c27d", "#e0ac69", "#c68642", "#a0673f", "#8d5524", "#5c3a21", "#ffdbc4"]
HAIRS = ["#2c1b10", "#5a3825", "#8b5a2b", "#d9a441", "#1a1a1a", "#b5482f", "#9e9e9e", "#3b2a20", "#e8c872"]
CLOTHES = ["#e63946", "#457b9d", "#2a9d8f", "#f4a261", "#8e44ad", "#264653", "#e76f51", "#3a86ff",
           "#ff006e", "#588157", "#ffbe0b", "#6c757d"]
BACKS = ["#8ecae6", "#ffb4a2", "#b8e0d2", "#ffd166", "#cdb4db", "#a3c4f3", "#f4978e", "#90be6d",
         "#f9c74f", "#bde0fe", "#ffc8dd", "#9bf6ff", "#e9c46a"]
WOMEN_STYLES = ["long", "bob", "ponytail", "bun", "curly", "hijab", "wavy", "pixie", "braids"]
MEN_STYLES = ["short", "sidepart", "buzz", "bald", "curlytop", "quiff", "longish", "cap", "spiky"]


def _params(gender, n):
    """Distinct looks from index n by stepping each feature with its own stride."""
    i = n - 1 + (0 if gender == "F" else 5)
    styles = WOMEN_STYLES if gender == "F" else MEN_STYLES
    p = {
        "skin": SKINS[(i * 3 + (i // 8)) % len(SKINS)],
        "hair": HAIRS[(i * 5 + 1) % len(HAIRS)],
        "style": styles[(n - 1) % len(styles)],
        "clothes": CLOTHES[(i * 7 + 2) % len(CLOTHES)],
        "back": BACKS[(i * 4 + 3) % len(BACKS)],
        "glasses": (n * 7) % 5 == 1,
        "mouth": ["smile", "grin", "soft"][(n + (gender == "M")) % 3],
    }
    if gender == "F":
        p["earrings"] = n % 3 == 0
        p["lips"] = ["#c9485b", "#b83b5e", "#d46a6a", "#a0405a"][n % 4]
    else:
        p["beard"] = ["none", "full", "moustache", "stubble", "goatee", "none"][(n * 5) % 6]
        if p["style"] == "bald" and p["beard"] == "none":
            p["beard"] = "full"
    if p["style"] == "hijab":
        p["hijab"] = ["#2a9d8f", "#6d597a", "#e76f51", "#264653"][n % 4]
    if p["hair"] == "#9e9e9e" and n % 2 == 0:  # keep grey hair for a few older faces only
        p["hair"] = HAIRS[(n + 2) % 6]
    return p


def _hair_back(p):
    c, s = p["hair"], p["style"]
    if s == "long":
        return f'<path d="M72,110 C68,60 96,52 128,52 C160,52 188,60 184,110 L192,214 L64,214 Z" fill="{c}"/>'
    if s == "wavy":
        return (f'<path d="M70,110 C66,58 96,50 128,50 C160,50 190,58 186,110 C196,140 184,160 194,190 '
                f'C184,212 170,206 160,212 L96,212 C86,206 72,212 62,190 C72,160 60,140 70,110 Z" fill="{c}"/>')
    if s == "bob":
        return f'<path d="M70,112 C66,58 96,52 128,52 C160,52 190,58 186,112 L190,168 Q128,180 66,168 Z" fill="{c}"/>'
    if s == "braids":
        return (f'<path d="M74,110 C70,60 96,52 128,52 C160,52 186,60 182,110 L180,150 L76,150 Z" fill="{c}"/>'
                + "".join(f'<ellipse cx="{x}" cy="{y}" rx="11" ry="14" fill="{c}"/>'
                          for x in (76, 180) for y in (160, 184, 208)))
    if s == "ponytail":
        return f'<path d="M170,80 C206,86 212,140 196,196 C190,170 184,140 172,120 Z" fill="{c}"/>'
    if s == "bun":
        return f'<circle cx="128" cy="50" r="26" fill="{c}"/>'
    if s == "curly":
        return "".join(f'<circle cx="{x}" cy="{y}" r="22" fill="{c}"/>' for x, y in (
            (80, 90), (92, 64), (118, 52), (146, 54), (170, 68), (180, 94), (184, 122), (72, 122),
            (76, 150), (182, 150)))
    if s == "longish":
        return f'<path d="M76,112 C72,62 98,56 128,56 C158,56 184,62 180,112 L182,160 L74,160 Z" fill="{c}"/>'
    if s == "hijab":
        h = p["hijab"]
        return (f'<path d="M62,122 C58,54 98,40 128,40 C158,40 198,54 194,122 C196,160 188,188 212,220 '
                f'L44,220 C68,188 60,160 62,122 Z" fill="{h}"/>')
    return ""


def _hair_front(p):
    c, s = p["hair"], p["style"]
    if s in ("long", "wavy", "bob"):
        return f'<path d="M80,104 C80,66 104,58 128,58 C156,58 178,68 178,102 C160,86 130,80 112,70 C104,84 92,94 80,104 Z" fill="{c}"/>'
    if s in ("ponytail", "bun", "braids"):
        return f'<path d="M80,106 C78,66 104,58 128,58 C152,58 178,66 176,106 C166,84 148,76 128,76 C108,76 90,84 80,106 Z" fill="{c}"/>'
    if s == "curly":
        return "".join(f'<circle cx="{x}" cy="{y}" r="14" fill="{c}"/>' for x, y in (
            (92, 82), (110, 70), (130, 66), (150, 70), (166, 82)))
    if s == "pixie":
        return f'<path d="M78,112 C72,60 104,54 130,56 C160,58 184,70 178,108 C168,90 150,88 136,76 C124,92 100,92 78,112 Z" fill="{c}"/>'
    if s == "hijab":
        h = shade(p["hijab"], 0.8)
        return f'<path d="M76,112 C76,64 102,56 128,56 C154,56 180,64 180,112 C176,80 156,66 128,66 C100,66 80,80 76,112 Z" fill="{h}"/>'
    if s == "short":
        return f'<path d="M80,108 C76,62 104,56 128,56 C154,56 180,62 176,108 C170,88 156,80 128,80 C102,80 86,88 80,108 Z" fill="{c}"/>'
    if s == "sidepart":
        return (f'<path d="M80,110 C74,60 104,52 132,54 C160,56 182,66 176,108 C170,90 162,82 150,78 '
                f'C130,84 104,82 80,110 Z" fill="{c}"/><path d="M150,78 L140,60" stroke="{shade(c, 1.3)}" stroke-width="3"/>')
    if s == "buzz":
        return f'<path d="M82,104 C80,68 104,62 128,62 C152,62 176,68 174,104 C166,86 150,80 128,80 C106,80 90,86 82,104 Z" fill="{c}" opacity="0.8"/>'
    if s == "curlytop":
        return "".join(f'<circle cx="{x}" cy="{y}" r="15" fill="{c}"/>' for x, y in (
            (88, 92), (100, 72), (120, 62), (140, 62), (158, 72), (170, 92), (128, 78), (108, 82), (150, 82)))
    if s == "quiff":
        return f'<path d="M80,106 C76,70 96,44 140,40 C170,40 184,62 176,106 C168,86 150,78 130,78 C108,80 90,88 80,106 Z" fill="{c}"/>'
    if s == "longish":
        return f'<path d="M78,112 C76,64 104,58 128,58 C152,58 180,64 178,112 C168,86 150,76 128,76 C106,76 88,86 78,112 Z" fill="{c}"/>'
    if s == "cap":
        k = p["clothes"]
        return (f'<path d="M78,100 C78,56 104,46 128,46 C152,46 178,56 178,100 Z" fill="{k}"/>'
                f'<path d="M74,98 L204,98 C200,110 180,112 178,104 L78,106 Z" fill="{shade(k, 0.7)}"/>'
                f'<circle cx="128" cy="48" r="5" fill="{shade(k, 0.7)}"/>')
    if s == "spiky":
        return (f'<path d="M80,108 L82,72 L94,82 L98,56 L112,72 L120,48 L132,70 L144,50 L152,74 '
                f'L166,58 L168,84 L178,76 L176,108 C166,88 150,82 128,82 C106,82 90,88 80,108 Z" fill="{c}"/>')
    return ""  # bald


def _beard(p):
    c, b = p["hair"], p.get("beard", "none")
    if b == "full":
        return (f'<path d="M82,126 C82,176 104,196 128,196 C152,196 174,176 174,126 C168,150 156,158 128,156 '
                f'C100,158 88,150 82,126 Z" fill="{c}"/>'
                f'<path d="M112,148 Q128,140 144,148 Q128,152 112,148 Z" fill="{c}"/>')
    if b == "moustache":
        return f'<path d="M108,150 C116,140 126,144 128,146 C130,144 140,140 148,150 C138,148 132,152 128,150 C124,152 118,148 108,150 Z" fill="{c}"/>'
    if b == "stubble":
        return f'<path d="M84,130 C86,176 106,192 128,192 C150,192 170,176 172,130 C166,156 150,166 128,166 C106,166 90,156 84,130 Z" fill="{c}" opacity="0.35"/>'
    if b == "goatee":
        return (f'<path d="M114,162 Q128,158 142,162 L138,182 Q128,190 118,182 Z" fill="{c}"/>'
                f'<path d="M110,150 C118,142 126,146 128,147 C130,146 138,142 146,150 C136,148 120,148 110,150 Z" fill="{c}"/>')
    return ""


def _face(p, gender):
    skin = p["skin"]
    dark = shade(skin, 0.82)
    eye = "#2b1d16"
    out = [f'<rect x="110" y="150" width="36" height="46" rx="10" fill="{dark}"/>',
           f'<circle cx="80" cy="124" r="11" fill="{dark}"/><circle cx="176" cy="124" r="11" fill="{dark}"/>',
           f'<ellipse cx="128" cy="118" rx="48" ry="56" fill="{skin}"/>']
    brow = shade(p["hair"], 0.9) if p["style"] != "hijab" else "#3b2a20"
    out.append(f'<path d="M98,100 Q110,92 120,99 M136,99 Q146,92 158,100" stroke="{brow}" stroke-width="5" '
               f'fill="none" stroke-linecap="round"/>')
    out.append(f'<ellipse cx="110" cy="118" rx="6" ry="7.5" fill="{eye}"/><ellipse cx="146" cy="118" rx="6" ry="7.5" fill="{eye}"/>'
               f'<circle cx="112" cy="115" r="2" fill="#fff"/><circle cx="148" cy="115" r="2" fill="#fff"/>')
    if gender == "F":
        out.append(f'<path d="M102,112 L98,108 M150,108 L154,112" stroke="{eye}" stroke-width="2.5" stroke-linecap="round"/>')
    out.append(f'<path d="M128,124 Q122,140 128,142 Q132,142 134,140" stroke="{shade(skin, 0.7)}" stroke-width="3" '
               f'fill="none" stroke-linecap="round"/>')
    out.append(f'<ellipse cx="96" cy="140" rx="9" ry="5" fill="#ff7f7f" opacity="0.25"/>'
               f'<ellipse cx="160" cy="140" rx="9" ry="5" fill="#ff7f7f" opacity="0.25"/>')
    lips = p.get("lips", shade(skin, 0.6))
    if p["mouth"] == "grin":
        out.append(f'<path d="M112,152 Q128,170 144,152 Z" fill="#ffffff" stroke="{lips}" stroke-width="3" stroke-linejoin="round"/>')
    elif p["mouth"] == "smile":
        out.append(f'<path d="M112,152 Q128,166 144,152" stroke="{lips}" stroke-width="5" fill="none" stroke-linecap="round"/>')
    else:
        out.append(f'<path d="M116,155 Q128,161 140,155" stroke="{lips}" stroke-width="5" fill="none" stroke-linecap="round"/>')
    return "".join(out)


def avatar(gender, n):
    p = _params(gender, n)
    defs = (radial("bg", [(0, shade(p["back"], 1.35)), (1, p["back"])], cy=0.35, r=0.7)
            + '<clipPath id="round"><circle cx="128" cy="128" r="126"/></clipPath>')
    k = p["clothes"]
    body = (f'<path d="M30,256 C34,206 74,188 128,188 C182,188 222,206 226,256 Z" fill="{k}"/>'
            f'<path d="M104,190 Q128,222 152,190 Z" fill="{shade(p["skin"], 0.82)}"/>'
            f'<path d="M100,190 Q128,226 156,190" stroke="{shade(k, 0.75)}" stroke-width="6" fill="none"/>')
    if gender == "M" and n % 4 == 1:  # a collared shirt for some men
        body += (f'<path d="M104,190 L118,216 L128,200 L138,216 L152,190 Z" fill="#ffffff"/>'
                 f'<path d="M124,204 L132,204 L134,256 L122,256 Z" fill="{shade(k, 0.6)}"/>')
    parts = [f'<circle cx="128" cy="128" r="127" fill="url(#bg)"/>', '<g clip-path="url(#round)">',
             _hair_back(p), body, _face(p, gender), _beard(p), _hair_front(p)]
    if p.get("earrings"):
        parts.append('<circle cx="80" cy="140" r="5" fill="#ffd24a"/><circle cx="176" cy="140" r="5" fill="#ffd24a"/>')
    if p["glasses"]:
        parts.append('<g fill="#ffffff" fill-opacity="0.2" stroke="#222" stroke-width="4">'
                     '<circle cx="110" cy="118" r="16"/><circle cx="146" cy="118" r="16"/></g>'
                     '<path d="M126,116 Q128,112 130,116" stroke="#222" stroke-width="4" fill="none"/>')
    parts.append('</g><circle cx="128" cy="128" r="125" fill="none" stroke="#ffffff" stroke-opacity="0.6" stroke-width="4"/>')
    return document(SIZE, SIZE, "".join(parts), defs)


def avatar_ids():
    return [f"{g}{n:02d}" for g in "FM" for n in range(1, 27)]


def pictures():
    return {f"Images/Avatars/{a}": avatar(a[0], int(a[1:])) for a in avatar_ids()}
