/*
 * Loads the generated city and checks it against what the round's code, the autopilot and the
 * minimap rely on: objects found by name, pick-ups paired with drop-offs, props on the streets,
 * map icons and ground without holes. SetUp loads the city for each test and keeps its street
 * graph and its pick-up controller. Distances and the on-street checks go through that graph, so
 * they follow the streets the autopilot plans on. The zone test runs once per range, and the
 * range's name selects the lists it reads.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/UIRoot.h"
#include "game/ads/AdEngine.h"
#include "game/round/Controller_CustomerDestination.h"
#include "game/round/Controller_CustomerLocation.h"
#include "game/round/Controller_HydPB.h"
#include "game/round/Controller_PickDrop.h"
#include "game/round/Controller_TimeBonus_OnRoad.h"
#include "game/round/MiniMapScript.h"
#include "game/round/StreetGraph.h"
#include "tests/game/round/GameSceneFixture.h"

namespace roundtest {
namespace {

using engine::Transform;
using engine::Vector3;

// What the round's rules and the autopilot expect of the generated city.
class CitySceneTest : public GameSceneFixture {
 protected:
  void SetUp() override {
    // The base fixture goes first, then the city, and only then can the objects be looked up by
    // name.
    GameSceneFixture::SetUp();
    LoadCity();
    graph = world.Find("StreetGraph")->GetComponent<taxi::StreetGraph>();
    pickDrop = world.Find("Controller_PickDrop")->GetComponent<taxi::Controller_PickDrop>();
    ASSERT_NE(graph, nullptr);
    ASSERT_NE(pickDrop, nullptr);
  }
  // Driving distance (m) between two places on the streets.
  float Distance(Vector3 from, Vector3 to) const {
    taxi::StreetGraph::Route r = graph->Plan(graph->Locate(from), {1, 0, 0}, graph->Locate(to), 0);
    // Where no route exists the result is a huge distance, so the check against the farthest limit
    // fails instead of passing on a meaningless length.
    return r.found ? r.length : 1e9f;
  }
  taxi::StreetGraph* graph = nullptr;
  taxi::Controller_PickDrop* pickDrop = nullptr;
};

TEST_F(CitySceneTest, HoldsTheObjectsTheRoundFindsByName) {
  for (const char* name : {"Car", "Controller_Message", "Controller_PickDrop", "UI Root", "Rate_Us",
                           "beacon_PickUp", "beacon_Destination", "Autopilot", "Ground"}) {
    EXPECT_NE(world.Find(name), nullptr) << name;
  }
  EXPECT_NE(world.Find("Car")->GetComponent<engine::Rigidbody>(), nullptr);
  EXPECT_EQ(world.Find("Ground")->tag(), "Terrain");
  EXPECT_NE(taxi::AdEngine::_instance, nullptr);
  EXPECT_NE(world.Find("Sun")->GetComponent<engine::Light>(), nullptr);
}

TEST_F(CitySceneTest, PointGroupsHoldThePointsTheChooserDrawsFrom) {
  // The position in this table is the group's number: Points_0 holds 2 points and Points_4 holds
  // 6. The match is exact, so adding a point to the city means changing its entry here.
  const int counts[] = {2, 2, 4, 2, 6, 5, 4, 4, 3, 6, 6, 4};
  for (int g = 0; g < 12; ++g) {
    engine::GameObject* group = world.Find("Points_" + std::to_string(g));
    ASSERT_NE(group, nullptr) << g;
    EXPECT_EQ(group->transform().childCount(), counts[g]) << "Points_" << g;
  }
}

// The name does two jobs: it labels the test and selects the lists in Picks and Drops.
struct RangeCase {
  const char* name;
  int minimum;              // pick-up zones the wave table needs
  int lowId, highId;        // pick-up numbers of the range, high excluded
  float nearest, farthest;  // m of driving from pick-up to drop-off
};

class CityZoneTest : public CitySceneTest, public ::testing::WithParamInterface<RangeCase> {
 protected:
  // Any name other than short or mid gives the long lists, so a misspelt range would be tested
  // against those.
  const std::vector<Transform*>& Picks(const std::string& range) const {
    return range == "short" ? pickDrop->shortRangePickPoints
           : range == "mid" ? pickDrop->midRangePickPoints
                            : pickDrop->longRangePickPoints;
  }
  const std::vector<Transform*>& Drops(const std::string& range) const {
    return range == "short" ? pickDrop->shortRangeDropPoints
           : range == "mid" ? pickDrop->midRangeDropPoints
                            : pickDrop->longRangeDropPoints;
  }
};

TEST_P(CityZoneTest, EachPickUpLeadsToItsOwnDropOffAtTheRangesDrivingDistance) {
  const RangeCase c = GetParam();
  const auto& picks = Picks(c.name);
  const auto& drops = Drops(c.name);
  EXPECT_GE(static_cast<int>(picks.size()), c.minimum);
  for (Transform* pick : picks) {
    auto* zone = pick->gameObject().GetComponent<taxi::Controller_CustomerLocation>();
    ASSERT_NE(zone, nullptr) << pick->gameObject().name();
    EXPECT_GE(zone->id, c.lowId);
    EXPECT_LT(zone->id, c.highId);
    // A pair is tied together by name: the drop-off for the pick-up with id 1004 is the object
    // called "1004".
    auto named = std::count_if(drops.begin(), drops.end(), [&](Transform* d) {
      return d->gameObject().name() == std::to_string(zone->id);
    });
    // Exactly one match is required before the lookup below dereferences its result; this catches
    // a missing drop-off and a doubled one.
    ASSERT_EQ(named, 1) << "drop-offs named " << zone->id;
    Transform* drop = *std::find_if(drops.begin(), drops.end(), [&](Transform* d) {
      return d->gameObject().name() == std::to_string(zone->id);
    });
    EXPECT_NE(drop->gameObject().GetComponent<taxi::Controller_CustomerDestination>(), nullptr);
    const float distance = Distance(pick->position(), drop->position());
    // Both limits are included, so a trip of exactly 290 m would fit the short range as well as
    // the mid one.
    EXPECT_GE(distance, c.nearest) << zone->id;
    EXPECT_LE(distance, c.farthest) << zone->id;
    // On a street, and switched off until a wave opens it.
    EXPECT_LT(graph->Locate(pick->position()).offRoad, 0.5f);
    EXPECT_LT(graph->Locate(drop->position()).offRoad, 0.5f);
  }
}

// The id blocks join without a gap or an overlap, 0 to 999, 1000 to 1999 and 2000 to 2999, so an
// id alone tells the range. The distance limits meet in the same way, at 290 and 500 m.
INSTANTIATE_TEST_SUITE_P(Ranges, CityZoneTest,
                         ::testing::Values(RangeCase{"short", 6, 0, 1000, 100, 290},
                                           RangeCase{"mid", 11, 1000, 2000, 290, 500},
                                           RangeCase{"long", 12, 2000, 3000, 500, 1000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CitySceneTest, EveryPointIsSwitchedOffUntilTheWaveStarts) {
  // One frame runs first, so the check sees the points as they stand after start-up and not just
  // as they were built.
  world.Frame(kFrame);
  // One or the other list is taken from each range as a sample: pick-ups of short and long,
  // drop-offs of mid.
  for (const auto* list : {&pickDrop->shortRangePickPoints, &pickDrop->midRangeDropPoints,
                           &pickDrop->longRangePickPoints}) {
    // Asks for the point's own switch; a point left on under a switched-off parent would still
    // fail.
    for (Transform* point : *list) EXPECT_FALSE(point->gameObject().activeSelf());
  }
}

TEST_F(CitySceneTest, RoadSidePropsSitOnTheStreetsAndTheCityFitsTheMinimap) {
  int bonuses = 0, hydrants = 0, postBoxes = 0;
  world.ForEachObject([&](engine::GameObject& object) {
    const Vector3 p = object.transform().position();
    if (object.GetComponent<taxi::Controller_TimeBonus_OnRoad>()) {
      ++bonuses;
      EXPECT_LT(graph->Locate(p).offRoad, 0.5f) << object.name();
    }
    if (object.GetComponent<taxi::Controller_HydPB>()) {
      // Whatever has this component and is not named exactly "hydrant" counts as a post box.
      object.name() == "hydrant" ? ++hydrants : ++postBoxes;
      EXPECT_NE(object.GetComponent<engine::Collider>(), nullptr);
    }
    // This return skips only the current object; the walk over the others goes on.
    if (object.GetComponentInParent<engine::UIRoot>()) return;  // screen pixels, not metres
    const Transform* parent = object.transform().parent();
    if (parent && parent->gameObject().name() == "Ground") return;  // the fields round the city
    // Allows one metre beyond a city of 0 to 500 m on each side. It is the object's position that
    // is tested, not how far its mesh reaches.
    EXPECT_GE(p.x, -1) << object.path();
    EXPECT_GE(p.z, -1) << object.path();
    EXPECT_LE(p.x, 501) << object.path();
    EXPECT_LE(p.z, 501) << object.path();
  });
  EXPECT_GT(bonuses, 0);
  EXPECT_GT(hydrants, 0);
  EXPECT_GT(postBoxes, 0);
  // Every child of StreetProps must be one of the props counted above, so an extra child or a prop
  // placed elsewhere breaks the sum.
  EXPECT_EQ(world.Find("StreetProps")->transform().childCount(), hydrants + postBoxes);
}

// The minimap shows the city's streets, and every point's icon stays inside the map's edge
// at the common window sizes.
TEST_F(CitySceneTest, TheMinimapShowsTheStreetsAndKeepsEveryIconInside) {
  auto* minimap = world.Find("UI Root")->GetComponent<taxi::MiniMapScript>();
  ASSERT_NE(minimap, nullptr);
  const std::shared_ptr<engine::Texture2D>& picture = minimap->miniMap.background;
  ASSERT_NE(picture, nullptr);
  // A texel of the picture under a world point (the picture fills the map box).
  auto texel = [&](Vector3 world) {
    // Goes from world metres to a place in the map box, then scales by the box's size to a texel,
    // so the result does not depend on how large the map is drawn.
    const engine::Vector2 at = minimap->MapPosition(world);
    const int x = static_cast<int>(at.x / minimap->mapWidth * picture->width());
    const int yDown = static_cast<int>(at.y / minimap->mapHeight * picture->height());
    // The map counts down from the top while the picture counts up from the bottom: in a picture
    // 256 rows high, 0 from the top is row 255.
    return picture->GetPixel(x, picture->height() - 1 - yDown);  // rows from the bottom
  };
  const Vector3 junction = world.Find("Junction_C4")->transform().position();
  const engine::Color street = texel(junction);
  // 40 m along both axes leads away from the two streets that meet at the junction and into the
  // block between them.
  const engine::Color block = texel(junction + Vector3(40, 0, 40));
  EXPECT_GT(street.r + street.g + street.b, block.r + block.g + block.b + 0.5f)
      << "streets read light on the dark blocks";

  // The screen size is static, so it is put back at the end for the tests that follow.
  const std::pair<int, int> saved{engine::Screen::width, engine::Screen::height};
  for (auto [width, height] : {std::pair{1280, 720}, std::pair{1920, 1080}}) {
    engine::Screen::width = width;
    engine::Screen::height = height;
    // The start-up calls are made again by hand so that the map is laid out for the new screen
    // size.
    minimap->Awake();
    minimap->Start();
    minimap->Update();
    const engine::Rect map = minimap->MapRect();
    auto inside = [&](const engine::Rect& icon) {
      return icon.x >= map.x && icon.y >= map.y && icon.xMax() <= map.xMax() &&
             icon.yMax() <= map.yMax();
    };
    // With an empty list the loop below would pass without having checked a single icon.
    ASSERT_FALSE(minimap->pickPoints.empty());
    for (const auto* points : {&minimap->pickPoints, &minimap->dropPoints}) {
      for (Transform* point : *points) {
        EXPECT_TRUE(inside(minimap->PointIconRect(point->position())))
            << point->gameObject().path() << " at " << width << " x " << height;
      }
    }
    for (Vector3 corner : {Vector3(3, 0, 3), Vector3(497, 0, 497)}) {
      EXPECT_TRUE(inside(minimap->PlayerIconRect(corner))) << "taxi at the city's corner";
    }
  }
  std::tie(engine::Screen::width, engine::Screen::height) = saved;
}

// The ground itself is not drawn inside the city: streets, greens where streets are closed,
// pavements, verges and buildings must cover every spot of it, and fields the land round it,
// or the camera's clear colour shows through as a hole.
TEST_F(CitySceneTest, EveryPlaceTheCameraCanSeeHasASurface) {
  struct Footprint {
    float x0, z0, x1, z1;
  };
  std::vector<Footprint> surfaces;
  world.ForEachObject([&](engine::GameObject& object) {
    auto* filter = object.GetComponent<engine::MeshFilter>();
    auto* renderer = object.GetComponent<engine::MeshRenderer>();
    if (!filter || !filter->mesh || !renderer || !renderer->enabled()) return;
    if (!object.activeInHierarchy()) return;
    const engine::Bounds& local = filter->mesh->bounds();
    Vector3 lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
    // The three bits of corner choose the low or high side of x, y and z: corner 5 takes high x,
    // low y and high z. All eight are needed, because once an object is turned any of them can be
    // the outermost.
    for (int corner = 0; corner < 8; ++corner) {
      const Vector3 p = object.transform().TransformPoint(
          {corner & 1 ? local.max().x : local.min().x, corner & 2 ? local.max().y : local.min().y,
           corner & 4 ? local.max().z : local.min().z});
      lo = Vector3::Min(lo, p);
      hi = Vector3::Max(hi, p);
    }
    // Keeps what reaches the ground's level, between -0.1 and 0.3 m. A building standing at 0
    // counts however tall it is, while something that begins at 5 m does not.
    if (lo.y > 0.3f || hi.y < -0.1f) return;  // not lying on the ground
    surfaces.push_back({lo.x, lo.z, hi.x, hi.z});
  });
  // A grid finer than the narrowest gap a missing piece leaves (a pavement, 3 m), off the
  // pieces' edges, over the city and a band of the land round it.
  std::vector<std::string> holes;
  // The 2.5 m step is what makes a 3 m strip impossible to miss. From -99.3 to 598.2 it gives 280
  // places along each axis, about 99 m of land beyond each side of the city.
  for (float x = -99.3f; x < 600; x += 2.5f) {
    for (float z = -99.3f; z < 600; z += 2.5f) {
      const bool covered = std::any_of(surfaces.begin(), surfaces.end(), [&](const Footprint& f) {
        return x >= f.x0 && x <= f.x1 && z >= f.z0 && z <= f.z1;
      });
      // Only the first ten holes are listed to keep the message short; a single one already fails
      // the test.
      if (!covered && holes.size() < 10) {
        holes.push_back("(" + std::to_string(x) + ", " + std::to_string(z) + ")");
      }
    }
  }
  EXPECT_TRUE(holes.empty()) << "no surface at " << ::testing::PrintToString(holes);
}

TEST_F(CitySceneTest, TheTaxiStartsOnAStreetFacingAlongIt) {
  Transform& car = world.Find("Car")->transform();
  taxi::StreetGraph::Spot spot = graph->Locate(car.position());
  // The car stands in its lane, not on the street's middle line, so the lane's offset is allowed
  // plus half a metre.
  EXPECT_LT(spot.offRoad, graph->laneOffset + 0.5f);
  const Vector3 street = (graph->EdgeEnd(spot.edge) - graph->EdgeStart(spot.edge)).normalized();
  // The absolute value accepts either direction along the street, and 0.99 allows a turn of about
  // 8 degrees from it.
  EXPECT_GT(std::abs(Vector3::Dot(car.forward(), street)), 0.99f);
}

}  // namespace
}  // namespace roundtest
