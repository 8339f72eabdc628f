#!/usr/bin/env python3
"""Writes the promotion and feedback UI: the cross-promotion corner widget
(assets/templates/CrossPromotion.json) with its four built-in tiles
(assets/textures/crossprom_tile_*.png), the rate-us prompt with the feedback form
(assets/templates/RateUs.json) and their sprite atlas (assets/sprites/promotion.png + .json).
References inside the templates are relative, so a scene can place them anywhere.
Only the standard library is used."""

import argparse
import json
import math
import os
import sys

from make_ui_atlas import OWNS_INPUT, caption_box, write_png

WHITE = [1, 1, 1, 1]
INK = [0.07, 0.09, 0.16, 1]
PANEL = [0.1, 0.13, 0.22, 1]
DIM = [0, 0, 0, 0.55]
YELLOW = [1, 0.8, 0.15, 1]
GREEN = [0.2, 0.7, 0.32, 1]
GREY = [0.45, 0.48, 0.55, 1]
ATLAS = "sprites/promotion"
# Panels and buttons share the menus' white nine-sliced plate, so their corners stay crisp.
MENU_ATLAS = "sprites/menu"

# Sprites of the atlas: name -> (x, y, size) from the top-left corner, all square.
CELLS = {"_IN": (0, 0, 64), "_Out": (64, 0, 64), "corner": (128, 0, 64), "ring": (192, 0, 64),
         "star": (0, 64, 64), "white": (64, 64, 32),
         "strip": (0, 192, 256)}
ATLAS_W, ATLAS_H = 256, 448


def node(name, pos=(0, 0), components=None, children=None, active=True, scale=None):
    n = {"name": name, "position": [pos[0], pos[1], 0]}
    if not active:
        n["active"] = False
    if scale is not None:
        n["scale"] = [scale, scale, scale]
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


def sprite(w, h, colour, depth, name, atlas=ATLAS, **extra):
    c = {"type": "UISprite", "spriteName": name, "width": w, "height": h, "color": colour,
         "depth": depth}
    if atlas:
        c["atlas"] = atlas
    c.update(extra)
    return c


def plate(w, h, colour, depth):
    """A rounded panel or button face: the menus' white nine-sliced plate, tinted."""
    return sprite(w, h, colour, depth, "button_white", atlas=MENU_ATLAS)


def label(words, size, depth, colour=WHITE, **extra):
    c = {"type": "UILabel", "text": words, "fontSize": size, "depth": depth, "color": colour}
    c.update(extra)
    return c


def text(name, words, size, depth, pos=(0, 0), colour=WHITE, active=True, **extra):
    return node(name, pos, [label(words, size, depth, colour, **extra)], active=active)


def click(target, method, argument=None):
    call = {"target": target, "method": method}
    if argument:
        call["argument"] = argument
    return {"type": "UIButton", "onClick": [call]}


def button(name, pos, w, h, caption, colour, depth, target, method, children=None):
    ink = INK if colour == YELLOW else WHITE
    return node(name, pos, [plate(w, h, colour, depth), click(target, method)],
                [text("Label", caption, 30, depth + 1, colour=ink, **caption_box(w, h))] +
                (children or []))




def blocker(depth):
    """A dimmed full screen that takes every press the prompt above it does not."""
    return node("Blocker", (0, 0), [sprite(2600, 1600, DIM, depth, "white"), {"type": "UIButton"}])


# ---- the cross-promotion widget ----------------------------------------------------------

TILE_SIZE = 92  # UI units: a tile's ring
RING_INNER = 0.78  # the ring's hole, as a share of its radius
TILE_RADIUS = 175  # UI units from the corner to each tile's centre
# Depth band of the widget: over a menu page (20s), under the menu's prompts (60 and up), so the
# open strip covers the buttons it lies on and takes the presses there.
WIDGET_DEPTH = 30
STRIP_RADIUS = 265  # UI units from the corner to the strip's outer edge
TILE_ANGLES = {"Prev": 78, "Current": 45, "Next": 12}  # degrees from the x axis


def tile_pos(slot):
    a = math.radians(TILE_ANGLES[slot])
    return (round(TILE_RADIUS * math.cos(a), 1), round(TILE_RADIUS * math.sin(a), 1))


def cross_promotion():
    kids = [
        node("Sprite_RoundStrip", (0, 0),
             [sprite(270, 270, [1, 1, 1, 0.92], WIDGET_DEPTH + 1, "strip", pivot=[0, 0]),
              # Takes the presses on the open strip: a disc round the corner, of which the
              # quarter under the strip is ever pressed.
              {"type": "UIButton", "hitSize": [2 * STRIP_RADIUS, 2 * STRIP_RADIUS],
               "hitRadius": STRIP_RADIUS}],
             [node("Sprite", (270, 0))]),
    ]
    for slot, method in (("Prev", "Clicked_ButtonPrev"), ("Current", "Clicked_ButtonCurrent"),
                         ("Next", "Clicked_ButtonNext")):
        kids.append(node("Button_" + slot, tile_pos(slot),
                         [sprite(TILE_SIZE, TILE_SIZE, YELLOW if slot == "Current" else WHITE,
                                 WIDGET_DEPTH + 2, "ring"),
                          click("../..", method)]))
    # An icon of any shape fits inside its ring's hole (the square in the circle).
    icon = math.floor(2 * RING_INNER * TILE_SIZE / 2 / math.sqrt(2))
    for slot in ("Prev", "Current", "Next"):
        kids.append(node("Texture_" + slot, tile_pos(slot),
                         [{"type": "UITexture", "width": icon, "height": icon,
                           "keepAspect": True, "depth": WIDGET_DEPTH + 3}]))
    corner = node("Button_Corner_Main", (0, 0),
                  [sprite(104, 104, YELLOW, WIDGET_DEPTH + 4, "corner"),
                   {"type": "UIButton", "onClick": [{"target": "..",
                                                     "method": "Clicked_CrossPromo"}]}],
                  kids)
    tiles = ["textures/crossprom_tile_%d" % i for i in range(1, 5)]
    return node("CrossPromotion", (0, 0),
                [{"type": "Controller_CrossPromotion", "texture": tiles},
                 sprite(44, 44, INK, WIDGET_DEPTH + 5, "_Out")],
                [corner])


# ---- the rate-us prompt and the feedback form ---------------------------------------------

def star_prompt():
    stars = []
    for i in range(1, 6):
        x = (i - 3) * 96
        stars.append(node(str(i), (x, 30),
                          [sprite(84, 84, GREY, 103, "star"),
                           click("../../..", "rateUsStarsTap")],
                          [node("fill", (0, 0), [sprite(84, 84, YELLOW, 104, "star")],
                                active=False)]))
    hint = text("Label2", "Tap a star first", 24, 106, (0, 60), YELLOW, active=False)
    panel = node("Panel", (0, 0), [plate(660, 420, PANEL, 101)], [
        text("Title", "ENJOYING TAXI?", 44, 102, (0, 150)),
        text("Ask", "How many stars would you give it?", 28, 102, (0, 95)),
    ] + stars + [
        button("Rate", (-130, -130), 220, 80, "RATE", YELLOW, 103, "../../..", "rate_yes_fn",
               [hint]),
        button("Later", (130, -130), 220, 80, "LATER", GREY, 103, "../../..", "rate_later_fn"),
    ])
    return node("rate_us_prompt_new", (0, 0), [OWNS_INPUT], [blocker(100), panel], active=False)


FEEDBACK_LIMIT = 500  # characters the feedback field takes


def feedback_form():
    # Both in the band between the mail box and the buttons, across the panel's middle (they
    # hang below SEND, at its left).
    hint = text("feedBackText", "Please write a few words first", 24, 125, (130, 62), YELLOW,
                active=False, maxWidth=600, maxHeight=40)
    submit = text("submitText", "Submitting.", 26, 125, (130, 62), WHITE, active=False,
                  maxWidth=600, maxHeight=40)
    mail_box = node("mail_box", (0, 20),
                    [sprite(560, 170, [0.95, 0.95, 0.92, 1], 122, "white"),
                     {"type": "UIButton", "onClick": [{"target": "../..",
                                                       "method": "Clicked_MailBox"}]},
                     {"type": "UIInput", "characterLimit": FEEDBACK_LIMIT,
                      "placeholder": "Press here to Write"}],
                    [node("Label", (0, 0), [label("Press here to Write", 26, 123, INK,
                                                  autoSize=False, wrap=True, keepInside=True,
                                                  width=530, height=150)])])
    # Under the box's right end; the form fills in the count as the player types.
    counter = text("counter", "0 / %d" % FEEDBACK_LIMIT, 18, 122, (225, -82), WHITE)
    panel = node("Panel", (0, 0), [plate(660, 440, PANEL, 121)], [
        text("Title", "HOW CAN WE DO BETTER?", 36, 122, (0, 170)),
        mail_box,
        counter,
        button("send", (-130, -150), 220, 80, "SEND", GREEN, 123, "../..", "SendEmail",
               [hint, submit]),
        button("close", (130, -150), 220, 80, "CLOSE", GREY, 123, "../..", "Clicked_Close"),
    ])
    return node("rate_us_submit_prompt", (0, 0),
                [{"type": "rateUs_feedBack", "rate_us_prompt_new": "../rate_us_prompt_new",
                  "submitting_text": "./Panel/send/submitText"}, OWNS_INPUT],
                [blocker(120), panel], active=False)


def feedback_notice():
    rate_submit = node("rate_submit", (0, 30), None,
                       [text("feedBackText", "Thank you for your feedback!", 32, 142)])
    panel = node("Panel", (0, 0), [plate(560, 260, PANEL, 141)], [
        rate_submit,
        button("Ok", (0, -70), 220, 80, "OK", YELLOW, 143, "../../..", "feedBack_close"),
    ])
    return node("rate_us_Feedback_prompt", (0, 0), [OWNS_INPUT], [blocker(140), panel],
                active=False)


def rate_us():
    return node("Rate_Us", (0, 0), [
        {"type": "UIRoot", "sortingOrder": 100},
        {"type": "Rateus_Handler", "rate_us_prompt": "./rate_us_prompt_new",
         "rate_us_Feedback_prompt": "./rate_us_Feedback_prompt",
         "rate_us_submit_prompt": "./rate_us_submit_prompt"},
        {"type": "RewardVideoCalling", "VideoAddCongoPrompt": "./VideoAddCongoPrompt"},
    ], [star_prompt(), feedback_form(), feedback_notice(),
        {"template": "templates/VideoReward", "name": "VideoAddCongoPrompt"}])


# ---- pictures ------------------------------------------------------------------------------

def star_shape(x, y, size):
    cx = cy = (size - 1) / 2
    outer, inner = size * 0.48, size * 0.2
    pts = []
    for k in range(10):
        a = math.pi / 2 + k * math.pi / 5
        r = outer if k % 2 == 0 else inner
        pts.append((cx + r * math.cos(a), cy - r * math.sin(a)))
    inside = False
    for i in range(10):
        (x1, y1), (x2, y2) = pts[i], pts[(i + 1) % 10]
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            inside = not inside
    return inside


def cell_pixel(name, x, y, size):
    c = (size - 1) / 2
    d = math.hypot(x - c, y - c) / (size / 2)
    if name == "white":
        return True
    if name == "corner":
        return d <= 0.97
    if name == "ring":
        return RING_INNER <= d <= 0.97
    if name == "star":
        return star_shape(x, y, size)
    if name == "strip":  # a quarter ring round the bottom-left corner
        r = math.hypot(x, size - 1 - y) / size
        return 0.44 <= r <= 0.98
    # Arrows: "_Out" (folded) points out of the corner, "_IN" (strip out) back into it.
    u, v = x / (size - 1), 1 - y / (size - 1)
    if name == "_IN":
        u, v = 1 - u, 1 - v
    along = (u + v) / 2
    across = abs(u - v)
    head = along > 0.55 and across < (1 - along) * 1.6
    shaft = 0.15 < along <= 0.6 and across < 0.16
    return head or shaft


def atlas_pixels():
    rows = [[(0, 0, 0, 0)] * ATLAS_W for _ in range(ATLAS_H)]
    for name, (ox, oy, size) in CELLS.items():
        for y in range(size):
            for x in range(size):
                if cell_pixel(name, x, y, size):
                    rows[oy + y][ox + x] = (255, 255, 255, 255)
    return rows


TILE_COLOURS = [((255, 196, 40), (40, 40, 60)), ((60, 150, 240), (255, 255, 255)),
                ((90, 200, 110), (255, 255, 255)), ((230, 80, 70), (255, 240, 200))]


def tile_pixels(index, size=96):
    back, mark = TILE_COLOURS[index]
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            u, v = x / (size - 1) - 0.5, y / (size - 1) - 0.5
            if index == 0:    # a taxi roof sign
                on = abs(u) < 0.32 and abs(v) < 0.14
            elif index == 1:  # a wheel
                r = math.hypot(u, v)
                on = 0.2 < r < 0.36 or r < 0.07
            elif index == 2:  # a flag
                on = (-0.3 < u < -0.22 and abs(v) < 0.36) or (-0.22 < u < 0.3 and -0.36 < v < 0)
            else:             # a chequered finish
                on = abs(u) < 0.32 and abs(v) < 0.32 and (int((u + 0.32) * 6.25) +
                                                          int((v + 0.32) * 6.25)) % 2 == 0
            row.append(mark + (255,) if on else back + (255,))
        rows.append(row)
    return rows


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--assets", default=os.path.join(here, "..", "assets"),
                        help="the assets root to write below")
    assets = parser.parse_args().assets
    for sub in ("templates", "textures", "sprites"):
        os.makedirs(os.path.join(assets, sub), exist_ok=True)
    for name, tree in (("CrossPromotion", cross_promotion()), ("RateUs", rate_us())):
        with open(os.path.join(assets, "templates", name + ".json"), "w") as f:
            json.dump(tree, f, indent=1)
            f.write("\n")
    for i in range(4):
        write_png(os.path.join(assets, "textures", "crossprom_tile_%d.png" % (i + 1)), 96, 96,
                  tile_pixels(i))
    write_png(os.path.join(assets, "sprites", "promotion.png"), ATLAS_W, ATLAS_H, atlas_pixels())
    listing = {"sprites": {name: {"x": x, "y": y, "w": s, "h": s}
                           for name, (x, y, s) in CELLS.items()}}
    with open(os.path.join(assets, "sprites", "promotion.json"), "w") as f:
        json.dump(listing, f, indent=2)
        f.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
