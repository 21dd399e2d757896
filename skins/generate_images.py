#!/usr/bin/python3
# Draws every PNG of the two skins and update's window icon.
#   /usr/bin/python3 skins/generate_images.py      (Debian's python3-pil, fonts-wqy-microhei)
# The output is committed; run this again after changing a colour, a caption or a size.
# Shapes are drawn at four times their size and scaled down so edges stay smooth.
import math
import os

from PIL import Image, ImageDraw, ImageFilter, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
FONT_FILE = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
PRODUCT = "Brontavi"
SS = 4  # supersampling factor for shapes

# One palette for both programs.
BLUE = (43, 124, 246)
BLUE_HOT = (74, 144, 255)
BLUE_DOWN = (30, 98, 204)
BAND_TOP = (22, 84, 214)
BAND_BOTTOM = (52, 148, 246)
WHITE = (255, 255, 255)
INK = (51, 51, 51)
GREY_TEXT = (136, 136, 136)
LINE = (201, 210, 222)
WARN = (245, 108, 45)
DANGER = (232, 84, 84)
ON_DARK = (216, 220, 227)


def rgba(c, a=255):
    return (c[0], c[1], c[2], a)


def font(size):
    return ImageFont.truetype(FONT_FILE, size)


def canvas(w, h, fill=(0, 0, 0, 0)):
    return Image.new("RGBA", (w, h), fill)


def shrink(big, w, h):
    return big.resize((w, h), Image.LANCZOS)


def rounded(w, h, radius, fill, outline=None, width=1, inset=0.0):
    """A w x h RGBA tile with a smooth rounded rectangle."""
    big = canvas(w * SS, h * SS)
    d = ImageDraw.Draw(big)
    box = [inset * SS, inset * SS, (w - inset) * SS - 1, (h - inset) * SS - 1]
    d.rounded_rectangle(box, radius=radius * SS, fill=fill,
                        outline=outline, width=int(width * SS) if outline else 0)
    return shrink(big, w, h)


def text_size(text, size, bold=False):
    f = font(size * SS)
    l, t, r, b = f.getbbox(text, stroke_width=bold_stroke(size) if bold else 0)
    return (r - l) / SS, (b - t) / SS


def bold_stroke(size):
    return max(1, round(size * SS * 0.03))


def text_layer(w, h, text, size, color, bold=False, align="center", x=0, dy=0.0):
    """Text in its own w x h layer, vertically centred on its ink; bold by a thin stroke."""
    # Regular text is drawn at its own size, where the font's hinting keeps it crisp.
    k = SS if bold else 1
    f = font(size * k)
    sw = bold_stroke(size) if bold else 0
    big = canvas(w * k, h * k)
    d = ImageDraw.Draw(big)
    l, t, r, b = d.textbbox((0, 0), text, font=f, stroke_width=sw)
    if align == "center":
        px = (w * k - (r - l)) / 2 - l
    else:
        px = x * k - l
    py = (h * k - (b - t)) / 2 - t + dy * k
    if k == 1:
        px, py = round(px), round(py)
    d.text((px, py), text, font=f, fill=color, stroke_width=sw, stroke_fill=color)
    return shrink(big, w, h) if k > 1 else big


def over(base, layer, at=(0, 0)):
    base.alpha_composite(layer, at)
    return base


def fit_size(text, max_w, size, bold=False):
    while size > 9 and text_size(text, size, bold)[0] > max_w:
        size -= 1
    return size


def stack(*tiles):
    w = tiles[0].width
    out = canvas(w, sum(t.height for t in tiles))
    y = 0
    for t in tiles:
        out.alpha_composite(t, (0, y))
        y += t.height
    return out


def save(img, *parts):
    path = os.path.join(HERE, *parts)
    img.save(path, optimize=True)


# ---------------------------------------------------------------- shared pieces

def gradient(w, h, top, bottom):
    """Mostly top-to-bottom, a little left-to-right."""
    img = canvas(w, h)
    px = img.load()
    for y in range(h):
        for x in range(w):
            t = (y / (h - 1)) * 0.7 + (x / (w - 1)) * 0.3
            px[x, y] = tuple(int(top[i] + (bottom[i] - top[i]) * t) for i in range(3)) + (255,)
    return img


def band_decor(img, band_h):
    """Soft translucent circles over the band."""
    w = img.width
    big = canvas(w * SS, band_h * SS)
    d = ImageDraw.Draw(big)
    for cx, cy, r, a in ((520, -30, 150, 22), (590, 120, 90, 16), (60, band_h + 10, 120, 14),
                         (250, -80, 110, 10)):
        d.ellipse([(cx - r) * SS, (cy - r) * SS, (cx + r) * SS, (cy + r) * SS], fill=(255, 255, 255, a))
    img.alpha_composite(shrink(big, w, band_h), (0, 0))


def band_wave(img, band_h, below):
    """White area below the band with a soft curved top edge."""
    w, h = img.size
    big = canvas(w * SS, h * SS)
    d = ImageDraw.Draw(big)
    d.rectangle([0, band_h * SS, w * SS, h * SS], fill=below)
    d.ellipse([-w * 0.4 * SS, (band_h - 26) * SS, w * 1.4 * SS, (band_h + 200) * SS], fill=below)
    img.alpha_composite(shrink(big, w, h))


def emblem(size):
    """The product's mark: a white rounded square with a bold blue initial."""
    tile = rounded(size, size, size * 0.26, rgba(WHITE))
    return over(tile, text_layer(size, size, PRODUCT[0], int(size * 0.62), rgba(BLUE), bold=True))


def shadow_of(img, blur, alpha, offset=(0, 3)):
    a = img.getchannel("A").point(lambda v: v * alpha // 255)
    sh = Image.new("RGBA", img.size, (8, 30, 80, 0))
    sh.putalpha(a)
    pad = blur * 3
    out = canvas(img.width + 2 * pad, img.height + 2 * pad)
    out.alpha_composite(sh, (pad + offset[0], pad + offset[1]))
    return out.filter(ImageFilter.GaussianBlur(blur)), pad


def window_bg(band_h, emblem_y, emblem_size, emblem_cx=300):
    w, h = 600, 400
    img = gradient(w, h, BAND_TOP, BAND_BOTTOM)
    band_decor(img, band_h)
    band_wave(img, band_h, rgba(WHITE))
    mark = emblem(emblem_size)
    sh, pad = shadow_of(mark, 6, 90, (0, 4))
    x = emblem_cx - emblem_size // 2
    img.alpha_composite(sh, (x - pad, emblem_y - pad))
    img.alpha_composite(mark, (x, emblem_y))
    # A hairline frame keeps the borderless window apart from what lies behind it.
    d = ImageDraw.Draw(img)
    d.rectangle([0, 0, w - 1, h - 1], outline=(0, 0, 0, 40))
    return img


def logo(w, h, mark):
    img = canvas(w, h)
    m = emblem(mark)
    img.alpha_composite(m, (0, (h - mark) // 2))
    room = w - mark - 6
    size = fit_size(PRODUCT, room, int(h * 0.5), bold=True)
    img.alpha_composite(text_layer(room, h, PRODUCT, size, rgba(WHITE), bold=True, align="left"),
                        (mark + 6, 0))
    return img


def title_glyph(kind, color, a):
    big = canvas(12 * SS, 12 * SS)
    d = ImageDraw.Draw(big)
    c = rgba(color, a)
    lw = int(1.6 * SS)
    if kind == "min":
        d.line([(1.5 * SS, 6.5 * SS), (10.5 * SS, 6.5 * SS)], fill=c, width=lw)
    else:
        d.line([(1.8 * SS, 1.8 * SS), (10.2 * SS, 10.2 * SS)], fill=c, width=lw)
        d.line([(10.2 * SS, 1.8 * SS), (1.8 * SS, 10.2 * SS)], fill=c, width=lw)
    return shrink(big, 12, 12)


def title_button(kind):
    # White glyphs read on the blue band and on the black reasons page alike.
    return stack(title_glyph(kind, WHITE, 200), title_glyph(kind, WHITE, 255),
                 title_glyph(kind, (200, 215, 240), 255))


def pill_button(w, h, caption, size, fill, text, outline=None, radius=None, margin=1.0, bold=True):
    r = (h - 2 * margin) / 2 if radius is None else radius
    tile = rounded(w, h, r, fill, outline=outline, width=1, inset=margin)
    return over(tile, text_layer(w, h, caption, size, text, bold=bold, dy=-0.5))


def three_states(w, h, caption, size, states, **kw):
    return stack(*(pill_button(w, h, caption, size, f, t, outline=o, **kw) for f, t, o in states))


def progress_images(folder):
    save(canvas(10, 3, rgba(BLUE)), folder, "progress_pos.png")
    save(canvas(10, 4, (227, 232, 239, 255)), folder, "progress_sink.png")


def check_box(selected, hot=False):
    if selected:
        tile = rounded(13, 13, 2.5, rgba(BLUE))
        big = canvas(13 * SS, 13 * SS)
        ImageDraw.Draw(big).line([(3.2 * SS, 6.8 * SS), (5.6 * SS, 9.2 * SS), (10 * SS, 4 * SS)],
                                 fill=rgba(WHITE), width=int(1.7 * SS), joint="curve")
        return over(tile, shrink(big, 13, 13))
    return rounded(13, 13, 2.5, rgba(WHITE), outline=rgba(BLUE if hot else (154, 164, 178)), width=1)


# ---------------------------------------------------------------- update

def update_skin():
    f = "update"
    # The mark lines up with btn_install and btn_exec, whose layout puts them at x 200..378.
    save(window_bg(band_h=312, emblem_y=62, emblem_size=84, emblem_cx=289), f, "bg_main.png")
    save(logo(133, 38, 30), f, "logo.png")
    save(title_button("min"), f, "btn_min.png")
    save(title_button("close"), f, "btn_close.png")
    # The big buttons sit on the blue band: white pills with blue captions.
    big_states = [(rgba(WHITE), rgba(BLUE), None), ((238, 245, 255, 255), rgba(BLUE_HOT), None),
                  ((214, 228, 250, 255), rgba(BLUE_DOWN), None)]
    for name, caption in (("btn_start.png", "立即安装"), ("btn_finish.png", "立即启动")):
        tiles = []
        for fill, text, _ in big_states:
            tile = canvas(178, 58)
            body = pill_button(170, 50, caption, 20, fill, text, margin=0.5)
            sh, pad = shadow_of(body, 3, 70, (0, 2))
            tile.alpha_composite(sh.crop((pad - 4, pad - 3, pad - 4 + 178, pad - 3 + 58)))
            tile.alpha_composite(body, (4, 3))
            tiles.append(tile)
        save(stack(*tiles), f, name)
    save(three_states(60, 32, "浏览", 13, [
        ((245, 247, 250, 255), rgba(INK), rgba(LINE)),
        ((240, 246, 255, 255), rgba(BLUE), rgba(BLUE)),
        ((222, 233, 250, 255), rgba(BLUE_DOWN), rgba(BLUE_DOWN))], radius=4, bold=False, margin=0.5),
        f, "btn_browse.png")
    save(stack(check_box(False), check_box(False, hot=True), check_box(True)), f, "checkbox.png")
    edit = canvas(224, 30, rgba(WHITE))
    ImageDraw.Draw(edit).rectangle([0, 0, 223, 29], outline=rgba(LINE))
    save(edit, f, "edit.png")
    progress_images(f)


def update_icon():
    frames = []
    for s in (256, 48, 32, 16):
        big = canvas(s * SS, s * SS)
        d = ImageDraw.Draw(big)
        d.rounded_rectangle([0, 0, s * SS - 1, s * SS - 1], radius=s * SS * 0.22, fill=rgba(BLUE))
        # A circular arrow, the usual sign for "update": open at the top, its head at the
        # upper right pointing back over the gap.
        c, r, lw = s * SS / 2, s * SS * 0.27, max(SS, int(s * SS * 0.095))
        d.arc([c - r, c - r, c + r, c + r], start=-60, end=225, fill=rgba(WHITE), width=lw)
        th = math.radians(-60)
        mid = r - lw / 2
        px, py = c + mid * math.cos(th), c + mid * math.sin(th)
        nx, ny = math.cos(th), math.sin(th)            # outwards
        tx, ty = math.sin(th), -math.cos(th)           # along the arrow's way
        half, length = lw * 1.15, lw * 1.5
        d.polygon([(px + nx * half, py + ny * half), (px - nx * half, py - ny * half),
                   (px + tx * length, py + ty * length)], fill=rgba(WHITE))
        frames.append(shrink(big, s, s))
    frames[0].save(os.path.join(HERE, "update.ico"), sizes=[(s, s) for s in (256, 48, 32, 16)],
                   append_images=frames[1:])


# ---------------------------------------------------------------- delvane

def caption_image(w, h, text, size, color, bold=False, align="center"):
    return text_layer(w, h, text, fit_size(text, w - 2, size, bold), color, bold=bold, align=align)


def delvane_skin():
    f = "delvane"
    save(window_bg(band_h=170, emblem_y=56, emblem_size=72), f, "bg_main.png")
    save(logo(95, 36, 24), f, "logo.png")
    save(title_button("min"), f, "btn_min.png")
    save(title_button("close"), f, "btn_close.png")
    save(caption_image(279, 29, "确定要卸载" + PRODUCT + "客户端吗？", 18, rgba(INK), bold=True),
         f, "info_start.png")
    # On the start page staying is the prominent choice, uninstalling the quiet one.
    save(three_states(106, 26, "确定卸载", 13, [
        (rgba(WHITE), rgba((102, 102, 102)), rgba((184, 194, 208))),
        ((255, 244, 244, 255), rgba(DANGER), rgba(DANGER)),
        ((252, 228, 228, 255), rgba((200, 60, 60)), rgba((200, 60, 60)))], bold=False, margin=0.5),
        f, "btn_start.png")
    blue_states = [(rgba(BLUE), rgba(WHITE), None), (rgba(BLUE_HOT), rgba(WHITE), None),
                   (rgba(BLUE_DOWN), rgba(WHITE), None)]
    save(three_states(120, 40, "继续使用", 15, blue_states), f, "btn_cancel.png")
    save(check_box(False), f, "check.png")
    save(check_box(True), f, "checked.png")

    clear = canvas(220, 18)
    main, note = "删除个人本地数据记录", "（请谨慎操作）"
    size = 12
    mw = text_size(main, size)[0]
    clear.alpha_composite(text_layer(220, 18, main, size, rgba((102, 102, 102)), align="left"))
    clear.alpha_composite(text_layer(220, 18, note, size, rgba(WARN), align="left", x=mw + 1))
    save(clear, f, "clear_data.png")

    title = canvas(320, 44)
    title.alpha_composite(text_layer(320, 34, "您的反馈让我们更专业", 22, rgba(WHITE), bold=True))
    ImageDraw.Draw(title).rounded_rectangle([145, 39, 175, 41], radius=1, fill=rgba(BLUE))
    save(title, f, "title.png")
    reasons = ["找不到我想玩的游戏", "下单后无法上号", "不会使用", "之前玩的游戏不玩了",
               "杀毒软件报毒", "不想再用别人的账号了"]
    for k, text in enumerate(reasons, 1):
        save(caption_image(170, 20, text, 14, rgba(ON_DARK), align="left"), f, "reason_%02d.png" % k)
    save(three_states(116, 38, "卸载并提交", 14, blue_states, radius=4), f, "btn_start2.png")
    save(three_states(116, 38, "暂不卸载", 14, [
        ((0, 0, 0, 0), rgba(ON_DARK), rgba((96, 102, 112))),
        ((34, 37, 43, 255), rgba(WHITE), rgba((170, 176, 186))),
        ((52, 56, 64, 255), rgba(WHITE), rgba((170, 176, 186)))], radius=4, bold=False, margin=0.5),
        f, "btn_cancel2.png")
    progress_images(f)

    done = canvas(235, 83)
    head = "卸载成功"
    hw = text_size(head, 26, True)[0]
    icon = 26
    left = (235 - (icon + 10 + hw)) / 2
    big = canvas(icon * SS, icon * SS)
    d = ImageDraw.Draw(big)
    d.ellipse([0, 0, icon * SS - 1, icon * SS - 1], fill=(52, 190, 110, 255))
    d.line([(7 * SS, 13.5 * SS), (11.5 * SS, 18 * SS), (19.5 * SS, 9 * SS)], fill=rgba(WHITE),
           width=int(2.6 * SS), joint="curve")
    done.alpha_composite(shrink(big, icon, icon), (int(left), 11))
    done.alpha_composite(text_layer(235, 48, head, 26, rgba(INK), bold=True, align="left", x=left + icon + 10))
    done.alpha_composite(caption_image(235, 28, "感谢您使用" + PRODUCT + "，期待与您再会", 13, rgba(GREY_TEXT)),
                         (0, 52))
    save(done, f, "info_finish.png")
    save(three_states(190, 66, "谢谢使用", 20, blue_states, margin=6), f, "btn_finish.png")


if __name__ == "__main__":
    update_skin()
    update_icon()
    delvane_skin()
