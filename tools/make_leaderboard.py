#!/usr/bin/env python3
"""Writes the online leaderboard's assets: the score board scene (Scene_SubmitScore), the
ranking view scene (Scene_Leaderboard), its row template (Prefabs/SetOfOne), the sprite atlas
both use (sprites/leaderboard) and taxi-server's configuration with the promoted games' icons
(server/taxi-server.json, server/icons/). Only the standard library is used.

    tools/make_leaderboard.py [--assets DIR]
"""

import argparse
import colorsys
import json
import math
import os
import sys

from make_ui_atlas import caption_box, rounded, write_png

ATLAS = "sprites/leaderboard"
ATLAS_SIZE = 256  # px
WHITE = [1, 1, 1, 1]
INK = [0.07, 0.09, 0.16, 1]
YELLOW = [1, 0.8, 0.15, 1]
DIM = [0.05, 0.07, 0.13, 0.96]
PANEL, WIDGET, TEXT = 10, 20, 30  # depth bands

# Sprites of the atlas: name -> (x, y, w, h, painter)
SPRITES = {}


def add_sprites():
    for i in range(1, 11):  # avatars: a face on a disc of its own hue
        SPRITES["character_%d" % i] = ((i - 1) % 8 * 32, (i - 1) // 8 * 32, 32, 32, avatar(i))
    y = 64
    tabs = [("My_world_ranking", "_on", "_off"), ("top_ten", "_on", "_off"),
            ("today", "_selected", "_unselected"), ("week", "_selected", "_unselected"),
            ("month", "_selected", "_unselected"), ("strip", "_selected", "_unselected")]
    for row, (name, on, off) in enumerate(tabs):
        # The player's row is blue, so that its yellow stars and score stay readable.
        lit = (255, 200, 40, 255) if name != "strip" else (40, 110, 210, 255)
        SPRITES[name + on] = (0, y + row * 24, 64, 24, rounded(64, 24, 6, lit))
        grey = (150, 160, 185, 255) if name != "strip" else (30, 40, 70, 230)
        SPRITES[name + off] = (64, y + row * 24, 64, 24, rounded(64, 24, 6, grey))
    SPRITES["star"] = (128, 64, 16, 16, star)
    SPRITES["panel"] = (144, 64, 48, 48, rounded(48, 48, 10, (20, 30, 60, 235)))
    SPRITES["button"] = (128, 112, 64, 32, rounded(64, 32, 8, (255, 200, 40, 255)))
    SPRITES["field"] = (128, 144, 64, 32, rounded(64, 32, 6, (240, 240, 245, 255)))


def avatar(i):
    r, g, b = colorsys.hsv_to_rgb((i - 1) / 10.0, 0.65, 0.95)
    base = (round(r * 255), round(g * 255), round(b * 255), 255)

    def at(x, y):
        d = ((x - 15.5) ** 2 + (y - 15.5) ** 2) ** 0.5
        if d > 15.5:
            return (0, 0, 0, 0)
        eye = ((x - 10.5) ** 2 + (y - 12) ** 2) < 5 or ((x - 20.5) ** 2 + (y - 12) ** 2) < 5
        smile = 17 <= y <= 20 and 9 <= x <= 22 and abs(((x - 15.5) ** 2 + (y - 12) ** 2) ** 0.5 - 8) < 1.3
        return (30, 30, 40, 255) if eye or smile else base
    return at


def star(x, y):
    cx, cy = 7.5, 8
    angle = math.atan2(y - cy, x - cx)
    r = math.hypot(x - cx, y - cy)
    k = (math.cos(5 * (angle + math.pi / 2)) + 1) / 2
    return (255, 205, 40, 255) if r <= 3.2 + 4.3 * k else (0, 0, 0, 0)


def write_atlas(assets):
    pixels = [[(0, 0, 0, 0)] * ATLAS_SIZE for _ in range(ATLAS_SIZE)]
    for sx, sy, w, h, paint in SPRITES.values():
        for y in range(h):
            for x in range(w):
                pixels[sy + y][sx + x] = paint(x, y)
    folder = os.path.join(assets, "sprites")
    os.makedirs(folder, exist_ok=True)
    write_png(os.path.join(folder, "leaderboard.png"), ATLAS_SIZE, ATLAS_SIZE, pixels)
    listing = {"sprites": {name: {"x": x, "y": y, "w": w, "h": h}
                           for name, (x, y, w, h, _) in SPRITES.items()}}
    write_json(os.path.join(folder, "leaderboard.json"), listing)


def node(name, pos=(0, 0), components=None, children=None, active=True):
    n = {"name": name, "position": [pos[0], pos[1], 0]}
    if not active:
        n["active"] = False
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


def sprite(w, h, name, depth, colour=WHITE):
    return {"type": "UISprite", "atlas": ATLAS, "spriteName": name, "width": w, "height": h,
            "color": colour, "depth": depth}


def label(words, size, depth, colour=WHITE, **extra):
    c = {"type": "UILabel", "text": words, "fontSize": size, "depth": depth, "color": colour}
    c.update(extra)
    return c


def text(name, words, size, pos=(0, 0), colour=WHITE, active=True, **extra):
    return node(name, pos, [label(words, size, TEXT, colour, **extra)], active=active)


def calls(target, *methods, argument=None):
    out = []
    for m in methods:
        c = {"target": target, "method": m}
        if argument:
            c["argument"] = argument
        out.append(c)
    return out


def button(name, pos, w, h, caption, spritename, onclick, size=26, colour=INK, active=True,
           extra=None):
    comps = [sprite(w, h, spritename, WIDGET), {"type": "UIButton", "onClick": onclick}]
    kids = [text("Label", caption, size, colour=colour, **caption_box(w, h))] if caption else []
    return node(name, pos, comps + (extra or []), kids, active=active)


def row_template():
    """One ranking row; the view appends "_" + row to every label and sprite below it."""
    stars = [node("Star_%d" % s, (40 + s * 26, 0), [sprite(22, 22, "star", TEXT)])
             for s in range(1, 6)]
    return node("SetOfOne", components=[sprite(940, 32, "strip_unselected", WIDGET)], children=[
        # Rank, avatar, name (cut short: players choose it), stars, score and country, each in
        # its own stretch of the strip.
        text("Number", "1", 24, (-420, 0), maxWidth=84, maxHeight=30),
        node("Icon", (-360, 0), [sprite(28, 28, "character_1", TEXT)]),
        text("Name", "", 24, (-190, 0), maxWidth=290, maxHeight=30, overflow=1),
        *stars,
        text("Score", "", 24, (270, 0), YELLOW, maxWidth=160, maxHeight=30),
        text("Country", "", 22, (410, 0), maxWidth=100, maxHeight=30),
    ])


def leaderboard_scene():
    root = "UI Root"
    tabs = [
        button("MyWorldRanking", (-170, 262), 320, 48, "MY WORLD RANKING", "My_world_ranking_on",
               calls(root, "ClickOnWorldRanking"), size=22),
        button("Top10Players", (170, 262), 320, 48, "TOP 10 PLAYERS", "top_ten_off",
               calls(root, "ClickOnTopTen"), size=22),
        button("TodaySprite", (-230, 206), 200, 40, "TODAY", "today_selected",
               calls(root, "OnTodayClick"), size=22),
        button("WeekSprite", (0, 206), 200, 40, "THIS WEEK", "week_unselected",
               calls(root, "OnWeekClick"), size=22),
        button("MonthSprite", (230, 206), 200, 40, "THIS MONTH", "month_unselected",
               calls(root, "OnMonthClick"), size=22),
    ]
    ui = node(root, components=[
        {"type": "UIRoot"},
        {"type": "ScoreUI", "ScrollView": "./ScrollView", "NoticeBoardText": "./NoticeBoardText",
         "obj_myWorldRanking": "./MyWorldRanking", "obj_topTenPlayers": "./Top10Players"},
        {"type": "ScoreBoardLink"},
    ], children=[
        node("Background", components=[sprite(1280, 720, "panel", PANEL, DIM)]),
        # Left of a top banner's place: the tabs fill the band below it.
        text("Title", "LEADERBOARD", 44, (-420, 318), YELLOW),
        *tabs,
        node("ScrollView", (0, 160)),
        text("NoticeBoardText", "Loading Data.", 30, (0, 0)),
        button("OkButton", (-150, -300), 220, 60, "OK", "button", calls(root, "okButtonClick"),
               size=30),
        button("SubmitScoreButton", (150, -300), 260, 60, "SUBMIT SCORE", "button",
               calls(root, "OpenSubmitBoard"), size=26),
    ])
    return {"objects": [ui]}


def submit_scene():
    root = "UI Root"
    board = "UI Root/Panel - SubmitBoard"
    icons = [button("Icon_%d" % i, (-405 + (i - 1) * 90, -60), 64, 64, "", "character_%d" % i,
                    calls(root, "character_id", argument=board + "/Icon List/Icon_%d" % i))
             for i in range(1, 11)]
    name_field = node("NameSprite", (120, 60), [
        sprite(420, 56, "field", WIDGET),
        {"type": "UIButton"},
        {"type": "UIInput", "characterLimit": 16},
    ], [text("NameText", "Enter Name", 28, colour=INK, maxWidth=400, maxHeight=50, overflow=1)])
    panel = node("Panel - SubmitBoard", components=[sprite(1280, 720, "panel", PANEL, DIM)],
                 children=[
        text("Title", "SUBMIT YOUR SCORE", 44, (0, 285), YELLOW),  # below a top banner
        node("Character", (-330, 130), [sprite(120, 120, "character_1", WIDGET)]),
        text("ScoreCaption", "BEST SCORE", 24, (120, 190)),
        text("ScoreText", "0", 52, (120, 140), YELLOW, maxWidth=400, maxHeight=60),
        name_field,
        text("DefaultNameText", "", 30, (120, 60), maxWidth=400, maxHeight=50, overflow=1),
        button("EditName", (400, 60), 110, 48, "EDIT", "button", calls(root, "editButtonClick"),
               size=22),
        text("IconCaption", "CHOOSE YOUR AVATAR", 22, (0, 0)),
        node("Icon List", children=icons),
        text("NoticeBoardText", "", 30, (0, -150)),
        button("SubmitButton", (0, -230), 280, 64, "SUBMIT", "button",
               calls(root, "submitButtonClick"), size=30),
        button("OkName", (0, -230), 220, 64, "OK", "button", calls(root, "okButtonClick"),
               size=30),
        button("CloseButton", (580, 310), 64, 64, "X", "button", calls(root, "closeButtonClick"),
               size=30),
    ])
    ui = node(root, components=[{"type": "UIRoot"}, {"type": "SubmitScoreUI"}],
              children=[panel])
    return {"objects": [ui]}


# Promoted games: icon file, friend-link id (the built-in tiles open the same ids), the page
# taxi-server shows for it, icon hue.
PROMOTED = [
    ("city_racer.png", "1053", "City Racer", "Race through the city's night streets.", 0.02),
    ("bus_driver.png", "1015", "Bus Driver", "Keep to the timetable on twelve bus routes.", 0.55),
    ("tow_truck.png", "1048", "Tow Truck", "Clear the roads after every crash.", 0.33),
]
MAKER_PAGE = {"title": "Trevalon Games",
              "text": "Driving games for everyone: these are the other games of the maker of Taxi."}


def icon(hue):
    r, g, b = colorsys.hsv_to_rgb(hue, 0.7, 0.9)
    base = (round(r * 255), round(g * 255), round(b * 255), 255)
    rows = []
    for y in range(64):
        row = []
        for x in range(64):
            wheel = ((x - 18) ** 2 + (y - 44) ** 2 < 36) or ((x - 46) ** 2 + (y - 44) ** 2 < 36)
            body = 12 <= x <= 52 and 26 <= y <= 42
            roof = 20 <= x <= 42 and 16 <= y <= 28
            row.append((30, 30, 30, 255) if wheel else (base if body or roof else (245, 245, 235, 255)))
        rows.append(row)
    return rows


def server_config(assets):
    folder = os.path.join(assets, "server")
    os.makedirs(os.path.join(folder, "icons"), exist_ok=True)
    for name, _, _, _, hue in PROMOTED:
        write_png(os.path.join(folder, "icons", name), 64, 64, icon(hue))
    config = {
        "ads": {"banner": "4#3", "inter": "6#3#4~1", "reward": "3#6#4", "startupCheck": "OK"},
        "promotion": {"iconFolder": "icons", "publicBaseUrl": "",
                      # Without a scheme a link is one of taxi-server's own pages.
                      "games": [{"icon": n, "link": "links/friendlink.aspx?id=" + i}
                                for n, i, _, _, _ in PROMOTED]},
        "pages": {"maker": MAKER_PAGE,
                  "games": {i: {"title": t, "text": words} for _, i, t, words, _ in PROMOTED}},
        "scores": {"country": "LAN"},
        "submissions": {"perDevicePerMinute": 6, "perAddressPerMinute": 60},
        "connections": {"headerSeconds": 10, "bodySeconds": 10, "idleSeconds": 5,
                        "writeSeconds": 10, "perAddress": 16, "total": 4096, "workers": 128,
                        "trustedProxies": []},
    }
    write_json(os.path.join(folder, "taxi-server.json"), config)


def write_json(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--assets", default=os.path.join(here, "..", "assets"),
                        help="the assets root to write below")
    assets = parser.parse_args().assets
    add_sprites()
    write_atlas(assets)
    write_json(os.path.join(assets, "Prefabs", "SetOfOne.json"), row_template())
    write_json(os.path.join(assets, "scenes", "Scene_Leaderboard.json"), leaderboard_scene())
    write_json(os.path.join(assets, "scenes", "Scene_SubmitScore.json"), submit_scene())
    server_config(assets)
    return 0


if __name__ == "__main__":
    sys.exit(main())
