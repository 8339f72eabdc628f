#!/usr/bin/env python3
"""Writes the scenes around a round: the splash scene (assets/scenes/Scene_Splash.json) with its
privacy prompt, the main menu (assets/scenes/Scene_MainMenu.json) with the carousel, the about,
help, achievements, licence, options, privacy, loading and exit pages, the first start's consent panels
(assets/templates/PrivacyPolicy.json, placed in the first scene), the menu pictures
(assets/sprites/menu.png + menu.json) and the more-games prompt's pictures
(assets/textures/promo_*.png). Same look as the game scene's UI. Only the standard library."""

import argparse
import json
import os
import sys

from make_game_ui import (BLUE, DIM, GREEN, GREY, INK, OWNS_INPUT, RED, WHITE, YELLOW, Call,
                          bind, label, node, sprite, text)
from make_game_ui import button as game_button
from make_garage_ui import blocker
from make_promotion_ui import STRIP_RADIUS
from make_ui_atlas import rounded, write_png

MENU_ATLAS = "sprites/menu"
SKY = [0.09, 0.14, 0.27, 1]
PAGE = 20  # depth band of the pages; the prompts draw above them
PROMPT = 60
PROMPT_INK = INK[:3] + [1]  # prompts lie over a page: opaque, so it does not show through

# name: (x, y, w, h) in the menu atlas.
MENU_SPRITES = {
    "check_sign": (0, 0, 48, 48),
    "check_bar": (48, 0, 48, 48),
    "sound_on": (0, 48, 64, 64),
    "sound_off": (64, 48, 64, 64),
    "lock": (96, 0, 32, 40),
    "badge": (0, 112, 64, 64),
    "button_white": (0, 184, 64, 64),
}
MENU_HEIGHT = 256  # px of the menu atlas; it is 128 px wide
# The white plate is drawn in nine slices, its borders just past the corner radius, so buttons
# of any size keep round corners of 12 units, as the game scene's buttons do.
PLATE_RADIUS = 24  # atlas px
MENU_PIXELS_PER_UNIT = 2


def button(*args, **kwargs):
    """A game-UI button on a white rounded plate, so that every colour shows as it is."""
    b = game_button(*args, **kwargs)
    b["components"][0].update({"spriteName": "button_white", "atlas": MENU_ATLAS})
    return b


def full_screen(colour, depth):
    return sprite(1280, 720, colour, depth, "white")


def menu_sprite(name, w, h, depth, colour=WHITE, **extra):
    return sprite(w, h, colour, depth, name, atlas=MENU_ATLAS, **extra)


def disc_at(cx, cy, r, x, y):
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def paint_menu(name, w, h):
    box = rounded(w, h, 6, (255, 255, 255, 255))
    white, ink = (255, 255, 255, 255), (20, 30, 60, 255)
    green, clear = (40, 190, 70, 255), (0, 0, 0, 0)
    if name == "check_sign":  # an empty box
        return lambda x, y: ink if 5 <= x < w - 5 and 5 <= y < h - 5 else box(x, y)
    if name == "check_bar":  # the box with a tick
        def tick(x, y):
            if not (5 <= x < w - 5 and 5 <= y < h - 5):
                return box(x, y)
            on_short = abs((y - 26) - (x - 12)) < 4 and 12 <= x <= 20
            on_long = abs((y - 34) + (x - 20)) < 4 and 20 <= x <= 38
            return green if on_short or on_long else ink
        return tick
    if name in ("sound_on", "sound_off"):
        def speaker(x, y):
            body = 10 <= x < 24 and 24 <= y < 40
            cone = 24 <= x < 36 and abs(y - 32) <= (x - 24) + 8
            wave = name == "sound_on" and any(
                abs(((x - 30) ** 2 + (y - 32) ** 2) ** 0.5 - r) < 2.2 and x > 40
                for r in (14, 22))
            cross = name == "sound_off" and x > 38 and (abs((x - 50) - (y - 32)) < 3 or
                                                         abs((x - 50) + (y - 32)) < 3) and \
                abs(y - 32) < 10
            if body or cone or wave:
                return white
            return (230, 60, 50, 255) if cross else clear
        return speaker
    if name == "lock":
        def padlock(x, y):
            shackle = abs(((x - 16) ** 2 + (y - 16) ** 2) ** 0.5 - 10) < 3 and y < 18
            body = 4 <= x < 28 and 18 <= y < 38
            return white if shackle or body else clear
        return padlock
    if name == "badge":
        def medal(x, y):
            if disc_at(32, 32, 28, x, y):
                return (255, 200, 40, 255) if not disc_at(32, 32, 20, x, y) else (255, 225, 110,
                                                                                   255)
            return clear
        return medal
    # A button: takes its colour as it is.
    return rounded(w, h, PLATE_RADIUS, (255, 255, 255, 255))


def write_menu_atlas(assets):
    size = MENU_HEIGHT
    pixels = [[(0, 0, 0, 0)] * 128 for _ in range(size)]
    for name, (sx, sy, w, h) in MENU_SPRITES.items():
        paint = paint_menu(name, w, h)
        for y in range(h):
            for x in range(w):
                pixels[sy + y][sx + x] = paint(x, y)
    os.makedirs(os.path.join(assets, "sprites"), exist_ok=True)
    write_png(os.path.join(assets, "sprites", "menu.png"), 128, size, pixels)
    listing = {"pixelsPerUnit": MENU_PIXELS_PER_UNIT,
               "sprites": {n: {"x": x, "y": y, "w": w, "h": h}
                           for n, (x, y, w, h) in MENU_SPRITES.items()}}
    listing["sprites"]["button_white"]["border"] = [PLATE_RADIUS + 2] * 4
    with open(os.path.join(assets, "sprites", "menu.json"), "w") as f:
        json.dump(listing, f, indent=2)
        f.write("\n")


# A 5 x 7 pixel font for the words on the more-games prompt's pictures.
GLYPHS = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "C": ["01111", "10000", "10000", "10000", "10000", "10000", "01111"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "G": ["01111", "10000", "10000", "10111", "10001", "10001", "01111"],
    "H": ["10001", "10001", "10001", "11111", "10001", "10001", "10001"],
    "I": ["11111", "00100", "00100", "00100", "00100", "00100", "11111"],
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "W": ["10001", "10001", "10001", "10101", "10101", "11011", "10001"],
    "X": ["10001", "10001", "01010", "00100", "01010", "10001", "10001"],
    "?": ["01110", "10001", "00001", "00110", "00100", "00000", "00100"],
    " ": ["00000"] * 7,
}


def lettering(words, w, h, scale):
    """A test (x, y) -> True on the pixels of `words`, centred in a w x h picture."""
    width = (6 * len(words) - 1) * scale
    left, top = (w - width) // 2, (h - 7 * scale) // 2

    def on(x, y):
        gx, gy = (x - left) // scale, (y - top) // scale
        if x < left or y < top or gy >= 7 or gx >= 6 * len(words) or gx % 6 == 5:
            return False
        return GLYPHS[words[gx // 6]][gy][gx % 6] == "1"
    return on


def write_promo_textures(assets):
    """The more-games prompt's pictures: coloured plates with their words."""
    textures = os.path.join(assets, "textures")
    os.makedirs(textures, exist_ok=True)
    white = (255, 255, 255, 255)

    def plate(name, w, h, colour, words="", scale=4, radius=10):
        base = rounded(w, h, radius, colour) if radius else (lambda x, y: colour)
        ink = lettering(words, w, h, scale)
        rows = [[white if words and base(x, y)[3] and ink(x, y) else base(x, y)
                 for x in range(w)] for y in range(h)]
        write_png(os.path.join(textures, "promo_%s.png" % name), w, h, rows)

    plate("game_bg", 8, 8, (22, 34, 68, 255), radius=0)
    plate("bg", 8, 8, (14, 20, 40, 255), radius=0)
    plate("exit_text", 340, 60, (20, 30, 60, 255), "EXIT THE GAME?", 3)
    plate("exit", 120, 60, (215, 50, 45, 255), "EXIT")
    plate("rateus", 200, 60, (230, 170, 20, 255), "RATE US")
    plate("back", 120, 60, (90, 100, 120, 255), "BACK")
    plate("more_games", 220, 90, (40, 170, 70, 255), "MORE GAMES", 3)
    plate("download_games", 220, 90, (50, 110, 220, 255), "NEW GAMES", 3)


# ---------------------------------------------------------------------------- consent panels


def consent_template():
    d = PROMPT + 20
    policy = node("Panel_PrivacyPolicy", active=False, components=[OWNS_INPUT], children=[
        blocker(d, SKY),  # takes every press, so the scene below stays untouched
        node("Panel", (0, 0), [sprite(860, 560, PROMPT_INK, d + 1, "white")]),
        text("Title", "PRIVACY POLICY", 46, d + 2, (0, 220), YELLOW),
        text("Body", "Before you drive, please read how we handle your data.\n"
             "The game keeps your progress on this device. Ads and the\n"
             "score board may use an anonymous device identifier.", 24, d + 2, (0, 120)),
        button("Button_Policy", (0, 25), 420, 60, "READ THE PRIVACY POLICY", BLUE, d + 3,
               click="OnPrivacyButtonClick", size=22),
        node("CheckBox", (-250, -70), [menu_sprite("check_sign", 56, 56, d + 3),
                                       {"type": "UIButton",
                                        "onClick": [Call("OnPrivacyCheckBoxButtonClick")]}]),
        text("CheckCaption", "Tick to read the terms before you agree", 22, d + 2, (45, -70)),
        button("Button_OK", (-130, -180), 240, 76, "OK", GREEN, d + 3,
               click="OnPrivacyOkButtonClick", size=34),
        button("Button_Exit", (130, -180), 240, 76, "EXIT", RED, d + 3,
               click="OnPrivacyExitButtonClick", size=30),
        text("Keys", "Enter OK   Space tick   L policy   Esc exit", 18, d + 2, (0, -250)),
    ])
    accept = node("Panel_PrivacyPolicyAccept", active=False, components=[OWNS_INPUT],
                  children=[
        blocker(d, SKY),  # takes every press, so the scene below stays untouched
        node("Panel", (0, 0), [sprite(860, 520, PROMPT_INK, d + 1, "white")]),
        text("Title", "TERMS OF USE", 46, d + 2, (0, 200), YELLOW),
        text("Body", "Play fair, drive safe in real life, and enjoy the city.\n"
             "Untick the box and press OK to agree and start,\n"
             "or go back to the policy.", 24, d + 2, (0, 80)),
        button("Button_Back", (0, -120), 260, 76, "BACK", GREY, d + 3,
               click="OnPrivacyBackButtonClick", size=30),
        text("Keys", "Enter or Esc back", 18, d + 2, (0, -230)),
    ])
    root = node("PrivacyPolicy", components=[{"type": "UIRoot", "sortingOrder": 10},
                                             {"type": "PrivacyPolicy"}],
                children=[policy, accept, consent_privacy_text(d)])
    bind(root)
    return root


CONSENT_TEXT_PANEL = (1180, 560)  # UI units
CONSENT_TEXT_COLUMN = (560, 300)  # UI units of each column's box
ALIGN_LEFT = 0


def consent_privacy_text(d):
    """The game's own privacy text, for READ THE PRIVACY POLICY when no policy page is set: the
    same words as the main menu's privacy page, in two columns so they show without scrolling."""
    body = PRIVACY_TEXT[2:]
    split = body.index("", len(body) // 2 - 1)
    columns = [body[:split], body[split + 1:]]
    w, h = CONSENT_TEXT_COLUMN
    return node("Panel_PrivacyText", active=False, components=[OWNS_INPUT], children=[
        blocker(d, SKY),  # takes every press, so the scene below stays untouched
        node("Panel", (0, 0), [sprite(*CONSENT_TEXT_PANEL, PROMPT_INK, d + 1, "white")]),
        text("Title", PRIVACY_TEXT[0], 46, d + 2, (0, 220), YELLOW),
        *[node("Column_%d" % (i + 1), (-290 + 580 * i, 20), [
            label("\n".join(lines), 16, d + 2, WHITE, autoSize=False, wrap=True, width=w,
                  height=h, alignment=ALIGN_LEFT, lineSpacing=5)])
          for i, lines in enumerate(columns)],
        button("Button_Back", (0, -190), 260, 76, "BACK", GREY, d + 3,
               click="OnPrivacyTextBackButtonClick", size=30),
        text("Keys", "Enter or Esc back", 18, d + 2, (0, -250)),
    ])


# ------------------------------------------------------------------------------ splash scene


def splash_scene():
    d = PAGE
    prompt = node("privacy_policy_prompt", active=False, components=[OWNS_INPUT], children=[
        blocker(PROMPT),
        node("Panel", (0, -40), [sprite(780, 380, PROMPT_INK, PROMPT + 1, "white")]),
        text("Title", "YOUR PRIVACY", 40, PROMPT + 2, (0, 90), YELLOW),
        text("Body", "We use your device identifier for ads and the score board.\n"
             "Press ACCEPT to agree and continue.", 24, PROMPT + 2, (0, 10), maxWidth=740,
             maxHeight=80),
        button("Button_Accept", (0, -110), 300, 80, "ACCEPT", GREEN, PROMPT + 3,
               click="PrivacyPolicyAccept", size=34),
        text("Keys", "Enter accept", 18, PROMPT + 2, (0, -190)),
    ])
    root = node("UI Root", components=[{"type": "UIRoot"}, {"type": "Controller_EngineUI"}],
                children=[
                    node("Background", (0, 0), [full_screen(SKY, 0)]),
                    node("Logo", (0, 150), [menu_sprite("button_white", 620, 200, d, YELLOW)],
                         [text("Label", "TAXI", 140, d + 1, colour=INK)]),
                    text("Tagline", "DRIVE THE CITY. BEAT THE CLOCK.", 30, d, (0, -10)),
                    prompt])
    bind(root)
    return {"objects": [root]}


# -------------------------------------------------------------------------------- main menu

ACHIEVEMENTS = [
    "SMART RIDER", "CRAZY RUNNER", "AMAZING RUN", "DOWNTOWN CHASER",
    "LITTLE WRECKER", "ROAD SLAMMER", "DEMOLISHER", "DOWNTOWN CRUSHER",
    "FIRST MEAT", "TOWN TRAVELLER", "PEOPLES' CHOICE", "DOWNTOWN CHAUFFEUR",
    "LAUNCH 800", "LATINO HEAT", "BULL DOG", "HOT STREAK",
]
LADDERS = ["DISTANCE", "CRASHES", "DELIVERIES", "ENGINES"]
LICENCES = [
    ("CLASS A", "Your first licence: every driver starts here."),
    ("CLASS B", "Earned with your first crash badge."),
    ("CLASS C", "Earned with your first distance badge."),
    ("CLASS D", "Earned with two crash badges."),
    ("CLASS E", "Earned with two distance badges."),
    ("CLASS F", "Earned with your first delivery badge."),
    ("CLASS G", "Earned with three distance badges."),
    ("CLASS H", "Earned with three delivery badges."),
    ("CLASS I", "The city's finest: all four engine badges."),
]
PRIVACY_TEXT = [
    "PRIVACY POLICY",
    "",
    "What we keep on your device",
    "Your money, score, upgrades, achievements and settings",
    "are stored on this device only, so you can carry on",
    "where you left off.",
    "",
    "What leaves your device",
    "The score board sends your best score, the name you",
    "choose and your avatar to our score server. Ads are",
    "served by ad networks, which may use an anonymous",
    "device identifier to choose and count ads.",
    "",
    "Mail",
    "Feedback you send by mail reaches our support team",
    "and is used only to answer you.",
    "",
    "Children",
    "The game asks no one for personal details and",
    "collects no names other than the score board name.",
    "",
    "Your choices",
    "You can delete all data by removing the game.",
    "Questions? Use the feedback mail in the rate prompt.",
]
LINE = 30  # UI units per line of the privacy text
VIEW = 420  # UI units of the privacy text that show at once


PAGE_PANEL = (1180, 640)  # UI units; centred 10 below the middle
BACK_SIZE = (160, 60)
BACK_MARGIN = 20  # UI units from the panel's edges to the BACK button


def back_pos(panel_w, panel_h, centre_y=0):
    """BACK in the top-left corner of a panel, inside it."""
    w, h = BACK_SIZE
    return (-panel_w / 2 + BACK_MARGIN + w / 2, centre_y + panel_h / 2 - BACK_MARGIN - h / 2)


def back_button(click, depth, pos):
    return button("Button_Back", pos, BACK_SIZE[0], BACK_SIZE[1], "BACK", GREY, depth,
                  click=click, size=26)


def page(name, title, children, click_back, keys):
    d = PAGE
    w, h = PAGE_PANEL
    return node(name, active=False, children=[
        # The panel takes the presses it covers, so none reaches what lies below.
        node("Panel", (0, -10), [sprite(w, h, INK, d, "white"), {"type": "UIButton"}]),
        text("Title", title, 48, d + 2, (0, 280), YELLOW),
        back_button(click_back, d + 3, back_pos(w, h, -10)),
        text("Keys", keys, 18, d + 2, (0, -305)),
    ] + children)


# The cross-promotion corner widget, in the bottom-left corner of the main page.
CORNER = (-590, -310)
CORNER_SCALE = 0.8
# The bottom row of buttons starts right of the widget's open strip, so nothing lies under it
# whether it is open or folded.
ROW_Y, ROW_H, ROW_GAP = -250, 70, 20
ROW_LEFT = CORNER[0] + STRIP_RADIUS * CORNER_SCALE + ROW_GAP
# name, caption, colour, width, handler, caption size
BOTTOM_ROW = [
    ("Button_Leaderboard", "LEADERBOARD", GREEN, 240, "Clicked_Leaderboard", 24),
    ("Button_Privacy", "PRIVACY", GREY, 190, "OnPrivacyClick", 24),
    ("Button_Share", "SHARE", GREY, 170, "Clicked_Share", 24),
    ("Button_Video", "WATCH VIDEO +50 $", RED, 270, "Watch_Video", 20),
]
# The key hint line sits between the carousel's hint and the bottom row, clear of a banner at
# the top or the bottom edge and of the open strip.
KEYS_Y = -185


def bottom_row(depth):
    buttons, left = [], ROW_LEFT
    for name, caption, colour, width, click, size in BOTTOM_ROW:
        b = button(name, (left + width / 2, ROW_Y), width, ROW_H, caption, colour, depth,
                   click=click, size=size)
        # The video button shows only while a rewarded video is on offer.
        buttons.append(dict(b, active=False) if name == "Button_Video" else b)
        left += width + ROW_GAP
    return buttons


def main_page():
    d = PAGE
    carousel = node("Butons_MainMenu", (0, -40), children=[
        button("Button_Prev", (-380, 0), 260, 110, "HELP", BLUE, d + 1, click="Clicked_Prev",
               size=30),
        button("Button_Current", (0, 0), 380, 150, "PLAY", YELLOW, d + 2,
               click="Clicked_CurrentButton", size=52),
        button("Button_Next", (380, 0), 260, 110, "SOUND", BLUE, d + 1, click="Clicked_Next",
               size=30),
        text("ArrowLeft", "<", 60, d + 3, (-545, 0), YELLOW),
        text("ArrowRight", ">", 60, d + 3, (545, 0), YELLOW),
    ])
    sound = button("Button_Sound", (560, 300), 90, 80, "", BLUE, d + 1, click="Clicked_Sound",
                   children=[node("SoundOn", (0, 0), [menu_sprite("sound_on", 60, 60, d + 3)])])
    return node("MainMenu", children=[
        node("Logo", (0, 215), [menu_sprite("button_white", 460, 140, d, YELLOW)],
             [text("Label", "TAXI", 110, d + 1, colour=INK)]),
        carousel,
        text("SwipeHint", "Swipe or use the arrows to pick, tap the middle to go", 22, d,
             (0, -150)),
        button("Button_About", (-560, 300), 90, 80, "i", BLUE, d + 1, click="Clicked_About",
               size=44),
        sound,
    ] + bottom_row(d + 1) + [
        button("Button_Quit", (560, -322), 90, 52, "QUIT", RED, d + 1,
               click="Clicked_ExitPrompt", size=18),
        text("Keys", "Arrows pick   Enter go   A about   S sound   L leaderboard   P privacy"
             "   Esc quit", 18, d, (0, KEYS_Y)),
        # The cross-promotion corner, on the main page so that it leaves with it. At this size
        # the open strip stays below HELP and the arrow and left of the bottom row.
        {"template": "templates/CrossPromotion", "name": "CrossPromotion",
         "position": [CORNER[0], CORNER[1], 0], "scale": [CORNER_SCALE] * 3},
    ])


def video_button(pos, depth):
    return button("Button_Video", pos, 270, 70, "WATCH VIDEO +50 $", RED, depth,
                  click="Watch_Video", size=20)


def about_page():
    body = ("Drive customers across a bright city for fares, score\n"
            "and extra seconds. Serve every customer of the wave\n"
            "before the clock runs out, then take the next one.\n\n"
            "Spend your money in the garage on engines, paint,\n"
            "steering, repairs and tyres.")
    return page("AboutMenu", "ABOUT", [text("Body", body, 28, PAGE + 2, (0, 40),
                                            lineSpacing=8)],
                "Clicked_Back_AboutMenu", "Esc back   S sound")


def help_page():
    body = ("Follow the arrow to a green beacon and stop inside it:\n"
            "the customer gets in. Then stop inside the red beacon.\n\n"
            "Up / W accelerate    Down / S brake and reverse\n"
            "Left, Right / A, D steer    Space hand brake\n"
            "Escape / P pause\n\n"
            "Jumps, hydrants and post boxes add score; clocks add time.")
    return page("HelpMenu", "HOW TO PLAY", [text("Body", body, 28, PAGE + 2, (0, 30),
                                                 lineSpacing=8)],
                "Clicked_Back_HelpMenu", "Esc back   S sound")


def achievement_page():
    d = PAGE
    slots = []
    for i, name in enumerate(ACHIEVEMENTS):
        ladder, tier = divmod(i, 4)
        pos = (-330 + 220 * tier, 160 - 120 * ladder)
        # The cover darkens the badge; the name stays readable above it.
        slot = node("Achi_%d" % (i + 1), pos, [
            sprite(204, 104, [1, 1, 1, 0.1], d + 2, "white"),
            {"type": "UIButton", "onClick": [Call("Clicked_Achieve_%d" % (i + 1))]}], [
            node("Badge", (0, 14), [menu_sprite("badge", 60, 60, d + 3)]),
            node("isLocked", (0, 0), [sprite(204, 104, [0.02, 0.03, 0.08, 0.8], d + 5,
                                             "white")],
                 [node("Lock", (0, 14), [menu_sprite("lock", 28, 35, d + 6)])]),
            text("Label", name, 15, d + 7, (0, -34), maxWidth=190, maxHeight=28),
        ])
        slots.append(slot)
    # Each ladder's name between the panel's edge and its first badge.
    captions = [text("Ladder_%d" % (n + 1), ladder, 20, d + 2, (-512, 160 - 120 * n), YELLOW,
                     maxWidth=140, maxHeight=28)
                for n, ladder in enumerate(LADDERS)]
    detail = node("Detail", (0, -272), [label("Press Any Achievment to see details. ", 26,
                                              d + 2, maxWidth=1100, maxHeight=30)])
    return page("Achievment", "ACHIEVEMENTS", slots + captions + [detail],
                "Clicked_Back_AchieMenu", "Left / Right pick a badge   Esc back   S sound")


def licence_page():
    d = PAGE
    cards = []
    for i, (name, how) in enumerate(LICENCES):
        cards.append(node("Lic_%d" % (i + 1), (0, 10), children=[
            node("Card", (0, 0), [sprite(620, 400, [0.93, 0.95, 0.98, 1], d + 2, "white")]),
            node("Stripe", (0, 150), [sprite(620, 70, YELLOW, d + 3, "white")],
                 [text("Label", "TAXI DRIVING LICENCE", 30, d + 4, colour=INK)]),
            text("Class", name, 64, d + 4, (0, 40), INK),
            text("Number", "%d / 9" % (i + 1), 26, d + 4, (0, -30), INK),
            text("How", how, 22, d + 4, (0, -110), INK),
            node("Background", (0, 0), [sprite(620, 400, [0.1, 0.12, 0.2, 1], d + 6, "white")],
                 [node("Lock", (0, 60), [menu_sprite("lock", 64, 80, d + 7)]),
                  text("Label", "LOCKED  %d / 9" % (i + 1), 40, d + 7, (0, -40), GREY),
                  text("How", how, 22, d + 7, (0, -110))]),
        ]))
    arrows = [
        button("Button_PrevLicence", (-420, 10), 110, 110, "<", BLUE, d + 3,
               click="Clicked_PrevLicence", size=60),
        button("Button_NextLicence", (420, 10), 110, 110, ">", BLUE, d + 3,
               click="Clicked_NextLicence", size=60),
    ]
    return page("LicenseMenu", "LICENCES", cards + arrows, "Clicked_Back_LiceMenu",
                "Left / Right licence   Esc back   S sound")


# The options page's rows, top to bottom, as the keyboard walks them: name, caption, kind.
OPTION_ROWS = [
    ("Row_Music", "MUSIC VOLUME", "slider", "Music"),
    ("Row_Effects", "EFFECTS VOLUME", "slider", "Effects"),
    ("Row_Fullscreen", "FULLSCREEN", "toggle", "Clicked_Fullscreen"),
    ("Row_Quality", "GRAPHICS QUALITY", "stepper", "Quality"),
    ("Row_Control", "STEERING", "toggle", "Clicked_ControlScheme"),
    # The driving keys, as the game's key map names the actions.
    ("Row_Key_accelerate", "THROTTLE", "key", "Clicked_Rebind_accelerate"),
    ("Row_Key_brake", "BRAKE", "key", "Clicked_Rebind_brake"),
    ("Row_Key_left", "LEFT", "key", "Clicked_Rebind_left"),
    ("Row_Key_right", "RIGHT", "key", "Clicked_Rebind_right"),
    ("Row_Key_handBrake", "HAND BRAKE", "key", "Clicked_Rebind_handBrake"),
]
OPTION_ROW_TOP, OPTION_ROW_STEP = 215, 50
OPTIONS_KEYS = "Up / Down pick   Left / Right change   Enter choose or rebind   Esc back"
SLIDER_W = 300


def options_row(name, caption, kind, what, y):
    d = PAGE
    kids = [text("Caption", caption, 24, d + 2, (-330, 0))]
    if kind == "slider":
        kids += [
            button("Button_Down", (-80, 0), 56, 40, "-", BLUE, d + 3, click="Clicked_%sDown" % what,
                   size=30),
            # A press on the bar sets the volume under the pointer; a drag follows it.
            node("Bar", (130, 0), [sprite(SLIDER_W, 18, [1, 1, 1, 0.15], d + 2, "white"),
                                   {"type": "UIButton", "onPress": [Call("On%sBarPress" % what)]}],
                 [node("Fill", (0, 0), [sprite(SLIDER_W, 18, YELLOW, d + 3, "white",
                                               fillAmount=1)])]),
            button("Button_Up", (340, 0), 56, 40, "+", BLUE, d + 3, click="Clicked_%sUp" % what,
                   size=30),
            text("Value", "100 %", 24, d + 2, (450, 0)),
        ]
    elif kind == "stepper":
        kids += [
            button("Button_Down", (-80, 0), 56, 40, "<", BLUE, d + 3,
                   click="Clicked_%sDown" % what, size=28),
            text("Value", "", 24, d + 2, (130, 0)),
            button("Button_Up", (340, 0), 56, 40, ">", BLUE, d + 3, click="Clicked_%sUp" % what,
                   size=28),
        ]
    else:
        kids.append(button("Button", (130, 0), 260, 40, "", BLUE, d + 3, click=what, size=22))
    return node(name, (0, y), children=kids)


def options_page():
    d = PAGE
    rows = [options_row(name, caption, kind, what, OPTION_ROW_TOP - OPTION_ROW_STEP * i)
            for i, (name, caption, kind, what) in enumerate(OPTION_ROWS)]
    focus = node("Focus", (0, OPTION_ROW_TOP), [sprite(1080, 46, YELLOW[:3] + [0.3], d + 1,
                                                       "white")])
    return page("OptionsMenu", "OPTIONS", [focus] + rows, "Clicked_Back_OptionsMenu",
                OPTIONS_KEYS)


def options_fields():
    """The options page's controller, beside the menu's on the UI root."""
    at = "./OptionsMenu/"
    return {
        "type": "Controller_Options",
        "page": "./OptionsMenu",
        "musicBar": at + "Row_Music/Bar/Fill",
        "effectsBar": at + "Row_Effects/Bar/Fill",
        "musicValue": at + "Row_Music/Value",
        "effectsValue": at + "Row_Effects/Value",
        "fullscreenValue": at + "Row_Fullscreen/Button/Label",
        "qualityValue": at + "Row_Quality/Value",
        "controlValue": at + "Row_Control/Button/Label",
        "prompt": at + "Keys",
        "keyButtons": [at + name + "/Button" for name, _, kind, _ in OPTION_ROWS
                       if kind == "key"],
        "rows": [at + name for name, _, _, _ in OPTION_ROWS],
        "focus": at + "Focus",
        "keysHint": OPTIONS_KEYS,
    }


def loading_page():
    return node("LoadingMenu", active=False, children=[
        blocker(PROMPT, SKY),
        text("Label", "LOADING...", 60, PROMPT + 1, (0, 0), YELLOW),
        text("Tip", "Tip: stop fully inside a zone to pick up or drop off.", 24, PROMPT + 1,
             (0, -80)),
    ])


PRIVACY_PANEL = (1100, 600)


def privacy_page():
    d = PROMPT
    # One label a line; the menu shows the lines that fall inside the view as it scrolls.
    top = VIEW / 2 - LINE / 2
    lines = [node("Line_%d" % (i + 1), (0, top - LINE * i),
                  [label(words, 26 if i == 0 else 22, d + 2, YELLOW if i == 0 else WHITE)],
                  active=abs(top - LINE * i) <= VIEW / 2)
             for i, words in enumerate(PRIVACY_TEXT)]
    scroll = node("Scroll Bar", (420, 0), [
        sprite(24, VIEW, [1, 1, 1, 0.15], d + 4, "white"),
        {"type": "UIScrollBar", "barSize": round(VIEW / (LINE * len(PRIVACY_TEXT)), 3),
         "thumb": "./Thumb", "onChange": [Call("OnPrivacyScroll")]}],
        [node("Thumb", (0, 0), [sprite(24, VIEW, YELLOW, d + 5, "white")])])
    quest_log = node("Quest Log", (0, -10), children=[
        node("Text", (0, 0), children=lines),
        scroll,
        button("Button_Up", (480, 120), 80, 80, "^", BLUE, d + 4, click="ScrollPrivacyUp",
               size=36),
        button("Button_Down", (480, -120), 80, 80, "v", BLUE, d + 4, click="ScrollPrivacyDown",
               size=30),
    ])
    panel = node("Panel", (0, -10), [sprite(*PRIVACY_PANEL, PROMPT_INK, d + 1, "white")], [
        quest_log,
        text("Heading", "PRIVACY", 40, d + 5, (0, 255), YELLOW),
        back_button("OnprivacyBackClick", d + 5, back_pos(*PRIVACY_PANEL)),
        text("Keys", "Up / Down scroll   Esc back", 18, d + 5, (0, -275)),
    ])
    return node("privacy_policy_prompt", active=False, components=[OWNS_INPUT], children=[
        blocker(d),
        node("Draggable", children=[node("LagPosition", children=[
            node("DragTilt", children=[panel])])]),
    ])


def exit_prompt():
    d = PROMPT
    return node("Exit_prompt", active=False, components=[OWNS_INPUT], children=[
        blocker(d),
        node("Panel", (0, 0), [sprite(760, 480, PROMPT_INK, d + 1, "white")]),
        text("Title", "LEAVING ALREADY?", 44, d + 2, (0, 180), YELLOW),
        text("Body", "Do you really want to quit the game?", 28, d + 2, (0, 110)),
        button("Button_Yes", (-170, 20), 280, 80, "YES, QUIT", RED, d + 3, click="exit_yes",
               size=30),
        button("Button_No", (170, 20), 280, 80, "NO, DRIVE ON", GREEN, d + 3, click="exit_no",
               size=28),
        button("Button_Rate", (-170, -85), 280, 70, "RATE US", YELLOW, d + 3, click="rate_us",
               size=28),
        button("Button_MoreGames", (170, -85), 280, 70, "MORE GAMES", BLUE, d + 3,
               click="Clicked_MoreGames", size=26),
        dict(video_button((0, -168), d + 3), active=False),
        text("Keys", "Y quit   Esc no   R rate us   G more games", 18, d + 2, (0, -222)),
    ])


def place_daily_bonus(ui):
    """The daily bonus panel (made with the garage's UI) takes its spot in the menu."""
    spot = next(i for i, c in enumerate(ui["children"]) if c.get("name") == "DailyBonus")
    ui["children"][spot] = {"template": "templates/DailyBonus", "name": "DailyBonus"}


def menu_scene():
    fields = {
        "type": "Controller_MainMenu",
        "videoAd_Btn": "./MainMenu/Button_Video",
        "videoAdExit_Btn": "./Exit_prompt/Button_Video",
        "SoundOn": "./MainMenu/Button_Sound/SoundOn",
        "SOUND": ["sound_on", "sound_off"],
        "privacyText": "./privacy_policy_prompt/Draggable/LagPosition/DragTilt/Panel/"
                       "Quest Log/Text",
        "privacyLineHeight": LINE,
        "privacyViewHeight": VIEW,
        "dragOwners": ["./MainMenu/CrossPromotion"],
        "gameObject_OptionsMenu": "./OptionsMenu",
    }
    root = node("UI Root", components=[{"type": "UIRoot"}, fields, options_fields()], children=[
        node("Background", (0, 0), [full_screen(SKY, 0)]),
        main_page(), about_page(), help_page(), achievement_page(), licence_page(),
        options_page(), privacy_page(), exit_prompt(), loading_page(),
        # A spot kept for a panel made elsewhere: the daily bonus.
        node("DailyBonus", (0, 0)),
    ])
    bind(root)
    place_daily_bonus(root)
    return {"objects": [root]}


def write_json(path, tree):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(tree, f, indent=1)
        f.write("\n")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--assets", default=os.path.join(here, "..", "assets"),
                        help="the assets folder to write below (default: the repository's)")
    assets = parser.parse_args().assets
    write_json(os.path.join(assets, "templates", "PrivacyPolicy.json"), consent_template())
    write_json(os.path.join(assets, "scenes", "Scene_Splash.json"), splash_scene())
    write_json(os.path.join(assets, "scenes", "Scene_MainMenu.json"), menu_scene())
    write_menu_atlas(assets)
    write_promo_textures(assets)
    return 0


if __name__ == "__main__":
    sys.exit(main())
