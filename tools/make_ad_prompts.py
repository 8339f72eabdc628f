#!/usr/bin/env python3
"""Writes the ad prompts' UI templates: assets/templates/AdPrompts.json (the run-long loading
panels of rewarded videos and interstitials and the "sorry" panel, with their listener) and
assets/templates/VideoReward.json (the congratulation panel for a watched video, which the
run-long "Rate_Us" object holds). Only the standard library is used.

Usage: make_ad_prompts.py [--assets DIR]"""

import argparse
import json
import os
import sys

from make_ui_atlas import OWNS_INPUT

# Layout is in UI units of the 1280 x 720 reference screen, origin at the centre, y up.
WHITE = [1, 1, 1, 1]
DIM = [0, 0, 0, 0.6]
YELLOW = [1, 0.8, 0.15, 1]
GREEN = [0.2, 0.75, 0.3, 1]
TRACK = [0.25, 0.27, 0.33, 1]
PANEL = [1, 1, 1, 1]  # the atlas's own navy, as the HUD's boxes


def node(name, pos=(0, 0), components=None, children=None, active=True):
    n = {"name": name, "position": [pos[0], pos[1], 0]}
    if not active:
        n["active"] = False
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


def text(name, words, size, depth, pos=(0, 0), colour=WHITE):
    return node(name, pos, [{"type": "UILabel", "text": words, "fontSize": size, "depth": depth,
                             "color": colour}])


def ok_button(target, method, pos):
    return node("OK", pos, [sprite(220, 76, GREEN, 4, "button"),
                            {"type": "UIButton", "onClick": [{"target": target, "method": method}]}],
                [text("Label", "OK", 32, 5)])


def card(w, h, children):
    """The panel of a prompt: the atlas's rounded panel twice over, so that the screen below
    never shows through its text."""
    return node("Panel", (0, 0), [sprite(w, h, PANEL, 2)],
                [node("Backing", (0, 0), [sprite(w, h, PANEL, 2)])] + children)


def dim():
    return node("Dim", (0, 0), [sprite(1280, 720, DIM, 1, "white")])


def loading_panel(name, title):
    """A panel whose bar and percentage count up while an ad loads."""
    return node(name, (0, 0), [{"type": "LoadingAd", "loading": "./Panel/Bar/Fill",
                                "PERCENTAGE": "./Panel/Percent"}, OWNS_INPUT], [
        dim(),
        card(560, 300, [
            text("Title", title, 40, 3, (0, 80), YELLOW),
            node("Bar", (0, -10), [sprite(440, 34, TRACK, 3, "white")], [
                node("Fill", (0, 0), [sprite(440, 34, GREEN, 4, "white", fillAmount=0)]),
            ]),
            text("Percent", "0%", 30, 5, (0, -80)),
        ]),
    ], active=False)


def ad_prompts():
    sorry = node("SorryPrompt", (0, 0), [OWNS_INPUT], [
        dim(),
        card(620, 320, [
            text("Title", "SORRY!", 44, 3, (0, 95), YELLOW),
            text("Message", "No video is available right now.", 28, 3, (0, 30)),
            text("Message_2", "Please try again later.", 28, 3, (0, -10)),
            ok_button("../../..", "SorryOk", (0, -95)),
        ]),
    ], active=False)
    return node("AdPrompts", (0, 0), [
        {"type": "UIRoot", "sortingOrder": 100},
        {"type": "AdLoading", "LoadingPrompt": "./LoadingPrompt", "SorryPrompt": "./SorryPrompt",
         "InterLoadingPrompt": "./InterLoadingPrompt"},
    ], [loading_panel("LoadingPrompt", "LOADING VIDEO"),
        loading_panel("InterLoadingPrompt", "LOADING AD"),
        sorry])


def video_reward():
    # Hidden until a reward is due: shown, it would take the input from the first screen.
    return node("VideoAddCongoPrompt", (0, 0), [OWNS_INPUT], [
        dim(),
        card(620, 360, [
            text("Title", "CONGRATULATIONS!", 42, 3, (0, 115), YELLOW),
            text("Message", "Thanks for watching. You earned", 28, 3, (0, 50)),
            text("Amount", "50", 64, 3, (-40, -20), YELLOW),
            text("Caption", "MONEY", 28, 3, (70, -22)),
            ok_button("../../..", "videoOkyBtn", (0, -115)),
        ]),
    ], active=False)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--assets", default=os.path.join(here, "..", "assets"),
                        help="the assets folder to write below")
    args = parser.parse_args()
    templates = os.path.join(args.assets, "templates")
    os.makedirs(templates, exist_ok=True)
    for name, tree in (("AdPrompts", ad_prompts()), ("VideoReward", video_reward())):
        with open(os.path.join(templates, name + ".json"), "w") as f:
            json.dump(tree, f, indent=1)
            f.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
