#!/usr/bin/env python3
"""Writes assets/templates/Taxi.json, the player's taxi. Template files hold no comments, so the
taxi's tuning is documented here, next to each value; edit here and re-run.

Speeds are mph (body m/s x 2.237). The aim is an arcade city cab: brisk off the line (0-60 mph
in about 8 s), a 110 mph ceiling, strong brakes (50-0 mph in about 40 m), steering that bites
without rolling the car, and a car that parks on a 10 % hill without creeping.
"""
import argparse
import json
import os

# Wheel layout: x = half track, z = half wheelbase (m); the suspension tops sit at y = 0.6, so
# at rest the wheel centres settle near y = 0.45 and the contact patches near y = 0.1.
WHEELS = {"FR": (0.8, 1.35), "FL": (-0.8, 1.35), "RR": (0.8, -1.3), "RL": (-0.8, -1.3)}

WHEEL_COLLIDER = {
    "type": "WheelCollider",
    "mass": 25,                 # kg, a steel wheel with its tyre
    "radius": 0.35,             # m, 15-inch wheel
    "suspensionDistance": 0.25, # m, soft enough for kerbs and the ramp landing
    # ~45 kN/m per corner for a 1500 kg car: a 2 Hz ride; damping just under critical.
    "suspensionSpring": {"spring": 45000, "damper": 5000, "targetPosition": 0.5},
    # Slightly grippier than the defaults so launches spin briefly, then bite.
    "forwardFriction": {"extremumSlip": 0.4, "extremumValue": 1.1, "asymptoteSlip": 0.8,
                        "asymptoteValue": 0.6, "stiffness": 1},
    # A gentle falloff past the peak keeps slides catchable.
    "sidewaysFriction": {"extremumSlip": 0.2, "extremumValue": 1.05, "asymptoteSlip": 0.5,
                         "asymptoteValue": 0.75, "stiffness": 1},
}

# mph / speedOfGear; the tables hold twelve rows, of which the first numberOfGears count.
IDEAL_VELOCITY_GEARS = [7, 18, 29, 40, 51, 62, 73, 84, 95, 106, 117, 128]
TORQUE_ADJUSTMENTS = [1.1, 1, 1.1, 1.5, 2.6, 1, 1, 1, 1, 1, 1, 1]

# The taxi's look, shared with the garage's showroom car (make_garage_ui.py) so that the player
# sees one car in both. The body shows its paint texture untinted; the cabin and sign keep their
# colours whatever the paint.
BODY_SIZE = [1.8, 0.7, 4.4]       # m
CABIN_POSITION = [0, 0.6, -0.2]   # m above the body's centre
CABIN_SIZE = [1.6, 0.55, 2.2]     # m
CABIN_COLOUR = [0.95, 0.8, 0.1, 1]
SIGN_POSITION = [0, 0.95, -0.2]   # m above the body's centre
SIGN_SIZE = [0.6, 0.15, 0.25]     # m
SIGN_COLOUR = [1, 1, 0.6, 1]
FIRST_PAINT = "Texture/car_1"      # the garage's first paint and tyres, a new player's

CHILDREN = [
    {"name": "BodyCollider", "components": [
        {"type": "BoxCollider", "center": [0, 0.9, 0], "size": [1.8, 0.7, 4.4]}]},
    {"name": "CabinCollider", "components": [
        {"type": "BoxCollider", "center": [0, 1.5, -0.2], "size": [1.6, 0.55, 2.2]}]},
    {"name": "Body", "position": [0, 0.9, 0], "components": [
        {"type": "MeshFilter", "primitive": 1, "primitiveSize": BODY_SIZE},
        {"type": "MeshRenderer", "color": [1, 1, 1, 1], "mainTexture": FIRST_PAINT}],
     "children": [
        {"name": "Cabin", "position": CABIN_POSITION, "components": [
            {"type": "MeshFilter", "primitive": 1, "primitiveSize": CABIN_SIZE},
            {"type": "MeshRenderer", "color": CABIN_COLOUR}]},
        {"name": "TaxiSign", "position": SIGN_POSITION, "components": [
            {"type": "MeshFilter", "primitive": 1, "primitiveSize": SIGN_SIZE},
            {"type": "MeshRenderer", "shader": "Unlit", "color": SIGN_COLOUR}]}]},
    # Low centre of mass (0.3 m, below the wheel hubs): the taxi leans in corners but never
    # tips at full lock, which a real cab's 0.55 m would.
    {"name": "CenterOfMass", "position": [0, 0.3, 0.05]},
    # Chase view 7.5 m behind and 3 m up, looking slightly down: sees the road ahead over the
    # roof in city streets.
    {"name": "TaxiCamera", "position": [0, 3.0, -7.5], "rotation": [14, 0, 0], "components": [
        {"type": "Camera", "fieldOfView": 60, "farClipPlane": 800}]},
]
for key, (x, z) in WHEELS.items():
    CHILDREN.append({"name": key + "_Wheel", "position": [x, 0.45, z], "components": [
        {"type": "MeshFilter", "primitive": 1, "primitiveSize": [0.3, 0.7, 0.7]},
        {"type": "MeshRenderer", "color": [0.15, 0.15, 0.15, 1], "mainTexture": FIRST_PAINT}]})
    CHILDREN.append({"name": key + "_Collider", "position": [x, 0.6, z], "components": [
        WHEEL_COLLIDER,
        # Segments only for hard sideways slides (7.5 rad of slip measure); no launch marks.
        {"type": "SkiddingScript", "skidAt": 7.5, "startSkid": False}]})


def wheel(key, front):
    # Rear-wheel drive and rear hand brake; the front pair steers.
    return {"wheelMesh": "./" + key + "_Wheel", "wheelCollider": "./" + key + "_Collider",
            "wheelDrive": not front, "wheelHandBrake": not front, "wheelTurn": front,
            "skidMarkShift": 0}


CONTROLLER = {
    "type": "ZorvikVehicleControllerFree",
    "skidMarksShader": "Unlit",  # vertex-coloured, alpha-blended strips; no lighting needed
    "_cameras": {
        "setLayers": True,
        # Follow camera (type 2): trails an anchor behind the taxi and always looks at it; the
        # best view for steering through traffic.
        "cameras": [{"_camera": "./TaxiCamera", "rotationType": 2, "volume": 1}],
        "cameraSettings": {"near": 0.03, "impactTremor": 0.1,
                           # 6/s: the camera lags a touch in turns, which shows the slide.
                           "followPlayerCamera": {"spinSpeed": 15, "displacementSpeed": 6,
                                                  "customLookAt": False}}},
    "_vehicleTorque": {
        "maxVelocityKMh": 110,  # mph, a cab's top speed; keeps city blocks readable
        "engineTorque": 3.2,    # x 500 N·m: 0-60 mph in about 8 s at 1500 kg
        # Drive torque stops once the wheels turn faster than numberOfGears x 50 x speedOfGear
        # rpm·m (rpm x radius), 11.7 x 5 x 2 = 117 mph here: just past the 110 mph ceiling.
        "numberOfGears": 5,
        "speedOfGear": 2,
        # Shift up at (ideal + 7) x speedOfGear: 28, 50, 72 and 94 mph, so fifth carries the
        # taxi from 94 mph to its ceiling; shift down below (ideal - 15) x speedOfGear.
        "idealVelocityGears": IDEAL_VELOCITY_GEARS,
        # Top gears pull harder: the drag grows with speed and the gear curves fall off.
        "manualAdjustmentOfTorques": TORQUE_ADJUSTMENTS,
    },
    "_vehicleSettings": {
        "startOn": True,
        "vehicleMass": 1500,  # kg, a mid-size saloon
        "centerOfMass": "./CenterOfMass",
        "improveControl": {"tireSlipsFactor": 0.85, "helpToTurn": 0.35,
                           "helpToStraightenOut": 0.1, "downForce": 2},
        # feelingHeavy 1.2: a little more anti-roll than the default for the tall cabin.
        "_aerodynamics": {"extraGravity": True, "feelingHeavy": 1.2, "downForceAngleFactor": 0.2,
                          "verticalDownForce": 0.8, "minDownForceValue": 2}},
    "_wheels": {"wheelMass": 25,
                "rightFrontWheel": wheel("FR", True), "leftFrontWheel": wheel("FL", True),
                "rightRearWheel": wheel("RR", False), "leftRearWheel": wheel("RL", False)},
    "_sounds": {
        "speedOfEngineSound": 2.6,  # top pitch: a saloon engine, not a racer's scream
        "engineSound": "sounds/engine",
        "skiddingSound": {"standardSound": "sounds/skid", "standardVolume": 1.2},
        "collisionSounds": [{"clip": "sounds/impact"}], "volumeCollisionSounds": 0.6,
        "wheelImpactSound": "sounds/wheel_knock"},
    # Slightly narrower than the default mark: a cab's tyres, not a truck's.
    "_skidMarks": {"standardBrandWidth": 0.28, "sensibility": 2,
                   "standardColor": [0.12, 0.12, 0.12, 0]},
}

COMPANION = {"type": "CarControleScript", "spark": "templates/Spark",
             "collisionSound": "templates/CollisionSound",
             "distToGround": 0.2,  # m from the taxi's origin to the road, plus a little slack
             "mS": "."}  # isSound comes from the player's "isSound" setting at start

ROOT = {"name": "Car", "tag": "Player",
        "components": [{"type": "Rigidbody", "mass": 1500}, CONTROLLER, COMPANION],
        "children": CHILDREN}

if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--assets", default=os.path.join(os.path.dirname(os.path.abspath(
        __file__)), "..", "assets"), help="assets root to write below (default: assets/)")
    templates = os.path.join(parser.parse_args().assets, "templates")
    os.makedirs(templates, exist_ok=True)
    with open(os.path.join(templates, "Taxi.json"), "w") as f:
        json.dump(ROOT, f, indent=1)
        f.write("\n")
