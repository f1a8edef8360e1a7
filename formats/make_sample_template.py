#!/usr/bin/python3
"""Draws formats/sample-template.png, the template that formats/sample.qvl cuts up.

Run it from anywhere with the system's Python 3 and Pillow (Debian: python3-pil):
    /usr/bin/python3 formats/make_sample_template.py
The result is committed; run this again only after changing the drawing or the layout.
Every piece sits where sample.qvl expects it; the grey background between the pieces is not
part of any skin file.
"""

import os

from PIL import Image, ImageDraw, ImageFont

WIDTH, HEIGHT = 256, 112
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "sample-template.png")

FONT_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"


def font(size):
    try:
        return ImageFont.truetype(FONT_PATH, size)
    except OSError:
        return ImageFont.load_default()


def vertical_gradient(draw, box, top, bottom):
    left, y0, right, y1 = box
    for y in range(y0, y1):
        t = (y - y0) / max(1, y1 - y0 - 1)
        colour = tuple(round(a + (b - a) * t) for a, b in zip(top, bottom)) + (255,)
        draw.line([(left, y), (right - 1, y)], fill=colour)


def window_frame(draw):
    # win_top.bmp: the title strip of the window, 200 x 20.
    vertical_gradient(draw, (0, 0, 200, 20), (92, 132, 212), (40, 72, 150))
    draw.line([(0, 0), (199, 0)], fill=(170, 200, 255, 255))
    draw.text((8, 3), "Sample window", font=font(11), fill=(255, 255, 255, 255))
    # win_bottom.bmp: the bottom edge, 200 x 12.
    vertical_gradient(draw, (0, 20, 200, 32), (224, 228, 240), (150, 160, 190))
    draw.line([(0, 31), (199, 31)], fill=(60, 70, 110, 255))
    # win_left.bmp and win_right.bmp: the two sides, 4 x 40 each.
    for x0, light in ((200, True), (204, False)):
        for x in range(x0, x0 + 4):
            shade = 120 + (x - x0) * 30 if light else 210 - (x - x0) * 30
            draw.line([(x, 0), (x, 39)], fill=(shade // 2, shade // 2 + 20, shade, 255))


def title_bar(draw):
    # titlebar.bmp is built from three entries: left cap, right cap, middle.
    vertical_gradient(draw, (0, 32, 16, 48), (250, 200, 90), (200, 120, 30))
    draw.rectangle([3, 35, 12, 44], outline=(120, 60, 0, 255))
    vertical_gradient(draw, (16, 32, 32, 48), (250, 200, 90), (200, 120, 30))
    draw.ellipse([19, 35, 28, 44], outline=(120, 60, 0, 255))
    vertical_gradient(draw, (32, 32, 128, 48), (255, 230, 150), (220, 160, 60))
    draw.text((38, 34), "quorvane", font=font(10), fill=(90, 40, 0, 255))


def buttons(draw):
    labels = [("OK", False), ("OK", True), ("Cancel", False), ("Cancel", True)]
    for i, (label, pressed) in enumerate(labels):
        x0 = i * 48
        top, bottom = ((170, 180, 200), (235, 240, 250)) if pressed else ((245, 248, 255), (180, 190, 215))
        vertical_gradient(draw, (x0, 48, x0 + 48, 68), top, bottom)
        draw.rectangle([x0, 48, x0 + 47, 67], outline=(70, 80, 120, 255))
        text_font = font(10)
        width = draw.textlength(label, font=text_font)
        shift = 1 if pressed else 0
        draw.text((x0 + (48 - width) / 2 + shift, 51 + shift), label, font=text_font,
                  fill=(20, 30, 60, 255))


def gauge(draw):
    # bar_back.bmp, 122 x 10, and bar_hp.bmp, whose 120 x 8 block sits at (1,1) of its file.
    draw.rectangle([0, 68, 121, 77], fill=(40, 40, 48, 255), outline=(10, 10, 14, 255))
    for x in range(122, 242):
        t = (x - 122) / 119
        draw.line([(x, 68), (x, 75)], fill=(round(200 + 55 * t), round(40 + 60 * t), 40, 255))
    draw.line([(122, 69), (241, 69)], fill=(255, 170, 160, 255))


def item_window(draw):
    # itemwin_mid.bmp: a tiled middle piece, 128 x 24.
    for y in range(80, 104):
        for x in range(0, 128):
            on = ((x // 8) + (y // 8)) % 2 == 0
            draw.point((x, y), fill=(236, 230, 214, 255) if on else (222, 214, 196, 255))
    draw.line([(0, 80), (127, 80)], fill=(150, 130, 100, 255))


def icons(image):
    # potion.png and gem.png: 24 x 24 icons, transparent around the drawing, with a soft edge.
    layer = Image.new("RGBA", (48, 24), (0, 0, 0, 0))
    draw = ImageDraw.Draw(layer)
    draw.ellipse([3, 7, 20, 23], fill=(200, 30, 60, 255), outline=(90, 0, 20, 255))
    draw.rectangle([9, 1, 14, 8], fill=(200, 210, 230, 255), outline=(90, 90, 110, 255))
    draw.ellipse([7, 11, 11, 15], fill=(255, 160, 180, 255))
    draw.polygon([(36, 2), (45, 10), (36, 22), (27, 10)], fill=(60, 160, 230, 220),
                 outline=(20, 60, 120, 255))
    draw.line([(30, 10), (42, 10)], fill=(200, 240, 255, 160))
    # A half-transparent glow ring, so that alpha between 0 and 255 is carried too.
    glow = Image.new("RGBA", (48, 24), (0, 0, 0, 0))
    ImageDraw.Draw(glow).ellipse([1, 5, 22, 23], outline=(255, 220, 120, 96), width=1)
    layer = Image.alpha_composite(glow, layer)
    image.paste(layer, (208, 0))


def main():
    image = Image.new("RGBA", (WIDTH, HEIGHT), (128, 128, 128, 255))
    draw = ImageDraw.Draw(image)
    window_frame(draw)
    title_bar(draw)
    buttons(draw)
    gauge(draw)
    item_window(draw)
    icons(image)
    image.save(OUT, optimize=True)
    print("wrote", OUT)


if __name__ == "__main__":
    main()
