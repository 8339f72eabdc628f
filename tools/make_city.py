#!/usr/bin/env python3
"""Writes assets/scenes/Scene_Game.json, the taxi city, from tools/city.json, and the minimap's
picture of its streets (assets/textures/minimap_city.png).

The city is a grid of junctions (columns A.. on x, rows 1.. on z, metres, all at x, z >= 0) with
streets between neighbours; a closed street is no street but a green between pavements, and
fields lie round the city. Every pick-up zone sits 30 % along its
street; its drop-off zone is picked among the other streets (70 % along) so that the driving
distance over the street graph falls in the band of its range. The street graph goes into the
scene as a StreetGraph component for the autopilot.

Traffic comes from the "traffic" part of the description: CarAI cars from the traffic-car
template on loops of path nodes round blocks (right-hand lane), the named waypoint vehicles on
drives round the parks, where the taxi's routes never go, bird flocks over blocks, spinning
signs on corners and a chase camera on the taxi kept switched off so the taxi's own camera
stays the one in use. The static streets, buildings and ramps sit under one "City" object that
merges their meshes. The guide arrow rides on the taxi.

The game UI comes from templates/GameUI when that file exists; until then (or with
--placeholder-ui) a bare UI with just the HUD paths the round controller looks up is written.

Usage: make_city.py [--city tools/city.json] [--assets DIR] [--placeholder-ui | --template-ui]
The scene goes to DIR/scenes/Scene_Game.json; DIR defaults to assets/.
"""
import argparse
import heapq
import itertools
import json
import math
import os
import random

from make_ui_atlas import write_png

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

PICKUP_AT = 0.3     # fraction along the street of a pick-up zone
DROPOFF_AT = 0.7    # fraction along the street of a drop-off zone
BONUS_AT = 0.5      # fraction along the street of a time bonus
# First waypoint of each named waypoint vehicle (game/traffic/Traffic_Waypoints.cpp).
FIRST_WAYPOINTS = {
    "TrafficCar_1_A": 47, "TrafficCar_1_B": 24, "TrafficCar_1_C": 14,
    "TrafficCar_2_A": 19, "TrafficCar_2_B": 14, "TrafficCar_2_C": 4,
    "TrafficCar_3_A": 5, "TrafficCar_3_B": 13, "TrafficCar_3_C": 19,
    "TrafficCar_4_A": 11, "TrafficCar_4_B": 5, "TrafficCar_4_C": 14,
    "van_A": 26, "van_B": 1,
}
ZONE_SIZE = 10.0    # m, square footprint of a zone's trigger
ZONE_HEIGHT = 4.0   # m
ROAD_TOP = 0.02     # m, streets sit just above the ground so they never flicker
LINE_TOP = 0.03     # m
TRAFFIC_CAR_Y = 1.15  # m, spawn height of a traffic car's origin (at bumper height) above the road
SIGN_HEIGHT = 4.0    # m, spinning sign above its corner
OUTSKIRTS = 800.0    # m of fields round the city: the taxi camera's far clip plane
# m in the taxi's own space: above the bonnet and in front of the roof sign, where the follow
# camera, behind and above the taxi, sees it over the cabin.
GUIDE_ARROW_AT = [0, 2.05, 2.0]
# The minimap shows the junction grid with this much world round it, so that the icon of a
# point on an edge street (half an icon is about a tenth of the map's height) stays inside.
MAP_MARGIN = 60.0    # m
MAP_PICTURE = (576, 324)  # px, the map's size on a 1920 x 1080 screen (30 % of each side)
MAP_TEXTURE = "textures/minimap_city"
MAP_COLOURS = {"outside": (22, 30, 48), "block": (70, 84, 106), "park": (70, 138, 72),
               "street": (208, 211, 218)}


def box(size, color, static=True, collider=True, center=None, trigger=False):
    """Components of a flat-shaded box of `size` metres centred on its object."""
    comps = []
    if collider:
        c = {"type": "BoxCollider", "size": list(size)}
        if center:
            c["center"] = list(center)
        if trigger:
            c["isTrigger"] = True
        comps.append(c)
    comps.append({"type": "MeshFilter", "primitive": 1, "primitiveSize": list(size)})
    comps.append({"type": "MeshRenderer", "color": list(color) + [1], "static": static})
    return comps


def rounded(v):
    return [round(x, 3) for x in v]


class City:
    def __init__(self, desc):
        self.desc = desc
        self.cols = desc["columns"]
        self.rows = desc["rows"]
        self.street = desc["street"]
        self.palette = desc["palette"]
        self.junctions = {c + r: (x, z) for c, x in self.cols.items() for r, z in self.rows.items()}
        self.names = sorted(self.junctions, key=lambda n: (self.rows[n[1:]], self.cols[n[0]]))
        self.index = {n: i for i, n in enumerate(self.names)}
        closed = {self.key(*s.split("-")) for s in desc["closedStreets"]}
        col_names, row_names = list(self.cols), list(self.rows)
        self.streets = []
        for r in row_names:
            for a, b in zip(col_names, col_names[1:]):
                self.streets.append((a + r, b + r))
        for c in col_names:
            for a, b in zip(row_names, row_names[1:]):
                self.streets.append((c + a, c + b))
        self.closed_streets = [s for s in self.streets if self.key(*s) in closed]
        self.streets = [s for s in self.streets if self.key(*s) not in closed]
        self.street_set = {self.key(*s) for s in self.streets}
        self.adj = {n: [] for n in self.names}
        for a, b in self.streets:
            length = self.dist(self.junctions[a], self.junctions[b])
            self.adj[a].append((b, length))
            self.adj[b].append((a, length))

    @staticmethod
    def key(a, b):
        return tuple(sorted((a, b)))

    @staticmethod
    def dist(p, q):
        return math.hypot(p[0] - q[0], p[1] - q[1])

    def spot(self, name, at):
        """The point `at` along street "A1-B1" from its first junction, and the street's ends."""
        a, b = name.split("-")
        if self.key(a, b) not in self.street_set:
            raise SystemExit(f"city.json: no open street {name}")
        pa, pb = self.junctions[a], self.junctions[b]
        return (pa[0] + (pb[0] - pa[0]) * at, pa[1] + (pb[1] - pa[1]) * at), a, b

    def node_distances(self, start):
        best = {start: 0.0}
        queue = [(0.0, start)]
        while queue:
            d, n = heapq.heappop(queue)
            if d > best[n]:
                continue
            for m, length in self.adj[n]:
                if d + length < best.get(m, math.inf):
                    best[m] = d + length
                    heapq.heappush(queue, (d + length, m))
        return best

    def driving_distance(self, p_name, p_at, q_name, q_at):
        """Shortest driving distance (m) between two street spots, either way along each."""
        p, pa, pb = self.spot(p_name, p_at)
        q, qa, qb = self.spot(q_name, q_at)
        if self.key(pa, pb) == self.key(qa, qb):
            return self.dist(p, q)
        best = math.inf
        for end in (pa, pb):
            d = self.node_distances(end)
            for other in (qa, qb):
                best = min(best, self.dist(p, self.junctions[end]) + d.get(other, math.inf) +
                           self.dist(self.junctions[other], q))
        return best

    # ---- scene parts ----

    def ground(self):
        """The ground: felt everywhere the taxi can drive, drawn only round the city. Inside it,
        streets, greens, pavements and verges cover the ground, so it is not drawn there: it
        would be rasterised under the whole view and never seen. Round it lie fields as far as
        the taxi's camera sees, so no view past the city's edge looks into nothing."""
        xs, zs = list(self.cols.values()), list(self.rows.values())
        size_x, size_z = max(xs) + min(xs), max(zs) + min(zs)
        reach = OUTSKIRTS
        # The fields reach in to the centre lines of the outer streets, under their outer
        # halves, so that the city's outer corners, where no street or pavement goes round the
        # junction, have ground too. West and east strips run the full depth; south and north
        # fill between them.
        inner_x0, inner_z0, inner_x1, inner_z1 = min(xs), min(zs), max(xs), max(zs)
        fields = []
        for name, x0, z0, x1, z1 in (
                ("West", -reach, -reach, inner_x0, size_z + reach),
                ("East", inner_x1, -reach, size_x + reach, size_z + reach),
                ("South", inner_x0, -reach, inner_x1, inner_z0),
                ("North", inner_x0, inner_z1, inner_x1, size_z + reach)):
            fields.append({"name": "Fields_" + name,
                           "position": [(x0 + x1) / 2 - size_x / 2, 0.49, (z0 + z1) / 2 - size_z / 2],
                           "components": box([x1 - x0, 0.02, z1 - z0], self.palette["fields"],
                                             collider=False)})
        return {"name": "Ground", "tag": "Terrain", "position": [size_x / 2, -0.5, size_z / 2],
                "components": [{"type": "BoxCollider",
                                "size": [size_x + 2 * reach, 1, size_z + 2 * reach]}],
                "children": fields}

    def streets_node(self):
        w, side = self.street["width"], self.street["sidewalk"]
        children = []
        for name in self.names:
            x, z = self.junctions[name]
            children.append({"name": "Junction_" + name, "position": [x, ROAD_TOP / 2, z],
                             "components": box([w, ROAD_TOP, w], self.palette["junction"],
                                               collider=False)})
        for a, b in self.streets:
            children.append(self.street_piece(a, b, open_street=True))
        # A closed street is a green between the blocks, with the pavements an open street has,
        # so that the ground between pavement and block is drawn there too.
        for a, b in self.closed_streets:
            children.append(self.street_piece(a, b, open_street=False))
        return {"name": "Streets", "children": children}

    def street_piece(self, a, b, open_street):
        """The street between junctions a and b, junction edge to junction edge: road with its
        lines, or a green for a closed street, and a pavement on each side."""
        w, side = self.street["width"], self.street["sidewalk"]
        (xa, za), (xb, zb) = self.junctions[a], self.junctions[b]
        along_x = za == zb
        length = self.dist((xa, za), (xb, zb)) - w
        mid = [(xa + xb) / 2, ROAD_TOP / 2, (za + zb) / 2]
        road = [length, ROAD_TOP, w] if along_x else [w, ROAD_TOP, length]
        parts = []
        if open_street:
            line = [length, 0.01, 0.3] if along_x else [0.3, 0.01, length]
            edge_off = w / 2 - 0.6
            parts.append({"name": "CentreLine", "position": [0, LINE_TOP - ROAD_TOP / 2, 0],
                          "components": box(line, self.palette["centreLine"], collider=False)})
            for sign in (-1, 1):
                off = [0, LINE_TOP - ROAD_TOP / 2, sign * edge_off] if along_x else \
                    [sign * edge_off, LINE_TOP - ROAD_TOP / 2, 0]
                edge = [length, 0.01, 0.15] if along_x else [0.15, 0.01, length]
                parts.append({"name": "EdgeLine", "position": off,
                              "components": box(edge, self.palette["edgeLine"], collider=False)})
        for sign in (-1, 1):
            off = [0, 0.06, sign * (w + side) / 2] if along_x else [sign * (w + side) / 2,
                                                                     0.06, 0]
            walk = [length + w, 0.12, side] if along_x else [side, 0.12, length + w]
            parts.append({"name": "Sidewalk", "position": off,
                          "components": box(walk, self.palette["sidewalk"], collider=False)})
        surface = self.palette["road"] if open_street else self.palette["verge"]
        return {"name": f"{'Street' if open_street else 'Green'}_{a}-{b}", "position": mid,
                "components": box(road, surface, collider=False), "children": parts}

    def blocks(self):
        """Lower-left junction names of the blocks between four junctions."""
        cols, rows = list(self.cols), list(self.rows)
        return [c + r for c in cols[:-1] for r in rows[:-1]]

    def block_area(self, block):
        cols, rows = list(self.cols), list(self.rows)
        c, r = block[0], block[1:]
        x0, z0 = self.cols[c], self.rows[r]
        x1, z1 = self.cols[cols[cols.index(c) + 1]], self.rows[rows[rows.index(r) + 1]]
        inset = self.street["width"] / 2 + self.street["sidewalk"]
        return x0 + inset, z0 + inset, x1 - inset, z1 - inset

    def buildings(self):
        layout = self.desc["buildings"]
        rng = random.Random(layout["seed"])
        parks = set(self.desc["parks"])
        children = []
        for block in self.blocks():
            x0, z0, x1, z1 = self.block_area(block)
            children.append({"name": "Verge_" + block,
                             "position": [(x0 + x1) / 2, 0.01, (z0 + z1) / 2],
                             "components": box([x1 - x0, 0.02, z1 - z0], self.palette["verge"],
                                               collider=False)})
            if block in parks:
                continue
            # Two buildings side by side along the block's longer axis, with a gap between.
            gap, margin = 6.0, 2.0
            split_x = rng.random() < 0.5
            count = layout["perBlock"]
            for i in range(count):
                if split_x:
                    span = (x1 - x0 - 2 * margin - gap * (count - 1)) / count
                    bx0 = x0 + margin + i * (span + gap)
                    rect = (bx0, z0 + margin, bx0 + span, z1 - margin)
                else:
                    span = (z1 - z0 - 2 * margin - gap * (count - 1)) / count
                    bz0 = z0 + margin + i * (span + gap)
                    rect = (x0 + margin, bz0, x1 - margin, bz0 + span)
                floors = rng.randint(*layout["floors"])
                color = rng.choice(self.palette["buildings"])
                children.append(self.building(f"Building_{block}_{i}", rect, floors,
                                              layout["floorHeight"], color))
        return {"name": "Buildings", "children": children}

    def building(self, name, rect, floors, floor_height, color):
        x0, z0, x1, z1 = rect
        sx, sz, h = x1 - x0, z1 - z0, floors * floor_height
        roof = {"name": "Roof", "position": [0, h / 2 + 0.2, 0],
                "components": box([sx + 0.6, 0.4, sz + 0.6], self.palette["roofs"],
                                  collider=False)}
        # One lit band of windows per floor and face, made when the building wakes: a scene
        # object for each of the city's thousands of bands made the scene slow to read.
        windows = {"type": "WindowBands", "floors": floors, "floorHeight": floor_height,
                   "size": rounded([sx, h, sz]), "color": list(self.palette["windows"]) + [1]}
        # Tagged as the ground is: traffic cars keep to their paths and leave the buildings
        # to them, while their sensor rays still see cars, the taxi and street props.
        return {"name": name, "tag": "Terrain",
                "position": rounded([(x0 + x1) / 2, h / 2, (z0 + z1) / 2]),
                "components": box(rounded([sx, h, sz]), color) + [windows], "children": [roof]}

    def ramps(self):
        children = []
        for i, ramp in enumerate(self.desc["ramps"]):
            x0, z0, x1, z1 = self.block_area(ramp["block"])
            x = (x0 + x1) / 2 + ramp["offset"][0]
            z = (z0 + z1) / 2 + ramp["offset"][1]
            children.append({"name": f"Ramp_{i}", "position": rounded([x, 0.6, z]),
                             "rotation": [-12, ramp["yaw"], 0],
                             "components": box([8, 1, 12], self.palette["ramp"])})
        return {"name": "Ramps", "children": children}

    # ---- traffic and scenery ----

    def loop_nodes(self, corners):
        """Path nodes (x, z) round a loop of corner junctions in driving order, in the right-hand
        lane, at most nodeSpacing apart; each leg ends on its corner node. All turns are right
        turns, so "outside of the turn" is towards the junction's centre."""
        traffic = self.desc["traffic"]
        lane, spacing, pull = traffic["lane"], traffic["nodeSpacing"], traffic["cornerPull"]
        count = len(corners)
        for a, b in zip(corners, corners[1:] + corners[:1]):
            if self.junctions[a][0] != self.junctions[b][0] and \
                    self.junctions[a][1] != self.junctions[b][1]:
                raise SystemExit(f"city.json: traffic leg {a}-{b} is not straight")
            self.check_open_leg(a, b)

        def right(a, b):
            (xa, za), (xb, zb) = self.junctions[a], self.junctions[b]
            length = self.dist((xa, za), (xb, zb))
            return (zb - za) / length, -(xb - xa) / length

        def lanes_cross(i, offset):
            prev, here, nxt = corners[i - 1], corners[i], corners[(i + 1) % count]
            (r1x, r1z), (r2x, r2z) = right(prev, here), right(here, nxt)
            x, z = self.junctions[here]
            return x + (r1x + r2x) * offset, z + (r1z + r2z) * offset

        nodes = []
        for i in range(count):
            start, end = lanes_cross(i, lane), lanes_cross((i + 1) % count, lane)
            steps = max(1, math.ceil(self.dist(start, end) / spacing))
            for s in range(1, steps):
                t = s / steps
                nodes.append((start[0] + (end[0] - start[0]) * t,
                              start[1] + (end[1] - start[1]) * t))
            # The corner node is pulled towards the outside of the turn: a car turns for its
            # next node some metres early and would cut across the corner's kerb.
            nodes.append(lanes_cross((i + 1) % count, lane - pull))
        return nodes

    def check_open_leg(self, a, b):
        """Every street along the straight leg a..b must be open."""
        cols, rows = list(self.cols), list(self.rows)
        if a[0] == b[0]:
            i, j = rows.index(a[1:]), rows.index(b[1:])
            step = 1 if j > i else -1
            names = [a[0] + rows[k] for k in range(i, j + step, step)]
        else:
            i, j = cols.index(a[0]), cols.index(b[0])
            step = 1 if j > i else -1
            names = [cols[k] + a[1:] for k in range(i, j + step, step)]
        for p, q in zip(names, names[1:]):
            if self.key(p, q) not in self.street_set:
                raise SystemExit(f"city.json: traffic leg {a}-{b} uses closed street {p}-{q}")

    @staticmethod
    def yaw_towards(p, q):
        return round(math.degrees(math.atan2(q[0] - p[0], q[1] - p[1])), 3)

    def traffic_loops(self):
        """Loop objects of path nodes and the CarAI cars spread evenly along each."""
        traffic = self.desc["traffic"]
        loops, cars = [], []
        for l, loop in enumerate(traffic["loops"], start=1):
            name = f"TrafficLoop_{l}"
            nodes = self.loop_nodes(loop["corners"])
            loops.append({"name": name, "children": [
                {"name": f"Node{i}", "position": rounded([x, 0, z])}
                for i, (x, z) in enumerate(nodes)]})
            path = [f"{name}/Node{i}" for i in range(len(nodes))]
            for c in range(loop["cars"]):
                target = (c * len(nodes)) // loop["cars"] + 1
                behind, ahead = nodes[target - 1], nodes[target]
                x, z = (behind[0] + ahead[0]) / 2, (behind[1] + ahead[1]) / 2
                cars.append({"template": traffic["carTemplate"],
                             "name": f"TrafficAI_{len(cars) + 1}",
                             "position": rounded([x, TRAFFIC_CAR_Y, z]),
                             "rotation": [0, self.yaw_towards(behind, ahead), 0],
                             "fields": {"CarAI": {"path": path, "currentPathObj": target}}})
        return loops, cars

    def park_track(self, park, inset, count):
        """`count` points evenly round a park, `inset` m inside its verge, anticlockwise."""
        x0, z0, x1, z1 = self.block_area(park)
        x0, z0, x1, z1 = x0 + inset, z0 + inset, x1 - inset, z1 - inset
        corners = [(x0, z0), (x1, z0), (x1, z1), (x0, z1)]
        sides = list(zip(corners, corners[1:] + corners[:1]))
        perimeter = sum(self.dist(p, q) for p, q in sides)
        points = []
        for i in range(count):
            s = perimeter * i / count
            for p, q in sides:
                length = self.dist(p, q)
                if s <= length:
                    t = s / length
                    points.append((p[0] + (q[0] - p[0]) * t, p[1] + (q[1] - p[1]) * t))
                    break
                s -= length
        return points

    @staticmethod
    def spread_shifts(groups, count):
        """A rotation of the track's node numbering per group that puts every vehicle (starting
        just behind its first waypoint) as far as possible from the others."""
        firsts = [[FIRST_WAYPOINTS[name] for name in group] for group in groups]

        def worst_gap(shifts):
            spots = sorted((f - 1 + s) % count for g, s in zip(firsts, shifts) for f in g)
            gaps = [(b - a) for a, b in zip(spots, spots[1:])] + [spots[0] + count - spots[-1]]
            return min(gaps)

        best = [0] * len(groups)
        for shifts in _shift_choices(len(groups), count):
            if worst_gap(shifts) > worst_gap(best):
                best = shifts
        return best

    def park_drives(self):
        """Loops of waypoints round the parks and the named vehicles that drive them."""
        traffic = self.desc["traffic"]
        objects = []
        for drive in traffic["parkDrives"]:
            count = drive["nodes"]
            track = self.park_track(drive["park"], drive["inset"], count)
            shifts = self.spread_shifts(drive["groups"], count)
            for g, (group, shift) in enumerate(zip(drive["groups"], shifts), start=1):
                loop_name = f"Waypoints_{drive['park']}_{g}"
                points = [track[(i + shift) % count] for i in range(count)]
                if any(FIRST_WAYPOINTS[name] >= count for name in group):
                    raise SystemExit(f"city.json: {loop_name} needs more than {count} nodes")
                objects.append({"name": loop_name, "children": [
                    {"name": f"Waypoint{i}", "position": rounded([x, 0, z])}
                    for i, (x, z) in enumerate(points)]})
                path = [f"{loop_name}/Waypoint{i}" for i in range(count)]
                for name in group:
                    first = FIRST_WAYPOINTS[name]
                    behind, ahead = points[first - 1], points[first]
                    objects.append({"template": traffic["vehicleTemplate"], "name": name,
                                    "position": rounded([behind[0], 0, behind[1]]),
                                    "rotation": [0, self.yaw_towards(behind, ahead), 0],
                                    "fields": {"Traffic_Waypoints": {"path": path}}})
        return objects

    def birds(self):
        flocks = self.desc["traffic"]["birds"]
        children = []
        for block in flocks["blocks"]:
            x0, z0, x1, z1 = self.block_area(block)
            children.append({"name": "Birds_" + block,
                             "position": rounded([(x0 + x1) / 2, flocks["height"], (z0 + z1) / 2]),
                             "components": [{"type": "BirdsBehaviour",
                                             "birdsTemplate": flocks["template"]}]})
        return {"name": "Birds", "children": children}

    def spinning_signs(self):
        """A pole with a turning sign on each listed junction's south-east corner."""
        corner = self.street["width"] / 2 + self.street["sidewalk"] / 2
        children = []
        for junction in self.desc["traffic"]["spinningSigns"]:
            x, z = self.junctions[junction]
            sign = {"name": "Sign", "position": [0, SIGN_HEIGHT / 2, 0],
                    "components": box([1.6, 0.8, 0.12], self.palette["sign"], static=False,
                                      collider=False) + [{"type": "Rotate"}]}
            children.append({"name": "SignPole_" + junction,
                             "position": rounded([x + corner, SIGN_HEIGHT / 2, z - corner]),
                             "components": box([0.15, SIGN_HEIGHT, 0.15], self.palette["signPole"],
                                               static=False, collider=False),
                             "children": [sign]})
        return {"name": "SpinningSigns", "children": children}

    def chase_camera(self):
        """Follows the taxi all round, its Camera off: switching it on is all a second view
        takes, and the taxi's own camera stays the one in use."""
        view = self.desc["traffic"]["chaseCamera"]
        x, y, z = self.car_position()
        return {"name": "ChaseCamera", "position": rounded([x, y + view["height"], z - view["behind"]]),
                "components": [{"type": "Camera", "enabled": False, "fieldOfView": 55,
                                "farClipPlane": 800},
                               {"type": "CarCamera"}]}

    def street_graph(self):
        nodes = [[self.junctions[n][0], 0, self.junctions[n][1]] for n in self.names]
        edges = []
        for a, b in self.streets:
            edges += [self.index[a], self.index[b]]
        return {"name": "StreetGraph",
                "components": [{"type": "StreetGraph", "nodes": nodes, "edges": edges,
                                "laneOffset": self.street["laneOffset"]}]}

    def pickup_zone(self, zone_id, street):
        (x, z), _, _ = self.spot(street, PICKUP_AT)
        return {"name": f"PickUp_{zone_id}", "position": rounded([x, 0, z]),
                "components": [
                    {"type": "BoxCollider", "isTrigger": True, "center": [0, ZONE_HEIGHT / 2, 0],
                     "size": [ZONE_SIZE, ZONE_HEIGHT, ZONE_SIZE]},
                    {"type": "Controller_CustomerLocation", "id": zone_id}],
                "children": [
                    {"name": "Pad", "position": [0, 0.035, 0],
                     "components": box([ZONE_SIZE, 0.02, ZONE_SIZE], self.palette["pickup"],
                                       static=False, collider=False)},
                    {"name": "arrow_red", "position": [0, 4, 0], "rotation": [0, 45, 0],
                     "components": box([1.2, 1.2, 1.2], self.palette["arrow"], static=False,
                                       collider=False)}]}

    def dropoff_zone(self, zone_id, street, cat):
        (x, z), _, _ = self.spot(street, DROPOFF_AT)
        return {"name": str(zone_id), "position": rounded([x, 0, z]),
                "components": [
                    {"type": "BoxCollider", "isTrigger": True, "center": [0, ZONE_HEIGHT / 2, 0],
                     "size": [ZONE_SIZE, ZONE_HEIGHT, ZONE_SIZE]},
                    {"type": "Controller_CustomerDestination", "cat": cat}],
                "children": [
                    {"name": "Pad", "position": [0, 0.035, 0],
                     "components": box([ZONE_SIZE, 0.02, ZONE_SIZE], self.palette["dropoff"],
                                       static=False, collider=False)},
                    {"name": "Marker", "position": [0, 4, 0],
                     "components": box([0.6, 3, 0.6], self.palette["dropoff"], static=False,
                                       collider=False)}]}

    def zones(self):
        """Pick-up and drop-off zones, and the Controller_PickDrop lists that hold them."""
        bands = self.desc["dropDistances"]
        cats = self.desc["fareCategory"]
        used = {s for r in self.desc["pickups"].values() for s in r.values()}
        used_keys = {self.key(*s.split("-")) for s in used}
        taken = set()
        pick_nodes, drop_nodes = [], []
        lists = {}
        for rng_name in ("short", "mid", "long"):
            picks, drops = [], []
            lo, hi = bands[rng_name]
            for id_text, street in self.desc["pickups"][rng_name].items():
                zone_id = int(id_text)
                candidates = []
                for a, b in self.streets:
                    k = self.key(a, b)
                    if k in used_keys or k in taken:
                        continue
                    d = self.driving_distance(street, PICKUP_AT, f"{a}-{b}", DROPOFF_AT)
                    if lo <= d <= hi:
                        candidates.append((abs(d - (lo + hi) / 2), f"{a}-{b}", d))
                if not candidates:
                    raise SystemExit(f"city.json: no free street {lo}..{hi} m from {street} "
                                     f"for drop-off {zone_id}")
                candidates.sort()
                _, drop_street, _ = candidates[zone_id % min(3, len(candidates))]
                taken.add(self.key(*drop_street.split("-")))
                pick_nodes.append(self.pickup_zone(zone_id, street))
                drop_nodes.append(self.dropoff_zone(zone_id, drop_street, cats[rng_name]))
                picks.append(f"Zones/PickUps/PickUp_{zone_id}")
                drops.append(f"Zones/DropOffs/{zone_id}")
            lists[rng_name] = (picks, drops)
        controller = {"name": "Controller_PickDrop", "components": [{
            "type": "Controller_PickDrop",
            "totalPickPoints": sum(len(v[0]) for v in lists.values()),
            "shortRangePickPoints": lists["short"][0], "shortRangeDropPoints": lists["short"][1],
            "midRangePickPoints": lists["mid"][0], "midRangeDropPoints": lists["mid"][1],
            "longRangePickPoints": lists["long"][0], "longRangeDropPoints": lists["long"][1]}]}
        zones = {"name": "Zones", "children": [{"name": "PickUps", "children": pick_nodes},
                                               {"name": "DropOffs", "children": drop_nodes}]}
        return zones, controller

    def time_bonuses(self):
        children = []
        for i, street in enumerate(self.desc["timeBonuses"]):
            (x, z), _, _ = self.spot(street, BONUS_AT)
            children.append({"name": f"TimeBonus_{i}", "position": rounded([x, 1.2, z]),
                             "components": [
                                 {"type": "BoxCollider", "isTrigger": True, "size": [3, 3, 3]},
                                 {"type": "MeshFilter", "primitive": 1,
                                  "primitiveSize": [1.2, 1.2, 0.4]},
                                 {"type": "MeshRenderer",
                                  "color": self.palette["timeBonus"] + [1]},
                                 {"type": "Controller_TimeBonus_OnRoad",
                                  "hitEffect": "templates/Spark"}]})
        return {"name": "TimeBonuses", "children": children}

    def street_props(self):
        """Hydrants and post boxes on the sidewalk corner north-east of their junction."""
        corner = self.street["width"] / 2 + self.street["sidewalk"] / 2
        children = []
        for junction in self.desc["hydrants"]:
            x, z = self.junctions[junction]
            children.append({"name": "hydrant", "position": rounded([x + corner, 0.5, z + corner]),
                             "components": box([0.5, 1, 0.5], self.palette["hydrant"],
                                               static=False) +
                             [{"type": "Controller_HydPB"}]})
        for junction in self.desc["postBoxes"]:
            x, z = self.junctions[junction]
            children.append({"name": "PB_upper", "position": rounded([x - corner, 0.7, z + corner]),
                             "components": box([0.8, 1.4, 0.6], self.palette["postBox"],
                                               static=False) +
                             [{"type": "Controller_HydPB"}]})
        return {"name": "StreetProps", "children": children}

    def point_groups(self):
        counts = [2, 2, 4, 2, 6, 5, 4, 4, 3, 6, 6, 4]
        groups = self.desc["pointGroups"]
        if [len(g) for g in groups] != counts:
            raise SystemExit(f"city.json: point groups need {counts} points")
        nodes = []
        for g, streets in enumerate(groups):
            points = []
            for p, street in enumerate(streets):
                (x, z), _, _ = self.spot(street, 0.5)
                points.append({"name": f"Point_{p}", "position": rounded([x, 0, z])})
            nodes.append({"name": f"Points_{g}", "children": points})
        return nodes

    def guides(self):
        beacon = {"type": "Controller_Beacon"}
        car_pos = self.car_position()
        return [
            {"name": "beacon_PickUp", "position": [car_pos[0], -11, car_pos[2]],
             "components": box([2, 30, 2], self.palette["pickup"], static=False,
                               collider=False) + [beacon]},
            {"name": "beacon_Destination", "position": [car_pos[0], -11, car_pos[2]],
             "components": box([2, 30, 2], self.palette["dropoff"], static=False,
                               collider=False) + [beacon]},
            {"name": "Lady", "active": False, "position": [car_pos[0], 0, car_pos[2]],
             "components": box([0.5, 1.7, 0.4], [0.8, 0.3, 0.5], static=False, collider=False)},
            {"name": "Controller_PositionFinder",
             "components": [{"type": "Controller_PositionFinder", "lady": "Lady"}]},
        ]

    def guide_arrow(self):
        """The guide arrow riding above the taxi's bonnet. The arrow object turns to the open
        drop-off, else the open pick-up, nearest the taxi; its pointer, a shaft and a head of two
        bars drawn unlit so that it reads against any street, shows that direction on a dial
        that TaxiGuideArrow leans back towards the follow camera."""
        colour = list(self.palette["arrow"]) + [1]

        def bar(name, position, yaw, size):
            return {"name": name, "position": position, "rotation": [0, yaw, 0],
                    "components": [{"type": "MeshFilter", "primitive": 1, "primitiveSize": size},
                                   {"type": "MeshRenderer", "shader": "Unlit", "color": colour}]}

        # m and degrees: head bars either side of the shaft, meeting at its tip.
        head_length, head_angle, tip, width, height = 0.8, 40, 0.7, 0.24, 0.12
        half_x = round(math.sin(math.radians(head_angle)) * head_length / 2, 3)
        back_z = round(tip - math.cos(math.radians(head_angle)) * head_length / 2, 3)
        pointer = {"name": "Pointer", "children": [
            bar("Shaft", [0, 0, 0], 0, [width, height, 2 * tip]),
            bar("HeadRight", [half_x, 0, back_z], -head_angle, [width, height, head_length]),
            bar("HeadLeft", [-half_x, 0, back_z], head_angle, [width, height, head_length])]}
        return {"name": "GuideArrow", "position": GUIDE_ARROW_AT,
                "components": [{"type": "TaxiGuideArrow"}, {"type": "Controller_ArrowDirection"}],
                "children": [pointer]}

    def car_position(self):
        (x, z), _, _ = self.spot(self.desc["car"]["street"], self.desc["car"]["at"])
        return [x, 0.25, z - self.street["laneOffset"]]

    def car(self):
        a, b = self.desc["car"]["street"].split("-")
        (xa, za), (xb, zb) = self.junctions[a], self.junctions[b]
        yaw = math.degrees(math.atan2(xb - xa, zb - za))
        return {"template": "templates/Taxi", "name": "Car", "position": rounded(self.car_position()),
                "rotation": [0, round(yaw, 3), 0], "children": [self.guide_arrow()]}

    def map_extent(self):
        """World x and z of the minimap's left and bottom edges, and its width and height."""
        xs, zs = list(self.cols.values()), list(self.rows.values())
        return (min(xs) - MAP_MARGIN, min(zs) - MAP_MARGIN,
                max(xs) - min(xs) + 2 * MAP_MARGIN, max(zs) - min(zs) + 2 * MAP_MARGIN)

    def map_picture(self):
        """The minimap's background: the city from above, blocks, parks and open streets,
        with edges blended by how much of each pixel they cover."""
        width, height = MAP_PICTURE
        x0, z0, size_x, size_z = self.map_extent()
        pixels = [[MAP_COLOURS["outside"]] * width for _ in range(height)]

        def paint(wx0, wz0, wx1, wz1, colour):
            # World rectangle to pixel columns (x right) and rows (top row = largest z).
            left, right = (wx0 - x0) / size_x * width, (wx1 - x0) / size_x * width
            top, bottom = (1 - (wz1 - z0) / size_z) * height, (1 - (wz0 - z0) / size_z) * height
            for row in range(max(0, int(top)), min(height, math.ceil(bottom))):
                cover_y = min(bottom, row + 1) - max(top, row)
                for col in range(max(0, int(left)), min(width, math.ceil(right))):
                    cover = cover_y * (min(right, col + 1) - max(left, col))
                    old = pixels[row][col]
                    pixels[row][col] = tuple(round(o + (c - o) * cover)
                                             for o, c in zip(old, colour))

        xs, zs = list(self.cols.values()), list(self.rows.values())
        w = self.street["width"]
        paint(min(xs) - w / 2, min(zs) - w / 2, max(xs) + w / 2, max(zs) + w / 2,
              MAP_COLOURS["block"])
        for park in self.desc["parks"]:
            paint(*self.block_area(park), MAP_COLOURS["park"])
        for a, b in self.streets:
            (xa, za), (xb, zb) = self.junctions[a], self.junctions[b]
            paint(min(xa, xb) - w / 2, min(za, zb) - w / 2, max(xa, xb) + w / 2,
                  max(za, zb) + w / 2, MAP_COLOURS["street"])
        return [[colour + (255,) for colour in row] for row in pixels]

    def ui(self, use_template):
        ui = self.desc["ui"]
        if use_template:
            x0, z0, size_x, size_z = self.map_extent()
            return {"template": ui["template"], "name": "UI Root", "fields": {"MiniMapScript": {
                "miniMap": MAP_TEXTURE, "miniMapColor": [1, 1, 1, 0.92],
                "sceneOriginX": x0, "sceneOriginZ": z0,
                "sceneWidth": size_x, "sceneHeight": size_z}}}

        def label(name):
            return {"name": name, "components": [{"type": "UILabel"}]}

        def prompt(name):
            return {"name": name, "children": [label("Label")]}

        # Placeholder until the game UI lands: the HUD paths the round controller reads, and the
        # keyboard bridge that starts play at once.
        children = [
            {"name": "GamePlay", "children": [
                {"name": "Timer", "children": [label("Label")]},
                {"name": "Money", "children": [label("Label")]},
                {"name": "Score", "children": [label("Label")]},
                {"name": "SpeedoMeter", "children": [
                    {"name": "meter", "children": [
                        {"name": "text", "components": [{"type": "UISprite"}]}]},
                    {"name": "meter_2", "children": [label("text")]},
                    {"name": "meter_3", "children": [label("text")]}]}]},
            {"name": "MessageCentre", "children": [
                {"name": "Sprite_LowerMessage", "children": [label("message")]}]}]
        for key in ("scorePrompt", "timerPrompt", "moneyPrompt"):
            parts = ui[key].split("/")[1:]
            level = children
            for name in parts[:-1]:
                found = next((c for c in level if c["name"] == name), None)
                if not found:
                    found = {"name": name, "children": []}
                    level.append(found)
                level = found["children"]
            level.append(prompt(parts[-1]))
        return {"name": "UI Root", "components": [{"type": "DrivingFlagsBridge", "control": 2}],
                "children": children}

    def scene(self, use_template):
        zones, pick_drop = self.zones()
        loops, cars = self.traffic_loops()
        ui = self.desc["ui"]
        objects = [
            {"name": "Sun", "rotation": [55, 120, 0],
             "components": [{"type": "Light", "color": [1, 0.96, 0.88, 1], "intensity": 1.1}]},
            self.ground(),
            {"name": "City", "components": [{"type": "CombineChildren"}],
             "children": [self.streets_node(), self.buildings(), self.ramps()]},
            self.street_graph(), zones, pick_drop, self.time_bonuses(), self.street_props(),
        ] + self.point_groups() + self.guides() + [
            {"name": "Controller_Message", "components": [{"type": "Controller_Message"}]},
            self.car(), self.chase_camera(),
        ] + loops + cars + self.park_drives() + [self.birds(), self.spinning_signs(),
            self.ui(use_template),
            {"name": "Controller_Main", "components": [{
                "type": "Controller_Main", "UIRoot": "UI Root", "scorePrompt": ui["scorePrompt"],
                "timerPrompt": ui["timerPrompt"], "moneyPrompt": ui["moneyPrompt"]}]},
            {"name": "Autopilot", "components": [{"type": "Autopilot"}]},
        ]
        return {"objects": objects}


def _shift_choices(groups, count):
    """Every rotation for the groups after the first, which keeps its numbering."""
    for rest in itertools.product(range(count), repeat=groups - 1):
        yield [0] + list(rest)


def write_scene(scene, path):
    """One root object a line: diffs stay readable without a pretty-printed megabyte."""
    with open(path, "w") as out:
        out.write('{"objects": [\n')
        lines = [json.dumps(o, separators=(",", ":")) for o in scene["objects"]]
        out.write(",\n".join(lines))
        out.write("\n]}\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--city", default=os.path.join(ROOT, "tools", "city.json"))
    parser.add_argument("--assets", default=os.path.join(ROOT, "assets"),
                        help="assets root to write below (default: assets/)")
    ui = parser.add_mutually_exclusive_group()
    ui.add_argument("--placeholder-ui", action="store_true", help="write the bare stand-in UI")
    ui.add_argument("--template-ui", action="store_true", help="use templates/GameUI")
    args = parser.parse_args()
    with open(args.city) as f:
        desc = json.load(f)
    template_file = os.path.join(args.assets, desc["ui"]["template"] + ".json")
    use_template = args.template_ui or (not args.placeholder_ui and os.path.exists(template_file))
    scenes = os.path.join(args.assets, "scenes")
    os.makedirs(scenes, exist_ok=True)
    out = os.path.join(scenes, "Scene_Game.json")
    city = City(desc)
    write_scene(city.scene(use_template), out)
    textures = os.path.join(args.assets, "textures")
    os.makedirs(textures, exist_ok=True)
    write_png(os.path.join(textures, os.path.basename(MAP_TEXTURE) + ".png"), *MAP_PICTURE,
              city.map_picture())
    print(f"wrote {out} ({'template' if use_template else 'placeholder'} UI)")


if __name__ == "__main__":
    main()
