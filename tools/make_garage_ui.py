#!/usr/bin/env python3
"""Writes the garage and the coin shop: the scenes Scene_Garage.json (a lit showroom with the
taxi, the five upgrade lines with their sliding option panels, the meters and the buy prompt)
and StoreScene.json (the six coin packs, the item cart and the shop's prompts), the cart's row
template StorePrefab/SetOfStore.json and the daily bonus panel templates/DailyBonus.json, every
button bound to its handler. Only the standard library is used.

    python3 tools/make_garage_ui.py [--assets DIR]   (default: the repository's assets/)
"""

import argparse
import json
import os
import sys

from make_game_ui import Call, INK, DIM, WHITE, YELLOW, GREEN, RED, BLUE, GREY, OWNS_INPUT, \
    bind, button, label, node, sprite, text
from make_taxi_template import BODY_SIZE, CABIN_COLOUR, CABIN_POSITION, CABIN_SIZE, \
    FIRST_PAINT, SIGN_COLOUR, SIGN_POSITION, SIGN_SIZE

PANEL, PROMPT, BONUS = 30, 60, 80
OFF_X, IN_X = 980, 200  # UI units: an options panel's place hidden and shown, clear of DRIVE
SLIDE = 0.3  # s

LINES = [
    # name, handler stem, panel, handle, caption, option captions, prices of options 1..3
    ("Speed", "TopSpeed", "Options_TopSpeed", "Button_HandleTopSpeed", "TOP SPEED",
     ["80 MPH", "100 MPH", "120 MPH", "150 MPH"], [3000, 8000, 16000]),
    ("Texture", "Texture", "Options_Textures", "Button_HandleTexture", "PAINT",
     ["YELLOW", "GREEN", "WHITE", "NIGHT"], [1000, 6000, 10000]),
    ("Steer", "Steer", "Options_Steer", "Button_HandleSteer", "STEERING",
     ["STEADY", "SHARP", "SHARPER", "SHARPEST"], [2000, 6000, 15000]),
    ("Repair", "Repair", "Options_Repair", "Button_HandleRepair", "REPAIR",
     ["WORN", "SERVICED", "TUNED", "AS NEW"], [200, 200, 200]),
    ("Tyre", "Tyre", "Options_Tyre", "Button_HandleTyre", "TYRES",
     ["ROAD", "SPORT", "RACING", "SLICK"], [1000, 3000, 5000]),
]
OPEN = ["Clicked_GetSpeedOptions", "Clicked_GetTextureOptions", "Clicked_GetSteerOptions",
        "Clicked_GetRepairOptions", "Clicked_GetTyreOptions"]


def slide(name, start, end):
    keys = [{"time": 0, "value": [start, 0, 0]}, {"time": SLIDE, "value": [end, 0, 0]}]
    return {"name": name, "loop": False, "tracks": [{"path": "", "property": 0, "keys": keys}]}


def blocker(depth, colour=DIM):
    """A dim sheet over the whole screen that takes the pointer, so what lies below waits."""
    return node("Dim", (0, 0), [sprite(1280, 720, colour, depth, "white"), {"type": "UIButton"}])


def option_button(n, caption, price, depth):
    """An option names what it is; while locked, an opaque cover says so with the price (so
    nothing below shows through), and once bought it shows no price."""
    price_text = "FREE" if price == 0 else "%d $" % price
    # The caption above the price, both clear of the tick at the right.
    return button("Button_Option_%d" % n, (0, 150 - 95 * (n - 1)), 380, 84, caption, BLUE,
                  depth, click=None, size=28, caption_size=(260, 44), children=[
                      node("IsLocked", (0, 0), [sprite(380, 84, [0.05, 0.06, 0.1, 1], depth + 2,
                                                       "button")],
                           [text("Caption", caption, 24, depth + 3, (0, 14), WHITE, maxWidth=360,
                                 maxHeight=32),
                            text("Label", "LOCKED  " + price_text, 18, depth + 3, (0, -20),
                                 YELLOW, maxWidth=360, maxHeight=26)]),
                      node("IsSelected", (160, 0), [sprite(44, 44, GREEN, depth + 4, "white")],
                           [text("Tick", "OK", 16, depth + 5, (0, 0), WHITE)], active=False)])


def options_panel(index):
    name, stem, panel, _, caption, options, prices = LINES[index]
    d = PANEL
    buttons = []
    for n, option in enumerate(options, start=1):
        b = option_button(n, option, ([0] + prices)[n - 1], d + 2)
        b["components"][1]["onClick"] = [Call("Clicked_%s_%d" % (name, n - 1))]
        buttons.append(b)
    return node(panel, (OFF_X, 0), [
        {"type": "UIAnimation", "clips": [slide("Options_In", OFF_X, IN_X),
                                          slide("Options_Out", IN_X, OFF_X)]}], [
        node("Back", (0, 0), [sprite(460, 560, INK, d), {"type": "UIButton"}]),
        text("Title", caption, 36, d + 1, (0, 238), YELLOW),
    ] + buttons + [
        button("Button_Ok", (0, -222), 200, 64, "OK", GREEN, d + 2, click="Clicked_Ok_" + stem),
        text("Keys", "1-4 choose   Enter OK", 16, d + 1, (0, -266)),
    ])


def handle_button(index):
    name, _, _, handle, caption, _, _ = LINES[index]
    d = 10
    b = button(handle, (-470, 230 - 105 * index), 300, 90, "", GREY, d, click=OPEN[index],
               children=[
                   text("Caption", "%d  %s" % (index + 1, caption), 26, d + 1, (0, 18),
                        maxWidth=280, maxHeight=34),
                   node("CurrentValue", (0, -22), [sprite(250, 16, [0, 0, 0, 0.5], d + 1,
                                                         "white")],
                        [node("Meter", (0, 0), [sprite(250, 16, YELLOW, d + 2, "bar",
                                                       fillAmount=0.25)])])])
    return b


def buy_prompt():
    d = PROMPT
    return node("Prompt_Buy", active=False, components=[OWNS_INPUT], children=[
        blocker(d),
        node("Panel", (0, 0), [sprite(620, 470, INK, d + 1)]),
        text("Title", "BUY THIS UPGRADE?", 40, d + 2, (0, 185), YELLOW),
        node("itemCost", (-140, 90), [sprite(240, 90, [1, 1, 1, 0.12], d + 2)], [
            text("Caption", "PRICE $", 20, d + 3, (0, 26), YELLOW),
            text("Label", "0", 40, d + 3, (0, -10), maxWidth=220, maxHeight=46)]),
        node("inAccount", (140, 90), [sprite(240, 90, [1, 1, 1, 0.12], d + 2)], [
            text("Caption", "YOUR MONEY $", 20, d + 3, (0, 26), YELLOW),
            text("Label", "0", 40, d + 3, (0, -10), maxWidth=220, maxHeight=46)]),
        button("Buy", (-140, -30), 240, 76, "BUY", GREEN, d + 3, click="Clicked_Buy"),
        button("Cancel", (140, -30), 240, 76, "CANCEL", GREY, d + 3, click="Clicked_Cancel"),
        button("MoreCoins", (-140, -130), 240, 70, "MORE COINS", YELLOW, d + 3,
               click="Clicked_MoreCoins", size=26),
        button("VideoAd", (140, -130), 240, 70, "WATCH VIDEO", BLUE, d + 3,
               click="Watch_Video", size=26),
        text("Keys", "Enter buy   Backspace cancel   C more coins", 16, d + 2, (0, -205)),
    ])


def daily_bonus():
    """The bonus panel with its behaviour on the template's root; scenes place it in their UI."""
    d = BONUS
    panel = node("Panel", active=False, components=[OWNS_INPUT], children=[
        blocker(d),
        # Opaque, so the menu below does not show through.
        node("Window", (0, 0), [sprite(560, 360, INK[:3] + [1], d + 1, "white")]),
        text("Title", "DAILY BONUS", 44, d + 2, (0, 120), YELLOW),
        text("Caption", "Your coins for today:", 24, d + 2, (0, 55)),
        text("Amount", "0 Coins", 52, d + 2, (0, -5), GREEN, maxWidth=520, maxHeight=64),
        button("Ok", (0, -110), 240, 76, "OK", GREEN, d + 3, click="Clicked_Bonus_Button_Ok"),
    ])
    root = node("DailyBonus", components=[{
        "type": "Daily_Bonus_Controller", "dailyBonus": "./Panel",
        "labelBonus": "./Panel/Amount"}], children=[panel])
    bind(root)
    return root


def garage_ui():
    background = node("Background", children=[
        text("Title", "GARAGE", 56, 11, (-470, 318), YELLOW),
        node("Money", (470, 318), [sprite(260, 62, INK, 10)],
             [text("Caption", "$", 30, 11, (-100, 0), GREEN),
              text("Label", "0", 40, 11, (20, 0), maxWidth=200, maxHeight=56)]),
    ] + [handle_button(i) for i in range(5)] + [
        button("Button_Exit", (540, -300), 200, 80, "DRIVE", GREEN, 10, click="Clicked_Exit",
               size=40),
        # Left of a bottom banner's place.
        text("Keys", "1-5 upgrades   Enter drive   Esc menu", 18, 11, (-430, -318)),
    ])
    children = [background] + [options_panel(i) for i in range(5)] + [buy_prompt()]
    ui = node("UI Root", components=[
        {"type": "UIRoot"},
        {"type": "Controller_Garage", "videoAd_btn": "./Prompt_Buy/VideoAd",
         "moneyLabel": "./Background/Money/Label"}],
        children=children)
    bind(ui)
    return ui


def showroom_car():
    """The taxi of the game scene (its parts as make_taxi_template.py makes them) in the first
    paint; the garage repaints its body and wheels as the player chooses."""
    white = [1, 1, 1, 1]

    def part(name, pos, size, colour=white, texture=FIRST_PAINT, children=None):
        renderer = {"type": "MeshRenderer", "color": colour}
        if texture:
            renderer["mainTexture"] = texture
        n = {"name": name, "position": list(pos),
             "components": [{"type": "MeshFilter", "primitive": 1, "primitiveSize": size},
                            renderer]}
        if children:
            n["children"] = children
        return n

    wheels = [part(w, (x, 0.35, z), [0.3, 0.7, 0.7])
              for w, x, z in (("FR_Wheel", 0.9, 1.4), ("FL_Wheel", -0.9, 1.4),
                              ("RR_Wheel", 0.9, -1.4), ("RL_Wheel", -0.9, -1.4))]
    body = part("Body", (0, 0.9, 0), BODY_SIZE, children=[
        part("Cabin", CABIN_POSITION, CABIN_SIZE, CABIN_COLOUR, None),
        part("TaxiSign", SIGN_POSITION, SIGN_SIZE, SIGN_COLOUR, None)])
    return {"name": "Car", "position": [-0.6, 0, 0], "rotation": [0, 35, 0],
            "children": [body] + wheels}


def garage_scene():
    return {"objects": [
        {"name": "Sun", "rotation": [45, -40, 0], "components": [{"type": "Light"}]},
        {"name": "Showroom Camera", "position": [-2.6, 2.6, -6.4], "rotation": [16, 20, 0],
         "components": [{"type": "Camera", "fieldOfView": 50,
                         "backgroundColor": [0.16, 0.2, 0.3, 1]}]},
        {"name": "Floor", "position": [0, -0.05, 0], "components": [
            {"type": "MeshFilter", "primitive": 1, "primitiveSize": [14, 0.1, 14]},
            {"type": "MeshRenderer", "color": [0.55, 0.57, 0.6, 1]}]},
        {"name": "Turntable", "position": [-0.6, 0.0, 0], "components": [
            {"type": "MeshFilter", "primitive": 1, "primitiveSize": [5.4, 0.06, 5.4]},
            {"type": "MeshRenderer", "color": [0.85, 0.7, 0.25, 1]}]},
        showroom_car(),
        garage_ui(),
    ]}


PACKS = ["1k", "2k", "5k", "10k", "20k", "50k"]


def pack(n):
    d = PANEL
    col, row = (n - 1) % 3, (n - 1) // 3
    b = button("Pack_%d" % n, (-380 + 380 * col, 120 - 240 * row), 340, 210, "", BLUE, d + 2,
               click="OnBuy_%d_ButtonClick" % n, children=[
                   # Between the key at the left and the best-deal badge at the right.
                   text("PackageText_%d" % n, "", 24, d + 3, (0, 72), YELLOW, maxWidth=160,
                        maxHeight=30),
                   text("CoinsAmount_%d" % n, "", 56, d + 3, (0, 10), maxWidth=320, maxHeight=64),
                   node("PriceBack", (0, -65), [sprite(200, 50, GREEN, d + 3, "button")],
                        [text("CoinsPrice_%d" % n, "", 30, d + 4, maxWidth=180, maxHeight=44)]),
                   text("Key", "%d" % n, 18, d + 3, (-150, 85)),
                   node("BestDeal_%d" % n, (130, 85), [sprite(90, 60, RED, d + 5, "button")],
                        [text("BestDealText_%d" % n, "", 14, d + 6, maxWidth=80, maxHeight=52)])])
    return b


OPAQUE_INK = INK[:3] + [1]  # prompt windows: nothing of the screen below shows through


def store_ui():
    d = PANEL
    coins = node("Panel_CoinsPackageScreen", children=[
        node("Back", (0, 0), [sprite(1280, 720, [0.07, 0.09, 0.16, 1], d, "white"),
                              {"type": "UIButton"}]),
        # Below a top banner's place, and the keys left of a bottom one's.
        text("Title", "COIN SHOP", 52, d + 1, (0, 285), YELLOW),
        # The player's money, which a bought pack adds to.
        # Right of a top banner's place, left of BACK.
        text("MoneyCaption", "YOUR MONEY", 20, d + 1, (390, 320), YELLOW, maxWidth=190,
             maxHeight=24),
        text("Money", "0 $", 36, d + 1, (390, 282), maxWidth=190, maxHeight=40),
        text("Keys", "1-6 buy a pack   Esc back to the garage", 18, d + 1, (-436, -340)),
        button("Close", (560, 310), 120, 64, "BACK", GREY, d + 2, click="OnBackbuttonClick",
               size=24),
        button("Items", (-540, 310), 160, 64, "ITEMS", GREEN, d + 2, click="OnItemsButtonClick",
               size=24),
    ] + [pack(n) for n in range(1, 7)])
    cart = node("Panel_StoreScreen", children=[
        node("Back", (0, 0), [sprite(1280, 720, [0.1, 0.12, 0.2, 1], d - 10, "white"),
                              {"type": "UIButton"}]),
        node("Window", (0, 0), children=[
            text("Title", "ITEMS", 48, d - 9, (0, 288), YELLOW),
            text("Caption", "SHOP COINS", 20, d - 9, (420, 318), YELLOW),
            text("TotalCoinStatusPrice", "0", 40, d - 9, (420, 282), maxWidth=150, maxHeight=48),
            button("Coins", (-540, 310), 160, 64, "COINS", BLUE, d - 8,
                   click="BuyCoinsButtonClick", size=24),
            button("Close", (560, 230), 120, 64, "BACK", GREY, d - 8,
                   click="OnCoinsCloseButtonClick", size=24),
        ]),
    ])
    store_bg = node("StoreBg", (0, -20), children=[
        node("Scroll View", children=[node("StoreSetParent")])])
    message = node("Panel_TransactionPromptScreen", components=[OWNS_INPUT], children=[
        blocker(PROMPT),
        node("Window", (0, 0), [sprite(560, 300, OPAQUE_INK, PROMPT + 1)]),
        text("Transactiontext", "", 32, PROMPT + 2, (0, 50), maxWidth=520, maxHeight=120),
        button("Ok", (0, -80), 220, 70, "OK", GREEN, PROMPT + 3, click="OnOkbuttonClick")])
    shortage = node("Panel_StorePromptScreen", components=[OWNS_INPUT], children=[
        blocker(PROMPT),
        node("Window", (0, 0), [sprite(600, 320, OPAQUE_INK, PROMPT + 1)]),
        text("Text", "Not enough shop coins.\nBuy more coins?", 30, PROMPT + 2, (0, 60)),
        button("Yes", (-130, -80), 220, 70, "YES", GREEN, PROMPT + 3, click="OnYesbuttonClick"),
        button("No", (130, -80), 220, 70, "NO", GREY, PROMPT + 3, click="OnNobuttonClick")])
    failed = node("Panel_TransactionFailedScreen", components=[OWNS_INPUT], children=[
        blocker(PROMPT + 5),
        node("Window", (0, 0), [sprite(600, 300, OPAQUE_INK, PROMPT + 6)]),
        text("Text", "Purchase failed:\nthis transaction was already made.", 28, PROMPT + 7,
             (0, 50), RED),
        button("Ok", (0, -80), 220, 70, "OK", GREEN, PROMPT + 8,
               click="OnFailedOkbuttonClick")])
    ui = node("UI Root", components=[{"type": "UIRoot"}, {"type": "StoreScript"}],
              children=[cart, store_bg, coins, message, shortage, failed])
    bind(ui)
    return ui


def store_scene():
    return {"objects": [
        {"name": "Camera", "components": [
            {"type": "Camera", "backgroundColor": [0.1, 0.12, 0.2, 1]}]},
        {"name": "StoreManager", "components": [{"type": "IAPIOSProductUI"},
                                                 {"type": "StoreManagerScript_ANDROID"}]},
        store_ui(),
    ]}


def store_row():
    """One cart row; the shop numbers its labels and sprites and points its buttons at the
    scene's "UI Root"."""
    d = PANEL - 8

    def calls(method):
        return [{"target": "UI Root", "method": method}]

    def small(name, pos, caption, colour, method):
        return node(name, pos, [sprite(70, 60, colour, d + 1, "button"),
                                {"type": "UIButton", "onClick": calls(method)}],
                    [node("Caption", (0, 0), [label(caption, 32, d + 2)])])

    return node("SetOfStore", children=[
        node("Back", (0, 0), [sprite(1000, 104, [1, 1, 1, 0.1], d, "white")]),
        node("PicImage", (-450, 0), [sprite(80, 80, WHITE, d + 1, "white")]),
        # Each text between its neighbours: picture, -, count, +, sum and BUY.
        node("Title", (-260, 22), [label("", 28, d + 1, YELLOW, maxWidth=280, maxHeight=36)]),
        node("DescriptionText", (-260, -20), [label("", 18, d + 1, maxWidth=280, maxHeight=46)]),
        small("Minus", (-70, 0), "-", GREY, "NegativeButtonClick"),
        node("TotalPrice", (0, 0), [label("0", 32, d + 1, maxWidth=60, maxHeight=60)]),
        small("Plus", (70, 0), "+", GREY, "PlusButtonClick"),
        node("CoinsTextPrice", (238, 0), [label("", 24, d + 1, maxWidth=240, maxHeight=60)]),
        node("Buy", (430, 0), [sprite(120, 64, GREEN, d + 1, "button"),
                               {"type": "UIButton", "onClick": calls("BuyButtonClick")}],
             [node("Caption", (0, 0), [label("BUY", 28, d + 2)])]),
    ])


def write(path, tree):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(tree, f, indent=1)
        f.write("\n")


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--assets", default=os.path.join(here, "..", "assets"),
                        help="the assets root to write below")
    assets = parser.parse_args(argv).assets
    write(os.path.join(assets, "scenes", "Scene_Garage.json"), garage_scene())
    write(os.path.join(assets, "scenes", "StoreScene.json"), store_scene())
    write(os.path.join(assets, "StorePrefab", "SetOfStore.json"), store_row())
    write(os.path.join(assets, "templates", "DailyBonus.json"), daily_bonus())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
