#!/usr/bin/python3
"""Draws the window's pictures into resources/pictures/; the output is committed, the build never runs this.

    Image1.jpg     the decorative upright picture left of the pages, 79 x 282
    German.bmp     waving flags of Austria and Germany, 151 x 101, 24 bits per pixel
    English.bmp    waving flags of the United States and the United Kingdom, 151 x 101, 24 bits
    quandrel.png   the window and desktop icon, 32 x 32 RGBA
    icons/quandrel-N.png   the desktop icon in the other sizes the icon theme looks for

The flag bitmaps have the background colour red 0, green 216, blue 252, which the window draws
transparent. Flags are drawn pixel by pixel without smoothing, so no edge pixel blends into that key
colour (a blended edge would show as a cyan fringe once the key is removed).

Needs Pillow and the DejaVu fonts (Debian: apt-get install python3-pil fonts-dejavu-core).
Run from anywhere: /usr/bin/python3 resources/make_pictures.py
"""

import math
import os

from PIL import Image, ImageDraw, ImageFilter, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "pictures")
FONT_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
FONT_MONO = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"

KEY = (0, 216, 252)  # the transparent background of the flag bitmaps


# ---- flags: each maps flag coordinates u, v in [0, 1) to a colour ----

RED_AT = (200, 16, 46)
WHITE = (250, 250, 250)


def austria(u, v):
    return RED_AT if v < 1 / 3 or v >= 2 / 3 else WHITE


def germany(u, v):
    if v < 1 / 3:
        return (20, 20, 20)
    if v < 2 / 3:
        return (221, 0, 0)
    return (255, 206, 0)


def united_states(u, v):
    canton_w, canton_h = 0.40, 7 / 13
    if u < canton_w and v < canton_h:
        # Nine rows of stars, alternately six and five, as single light dots on the blue.
        row = int(v / canton_h * 10)
        col = int(u / canton_w * 12)
        if 1 <= row <= 9 and 1 <= col <= 11 and (row + col) % 2 == 0:
            fy = v / canton_h * 10 - row
            fx = u / canton_w * 12 - col
            if abs(fy - 0.5) < 0.3 and abs(fx - 0.5) < 0.3:
                return WHITE
        return (10, 49, 97)
    stripe = int(v * 13)
    return (179, 25, 66) if stripe % 2 == 0 else WHITE


def united_kingdom(u, v):
    """The Union Flag on its 60 x 30 grid; the red saltire is counterchanged (a pinwheel)."""
    blue, red = (1, 33, 105), (200, 16, 46)
    x, y = u * 60, v * 30
    if abs(x - 30) < 3 or abs(y - 15) < 3:
        return red
    if abs(x - 30) < 5 or abs(y - 15) < 5:
        return WHITE
    norm = math.sqrt(30 * 30 + 60 * 60)
    s1 = (60 * y - 30 * x) / norm  # from the diagonal top left to bottom right, > 0 below it
    s2 = (30 * x + 60 * y - 1800) / norm  # from the diagonal bottom left to top right, > 0 below it
    left, top = x < 30, y < 15
    if abs(s1) < 3 and left == top:
        return red if (0 < s1 < 2 if left else -2 < s1 < 0) else WHITE
    if abs(s2) < 3 and left != top:
        return red if (0 < s2 < 2 if left else -2 < s2 < 0) else WHITE
    return blue


def waving_flag(img, flag, left, top, width, height, phase):
    """Draws a flag waving to the right, fixed at a pole on its left edge."""
    px = img.load()
    amplitude = height * 0.09
    for x in range(left, min(left + width + 1, img.width)):
        u = (x - left) / width
        if u >= 1:
            continue
        wave = math.sin(2 * math.pi * (1.3 * u) + phase)
        shift = amplitude * u * wave  # the pole holds the left edge still
        shade = 0.82 + 0.18 * math.cos(2 * math.pi * (1.3 * u) + phase)
        for y in range(max(0, top - 8), min(img.height, top + height + 8)):
            v = (y - top - shift) / height
            if 0 <= v < 1:
                r, g, b = flag(u, v)
                colour = tuple(min(255, int(c * shade)) for c in (r, g, b))
                if colour == KEY:
                    colour = (0, 215, 252)
                px[x, y] = colour


def pole(img, left, top):
    draw = ImageDraw.Draw(img)
    draw.rectangle([left, top, left + 2, img.height - 1], fill=(120, 110, 100))
    draw.rectangle([left - 1, top - 3, left + 3, top], fill=(218, 165, 32))


def flag_pair(first, second, path):
    img = Image.new("RGB", (151, 101), KEY)
    pole(img, 3, 6)
    waving_flag(img, first, 6, 7, 86, 52, 0.0)
    pole(img, 60, 40)
    waving_flag(img, second, 63, 41, 86, 52, 1.1)
    img.save(path, format="BMP")


# ---- the decorative picture ----

def decorative(path):
    w, h = 79, 282
    img = Image.new("RGB", (w, h))
    px = img.load()
    for y in range(h):
        t = y / (h - 1)
        for x in range(w):
            s = x / (w - 1)
            r = int(18 + 30 * t + 10 * s)
            g = int(42 + 70 * t + 20 * s)
            b = int(92 + 90 * t - 20 * s)
            px[x, y] = (r, g, b)
    draw = ImageDraw.Draw(img)
    # A faint column of hexadecimal digest digits behind the title.
    mono = ImageFont.truetype(FONT_MONO, 9)
    digits = "900150983CD24FB0D6963F7D28E17F72A448017AAF21D8525FC10AE87AA6729D"
    for row in range(0, h, 11):
        start = (row // 11 * 7) % len(digits)
        line = (digits * 2)[start:start + 12]
        draw.text((2, row), line, font=mono, fill=(70, 110, 160))
    # The program's name, upright along the picture.
    title = Image.new("RGBA", (h - 20, 40), (0, 0, 0, 0))
    tdraw = ImageDraw.Draw(title)
    font = ImageFont.truetype(FONT_BOLD, 30)
    box = tdraw.textbbox((0, 0), "Quandrel", font=font)
    tx = (title.width - (box[2] - box[0])) // 2 - box[0]
    ty = (title.height - (box[3] - box[1])) // 2 - box[1]
    shadow = Image.new("RGBA", title.size, (0, 0, 0, 0))
    ImageDraw.Draw(shadow).text((tx + 2, ty + 2), "Quandrel", font=font, fill=(0, 0, 0, 160))
    shadow = shadow.filter(ImageFilter.GaussianBlur(1.5))
    tdraw.text((tx, ty), "Quandrel", font=font, fill=(240, 246, 255, 255))
    title = Image.alpha_composite(shadow, title).rotate(90, expand=True)
    img.paste(title, ((w - title.width) // 2, 10), title)
    # A check mark at the foot.
    draw.line([(22, 258), (34, 270), (58, 242)], fill=(120, 230, 140), width=5)
    img.save(path, format="JPEG", quality=92)


# ---- the icon ----

ICON_SIZES = (16, 48, 64, 128, 256)


def icon(path, pixels=32):
    scale = 8
    size = 32 * scale
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    draw.rounded_rectangle([8, 8, size - 9, size - 9], radius=48, fill=(28, 70, 140, 255),
                           outline=(12, 30, 70, 255), width=10)
    font = ImageFont.truetype(FONT_BOLD, 150)
    box = draw.textbbox((0, 0), "Q", font=font)
    draw.text(((size - (box[2] - box[0])) // 2 - box[0], (size - (box[3] - box[1])) // 2 - box[1] - 10),
              "Q", font=font, fill=(240, 246, 255, 255))
    draw.line([(120, 190), (160, 230), (236, 130)], fill=(110, 230, 130, 255), width=26)
    img.resize((pixels, pixels), Image.LANCZOS).save(path, format="PNG")


def main():
    os.makedirs(OUT, exist_ok=True)
    decorative(os.path.join(OUT, "Image1.jpg"))
    flag_pair(austria, germany, os.path.join(OUT, "German.bmp"))
    flag_pair(united_states, united_kingdom, os.path.join(OUT, "English.bmp"))
    icon(os.path.join(OUT, "quandrel.png"))
    icons()


def icons():
    os.makedirs(os.path.join(OUT, "icons"), exist_ok=True)
    for pixels in ICON_SIZES:
        icon(os.path.join(OUT, "icons", "quandrel-%d.png" % pixels), pixels)


if __name__ == "__main__":
    main()
