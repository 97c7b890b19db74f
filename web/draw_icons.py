"""Draws the site's icons without a browser: a yellow W in a cyan double
frame on black, the game's text-mode colours, at the sizes an installed web
app needs.

Usage: draw_icons.py OUTDIR   (writes OUTDIR/icon-192.png and icon-512.png;
needs PIL (python3-pil) and fonts-dejavu-core)
"""
import os
import sys

from PIL import Image, ImageDraw, ImageFont

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf"
SIZES = (192, 512)
BLACK, CYAN, YELLOW = (0x00, 0x00, 0x00), (0x55, 0xFF, 0xFF), (0xFF, 0xFF, 0x55)


def icon(size):
    image = Image.new("RGB", (size, size), BLACK)
    draw = ImageDraw.Draw(image)
    line = max(2, size // 40)
    for inset in (size // 12, size // 12 + 2 * line):
        draw.rectangle([inset, inset, size - 1 - inset, size - 1 - inset], outline=CYAN, width=line)
    font = ImageFont.truetype(FONT, size * 5 // 8)
    draw.text((size / 2, size / 2), "W", font=font, fill=YELLOW, anchor="mm")
    return image


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for size in SIZES:
        icon(size).save(os.path.join(out, "icon-%d.png" % size), optimize=True)


if __name__ == "__main__":
    main()
