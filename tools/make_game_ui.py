#!/usr/bin/env python3
"""Writes the game scene's UI template (assets/templates/GameUI.json): the "UI Root" with the
HUD, the tutorial pages, the control and fare options, pause, game-over and round-won screens,
the message line, the pop-ups and the minimap, with every button bound to its handler on the
root. Also writes the minimap's icons (assets/textures/minimap_*.png). References inside the
template are relative ("../..", "./GamePlay"), so the UI works wherever a scene places it.
Only the standard library is used."""

import argparse
import json
import os
import sys

from make_ui_atlas import OWNS_INPUT, caption_box, write_png

# Layout is in UI units of the 1280 x 720 reference screen, origin at the centre, y up.
WHITE = [1, 1, 1, 1]
INK = [0.07, 0.09, 0.16, 0.92]
DIM = [0, 0, 0, 0.6]
YELLOW = [1, 0.8, 0.15, 1]
GREEN = [0.2, 0.75, 0.3, 1]
RED = [0.85, 0.2, 0.18, 1]
BLUE = [0.2, 0.45, 0.85, 1]
GREY = [0.35, 0.38, 0.45, 1]

# Depth bands: later screens draw (and take the pointer) over earlier ones.
HUD, SCREEN, TUTORIAL, TOP = 10, 30, 50, 70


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


def sprite(w, h, colour, depth, name="panel", **extra):
    c = {"type": "UISprite", "spriteName": name, "width": w, "height": h, "color": colour,
         "depth": depth}
    c.update(extra)
    return c


def label(text, size, depth, colour=WHITE, **extra):
    c = {"type": "UILabel", "text": text, "fontSize": size, "depth": depth, "color": colour}
    c.update(extra)
    return c


def text(name, words, size, depth, pos=(0, 0), colour=WHITE, **extra):
    return node(name, pos, [label(words, size, depth, colour, **extra)])


class Call:
    """A handler on the UI root, bound once the node's depth below the root is known."""

    def __init__(self, method):
        self.method = method


def button(name, pos, w, h, caption, colour, depth, click=None, press=None, release=None,
           size=30, children=None, spritename="button", caption_at=(0, 0), caption_size=None):
    """caption_at and caption_size (w, h) give the caption a part of the button when other
    things share it."""
    b = {"type": "UIButton"}
    for key, call in (("onClick", click), ("onPress", press), ("onRelease", release)):
        if call:
            b[key] = [Call(call)]
    box = caption_box(w, h) if caption_size is None else {"maxWidth": caption_size[0],
                                                           "maxHeight": caption_size[1]}
    kids = [text("Label", caption, size, depth + 1, caption_at,
                 colour=INK if colour == YELLOW else WHITE, **box)]
    return node(name, pos, [sprite(w, h, colour, depth, spritename), b], kids + (children or []))


def clip(name, keys, path="", prop=1, loop=False):
    """prop: 0 position, 1 scale, 2 alpha, 3 active; keys: (time s, uniform value)."""
    return {"name": name, "loop": loop, "tracks": [
        {"path": path, "property": prop,
         "keys": [{"time": t, "value": [v, v, v]} for t, v in keys]}]}


def popup(name, pos, colour, anim):
    keys = [(0, 0), (0.15, 1.2), (0.3, 1), (1.5, 1), (1.8, 0)]
    return node(name, pos, [{"type": "UIAnimation", "clips": [clip(anim, keys)]}],
                [node("Background", (0, 0), [sprite(380, 56, colour, TOP)]),
                 text("Label", "", 34, TOP + 1, maxWidth=360, maxHeight=52)], scale=0)


def hud():
    # Between the minimap (left, to 32 % of the width) and the score (right).
    speed_row = node("SpeedoMeter", (0, 238), children=[
        node("meter", (-140, 0), [sprite(150, 54, INK, HUD)],
             [node("text", (0, 0), [sprite(132, 44, WHITE, HUD + 1, "for_hire")]),
              text("caption", "TAXI", 20, HUD + 2, colour=INK)]),
        node("meter_2", (37, 0), [sprite(180, 54, INK, HUD)],
             [text("text", "0 mph", 34, HUD + 1, maxWidth=166, maxHeight=40),
              node("leftBar", (-95, -34), [sprite(85, 10, WHITE, HUD + 1, "bar",
                                                   fillAmount=0, invertFill=True)]),
              node("rightBar", (95, -34), [sprite(85, 10, WHITE, HUD + 1, "bar",
                                                   fillAmount=0)])]),
        node("meter_3", (219, 0), [sprite(160, 54, INK, HUD)],
             [text("text", "0 Gear", 30, HUD + 1, maxWidth=146, maxHeight=50)]),
    ])
    stat = node("Stat", (440, 168), [
        sprite(300, 70, INK, HUD),
        {"type": "UIAnimation",
         "clips": [clip("ShowStat", [(0, 1), (0.15, 1.15), (0.4, 1)])]}],
        [text("header", "Total Distance", 22, HUD + 1, (0, 16), YELLOW),
         text("data", "0", 30, HUD + 1, (0, -16), maxWidth=280, maxHeight=34)])
    return node("GamePlay", children=[
        node("Timer", (0, 318), [sprite(220, 76, INK, HUD)],
             [text("Caption", "TIME", 18, HUD + 1, (-80, 0), YELLOW),
              text("Label", "0", 60, HUD + 1, (27, 0), maxWidth=146, maxHeight=72)]),
        node("Money", (430, 318), [sprite(230, 62, INK, HUD)],
             [text("Caption", "$", 30, HUD + 1, (-90, 0), GREEN),
              text("Label", "0", 44, HUD + 1, (18, 0), maxWidth=176, maxHeight=58)]),
        node("Score", (430, 248), [sprite(230, 62, INK, HUD)],
             [text("Caption", "SCORE", 16, HUD + 1, (-80, 0), YELLOW),
              text("Label", "0", 44, HUD + 1, (32, 0), maxWidth=150, maxHeight=58)]),
        speed_row,
        stat,
        # The driving keys as bound, written by the game; clear of the bottom buttons.
        node("KeyHints", (0, -340), [label("", 18, HUD + 1), {"type": "DrivingKeyHints"}]),
        button("Pause", (598, 318), 76, 76, "II", YELLOW, HUD, click="Clicked_Pause", size=40),
        button("BonusButton", (440, 88), 240, 70, "BONUS +10 $", GREEN, HUD,
               click="Clicked_BonusButton", size=28),
        button("Accelerator", (565, -245), 150, 150, "GAS", GREEN, HUD, press="onPress_Acc",
               release="onRelease_Acc", size=38),
        button("Brake", (400, -265), 130, 110, "BRAKE", RED, HUD, press="onPress_Brake",
               release="onRelease_Brake", size=30),
        button("HandBrake", (565, -85), 150, 80, "HAND\nBRAKE", BLUE, HUD, press="onPress_HB",
               release="onRelease_HB", size=24),
        button("HandBrake_Mid", (0, -270), 170, 90, "HAND BRAKE", BLUE, HUD,
               press="onPress_HB", release="onRelease_HB", size=26),
        node("LeftRightPanel", (-470, -255), children=[
            button("Left", (-95, 0), 150, 140, "<", GREY, HUD, press="onPress_Left",
                   release="onRelease_Left", size=64),
            button("Right", (95, 0), 150, 140, ">", GREY, HUD, press="onPress_right",
                   release="onRelease_right", size=64),
        ]),
    ])


def scheme_button(name, pos, caption, click, depth):
    # "isSelected" covers the scheme that is not in use, so the chosen one stands out.
    return button(name, pos, 240, 110, caption, BLUE, depth, click=click, size=26, children=[
        node("isSelected", (0, 0), [sprite(240, 110, [0, 0, 0, 0.65], depth + 2, "button")])])


def pause_screen():
    d = SCREEN
    background = node("Background_Pause", (0, 0), [sprite(640, 520, INK, d + 1)], [
        node("Title", (0, 205), [label("PAUSED", 52, d + 2, YELLOW)]),
        button("Resume", (0, 110), 300, 80, "RESUME", GREEN, d + 3, click="Clicked_Resume"),
        button("Restart", (-160, 10), 280, 70, "RESTART", YELLOW, d + 3,
               click="Clicked_Restart", size=26),
        button("MainMenu", (160, 10), 280, 70, "MAIN MENU", GREY, d + 3,
               click="Clicked_MainMenu", size=26),
        text("SteeringCaption", "STEERING", 22, d + 2, (0, -60), YELLOW),
        scheme_button("control_1", (-130, -130), "TILT", "Clicked_Tilt", d + 3),
        scheme_button("control_2", (130, -130), "BUTTONS", "Clicked_JoyStick", d + 3),
        text("Keys", "Esc / P resume   R restart   M menu   1 tilt   2 buttons", 18, d + 2,
             (0, -225)),
    ])
    return node("GamePause", components=[OWNS_INPUT], children=[
        node("Dim", (0, 0), [sprite(1280, 720, DIM, d, "white")]), background])


def end_screen(name, title, colour, first_caption):
    # Top to bottom: title and score; a free band for the pop-ups and the message line that a
    # round's last delivery raises (see root()); then the buttons.
    d = SCREEN
    background = node("Background", (0, 0), [sprite(660, 704, INK, d + 1)], [
        node("Title", (0, 285), [label(title, 52, d + 2, colour)]),
        node("2D Sprite", (0, 190), [sprite(320, 110, [1, 1, 1, 0.12], d + 2)], [
            text("caption", "SCORE", 22, d + 3, (0, 36), YELLOW),
            text("score", "0", 56, d + 3, (0, -12), maxWidth=300, maxHeight=64)]),
        button("Next", (0, -200), 340, 76, first_caption, GREEN, d + 3, click="Clicked_Next"),
        button("Restart", (-160, -282), 280, 62, "RESTART", YELLOW, d + 3,
               click="Clicked_Restart", size=26),
        button("MainMenu", (160, -282), 280, 62, "MAIN MENU", GREY, d + 3,
               click="Clicked_MainMenu", size=26),
        text("Keys", "Enter " + first_caption.lower() + "   R restart   M menu", 18, d + 2,
             (0, -334)),
    ])
    return node(name, components=[OWNS_INPUT],
                children=[node("Dim", (0, 0), [sprite(1280, 720, DIM, d, "white")]), background])


def control_options():
    d = SCREEN
    control = node("Control_Option", children=[
        node("Dim", (0, 0), [sprite(1280, 720, DIM, d, "white")]),
        node("Panel", (0, 0), [sprite(700, 520, INK, d + 1)]),
        node("Heading", (0, 200), [label("CHOOSE YOUR STEERING", 40, d + 2, YELLOW)]),
        scheme_button("control_1", (-150, 80), "TILT\n(arrow keys)", "Clicked_Tilt", d + 3),
        scheme_button("control_2", (150, 80), "BUTTONS\n< and >", "Clicked_JoyStick", d + 3),
        button("Button_DontShowAgain", (0, -50), 360, 64, "   Don't show again", GREY, d + 3,
               click="Clicked_DontShow", size=24, caption_at=(20, 0), caption_size=(290, 54),
               children=[
                   node("tickBox", (-150, 0), [sprite(40, 40, WHITE, d + 5, "white")]),
                   node("tickMark", (-150, 0), [sprite(28, 28, GREEN, d + 6, "white")])]),
        button("Ok", (0, -145), 260, 80, "OK", GREEN, d + 3, click="Clicked_OkControl",
               size=36),
        text("Keys", "1 tilt   2 buttons   X don't show again   Enter OK", 18, d + 2,
             (0, -225)),
    ])
    fares = []
    for i in range(9):
        row, col = divmod(i, 3)
        fares.append(button("fare_%d" % (i + 1), (-220 + 220 * col, 120 - 95 * row), 200, 80,
                            "FARE %d" % (i + 1), BLUE, d + 3,
                            click="Clicked_Fare_%d" % (i + 1), size=26, children=[
                                node("isSelected", (0, 0), [sprite(210, 90, YELLOW, d + 2,
                                                                   "button")])]))
        fares[-1]["children"][1]["scale"] = [0, 0, 0]
    fare = node("FareOption", active=False, children=[
        node("Dim", (0, 0), [sprite(1280, 720, DIM, d, "white")]),
        node("Panel", (0, 0), [sprite(760, 560, INK, d + 1)]),
        node("Heading", (0, 225), [label("CHOOSE YOUR FARE", 40, d + 2, YELLOW)]),
    ] + fares + [button("Ok", (0, -215), 240, 70, "OK", GREEN, d + 3, click="Clicked_OkFare")])
    return node("menu_ControlOption", children=[control, fare])


PAGES = [
    ("WELCOME, DRIVER!",
     "Customers wait in the green zones.\nPick them up and drive each one to the\n"
     "red drop-off zone before the timer runs out."),
    ("DRIVING WITH THE KEYBOARD",
     "Up / W  -  accelerate\nDown / S  -  brake and reverse\nLeft, Right / A, D  -  steer\n"
     "Space  -  hand brake\nEscape / P  -  pause"),
    ("ON-SCREEN BUTTONS",
     "GAS and BRAKE sit at the bottom right, the\nHAND BRAKE above them. Steer by tilting,\n"
     "or choose BUTTONS for < and > at the bottom left."),
    ("PICKING UP",
     "Follow the arrow to a green beacon.\nStop inside the zone, slower than 1 m/s,\n"
     "and the customer gets in."),
    ("DROPPING OFF",
     "Then drive to the red beacon that opens\nand stop inside it: you earn the fare,\n"
     "score and extra seconds."),
    ("BONUSES",
     "Jumps, hydrants and post boxes add score;\nclocks on the road add seconds."),
    ("THE SCREEN",
     "Top: round timer, money and score.\nThe map at the top left shows your taxi\n"
     "and the open zones. BONUS pays 10 $\nevery 3 minutes of play."),
    ("READY?",
     "Serve every customer of the wave to win\nthe round, then press NEXT ROUND.\n"
     "Press DONE to choose your steering."),
]


def tutorial():
    d = TUTORIAL
    pages = []
    for i, (title, body) in enumerate(PAGES):
        # tutorial_6 is never shown; tutorial_7 and tutorial_8 are pages 6 and 7.
        page = "" if i == 5 else "%d / 7" % (i + 1 if i < 5 else i)
        pages.append(node("tutorial_%d" % (i + 1), children=[
            node("Title", (0, 190), [label(title, 44, d + 2, YELLOW)]),
            node("Body", (0, 30), [label(body, 30, d + 2, WHITE, lineSpacing=8)]),
            node("Page", (0, -115), [label(page, 20, d + 2)]),
        ]))
    return node("Tutorial", children=[
        node("Dim", (0, 0), [sprite(1280, 720, [0, 0, 0, 0.75], d, "white")]),
        node("Panel", (0, 20), [sprite(820, 500, INK, d + 1)]),
    ] + pages + [
        button("Back", (-260, -180), 200, 70, "BACK", GREY, d + 3, click="Clicked_Tutorial_Back"),
        button("Next", (260, -180), 200, 70, "NEXT", GREEN, d + 3, click="Clicked_Tutorial_Next"),
        button("Done", (0, -180), 200, 70, "DONE", YELLOW, d + 3, click="Clicked_Tutorial_Done"),
        text("Keys", "Enter next   Backspace back   Esc skip", 18, d + 2, (0, -250)),
    ])


def message_centre():
    keys = [(0, 0), (0.15, 1), (3.0, 1), (3.3, 0)]
    line = node("Sprite_LowerMessage", (0, -118),
                [sprite(900, 56, INK, TOP),
                 {"type": "UIAnimation", "clips": [clip("showLowerMessage", keys)]}],
                [text("message", "", 26, TOP + 1)], scale=0)
    return node("MessageCentre", children=[line])


def root():
    children = [hud(), pause_screen(),
                end_screen("GameOver", "TIME UP!", RED, "TRY AGAIN"),
                end_screen("GameComp", "ROUND COMPLETE!", GREEN, "NEXT ROUND"),
                control_options(), message_centre(),
                # The pop-ups and the message line fill the band the end screens keep free
                # between their score and their buttons; spaced so that two pop-ups at their
                # 1.2 overshoot still miss each other.
                node("Prompts", children=[
                    popup("ScorePrompt", (0, 96), YELLOW, "scorePromptAnim"),
                    popup("TimerPrompt", (0, 28), BLUE, "timerPromptAnim"),
                    popup("MoneyPrompt", (0, -40), GREEN, "moneyPromptAnim")]),
                tutorial()]
    fields = {
        "type": "Controller_GUIController",
        "speed_leftBar": "./GamePlay/SpeedoMeter/meter_2/leftBar",
        "speed_rightBar": "./GamePlay/SpeedoMeter/meter_2/rightBar",
        "handBrake": "./GamePlay/HandBrake",
        "handBrake_Mid": "./GamePlay/HandBrake_Mid",
        "bonusButton": "./GamePlay/BonusButton",
        "accelerator": "./GamePlay/Accelerator",
        "brake": "./GamePlay/Brake",
        "LeftRightPanel": "./GamePlay/LeftRightPanel",
        "tutorialParent": "./Tutorial",
        "tutorial_Back": "./Tutorial/Back",
        "tutorial_Next": "./Tutorial/Next",
    }
    for i in range(8):
        fields["tutorial_%d" % (i + 1)] = "./Tutorial/tutorial_%d" % (i + 1)
    minimap = {
        "type": "MiniMapScript",
        # The background picture and the world it covers come with the city's scene.
        "miniMapColor": [0.08, 0.12, 0.2, 0.8],
        "playerIcon": "textures/minimap_taxi", "playerIconColor": YELLOW,
        "sourceIcon": "textures/minimap_dot", "sourceIcon_2": "textures/minimap_ring_1",
        "sourceIcon_3": "textures/minimap_ring_2",
        "sourceIconColor": GREEN, "sourceIcon_2Color": GREEN, "sourceIcon_3Color": GREEN,
        "destinIcon": "textures/minimap_dot", "destinIcon_2": "textures/minimap_ring_1",
        "destinIcon_3": "textures/minimap_ring_2",
        "destinIconColor": RED, "destinIcon_2Color": RED, "destinIcon_3Color": RED,
    }
    return node("UI Root", components=[{"type": "UIRoot"}, fields, minimap], children=children)


def bind(n, depth=0):
    """Turns every Call into a binding to the root, depth levels up from the node."""
    up = "/".join([".."] * depth)
    for c in n.get("components", []):
        for key, value in list(c.items()):
            if isinstance(value, list) and value and isinstance(value[0], Call):
                c[key] = [{"target": up, "method": call.method} for call in value]
    for child in n.get("children", []):
        bind(child, depth + 1)


def disc(size, inner, outer):
    """White ring between radii inner and outer (0..1 of the half size), soft edged."""
    half = size / 2
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            r = (((x + 0.5 - half) ** 2 + (y + 0.5 - half) ** 2) ** 0.5) / half
            edge = min(r - inner, outer - r) * half
            a = max(0.0, min(1.0, edge + 0.5))
            row.append((255, 255, 255, round(255 * a)))
        rows.append(row)
    return rows


def taxi_icon(size):
    # A square badge with a dark window stripe: the taxi seen from above.
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            stripe = size * 0.3 <= y < size * 0.45
            row.append((60, 60, 60, 255) if stripe else (255, 255, 255, 255))
        rows.append(row)
    return rows


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--assets", default=os.path.join(os.path.dirname(os.path.abspath(
        __file__)), "..", "assets"), help="assets root to write below (default: assets/)")
    assets = parser.parse_args().assets
    tree = root()
    bind(tree)
    os.makedirs(os.path.join(assets, "templates"), exist_ok=True)
    with open(os.path.join(assets, "templates", "GameUI.json"), "w") as f:
        json.dump(tree, f, indent=1)
        f.write("\n")
    textures = os.path.join(assets, "textures")
    os.makedirs(textures, exist_ok=True)
    write_png(os.path.join(textures, "minimap_taxi.png"), 32, 32, taxi_icon(32))
    write_png(os.path.join(textures, "minimap_dot.png"), 64, 64, disc(64, -1, 0.45))
    write_png(os.path.join(textures, "minimap_ring_1.png"), 64, 64, disc(64, 0.55, 0.7))
    write_png(os.path.join(textures, "minimap_ring_2.png"), 64, 64, disc(64, 0.8, 0.95))
    return 0


if __name__ == "__main__":
    sys.exit(main())
