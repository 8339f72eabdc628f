#include <gtest/gtest.h>

#include "engine/core/Vector3.h"
#include "game/round/StreetGraph.h"

namespace {

using engine::Vector3;
using taxi::StreetGraph;

// A 100 m square of streets, nodes 0 (0,0) 1 (100,0) 2 (100,100) 3 (0,100), with a spur from
// node 1 east to node 4 (200,0) and a lone street 5-6 far away that joins nothing.
class StreetGraphTest : public ::testing::Test {
 protected:
  StreetGraphTest() {
    graph.nodes = {{0, 0, 0},   {100, 0, 0},     {100, 0, 100},  {0, 0, 100},
                   {200, 0, 0}, {1000, 0, 1000}, {1100, 0, 1000}};
    graph.edges = {0, 1, 1, 2, 2, 3, 3, 0, 1, 4, 5, 6};
  }
  StreetGraph graph;
};

TEST_F(StreetGraphTest, LocatesTheNearestStreetIgnoringHeight) {
  StreetGraph::Spot spot = graph.Locate({30, 5, 4});
  EXPECT_EQ(spot.edge, 0);
  EXPECT_FLOAT_EQ(spot.along, 30);
  EXPECT_FLOAT_EQ(spot.offRoad, 4);
  EXPECT_NEAR(spot.position.x, 30, 1e-4f);
  EXPECT_EQ(spot.position.z, 0);
  // Beyond the end of the spur the spot stays at the spur's end.
  spot = graph.Locate({230, 0, 0});
  EXPECT_EQ(spot.edge, 4);
  EXPECT_FLOAT_EQ(spot.along, 100);
}

TEST_F(StreetGraphTest, AnEmptyGraphLocatesNothingAndPlansNothing) {
  StreetGraph empty;
  StreetGraph::Spot nowhere = empty.Locate({1, 0, 1});
  EXPECT_EQ(nowhere.edge, -1);
  EXPECT_FALSE(empty.Plan(nowhere, {0, 0, 1}, nowhere, 0).found);
}

TEST_F(StreetGraphTest, PlansTheShortestWayRoundTheSquare) {
  // From the middle of the south street to the middle of the north one, facing east.
  StreetGraph::Route route =
      graph.Plan(graph.Locate({50, 0, 0}), {1, 0, 0}, graph.Locate({50, 0, 100}), 0);
  ASSERT_TRUE(route.found);
  EXPECT_FLOAT_EQ(route.length, 200);
  ASSERT_EQ(route.points.size(), 4u);
  EXPECT_EQ(route.points[1], Vector3(100, 0, 0)) << "east first: both ways are equal";
  EXPECT_EQ(route.points[2], Vector3(100, 0, 100));
  EXPECT_EQ(route.points.back(), Vector3(50, 0, 100));
}

TEST_F(StreetGraphTest, SettingOffBehindCostsThePenaltyAndWinsOnlyWhenItSavesMore) {
  const StreetGraph::Spot from = graph.Locate({10, 0, 0});
  const StreetGraph::Spot to = graph.Locate({0, 0, 60});
  // Facing east, the way west through node 0 is 70 m but needs a turn; ahead is 330 m.
  StreetGraph::Route cheapTurn = graph.Plan(from, {1, 0, 0}, to, 100);
  EXPECT_FLOAT_EQ(cheapTurn.length, 70);
  EXPECT_FLOAT_EQ(cheapTurn.cost, 170);
  // Round the square, not to node 1 and back along the same street.
  StreetGraph::Route dearTurn = graph.Plan(from, {1, 0, 0}, to, 400);
  EXPECT_FLOAT_EQ(dearTurn.length, 330);
  EXPECT_FLOAT_EQ(dearTurn.cost, 330);
  ASSERT_EQ(dearTurn.points.size(), 5u);
  EXPECT_EQ(dearTurn.points[2], Vector3(100, 0, 100));
}

TEST_F(StreetGraphTest, OnOneStreetGoesStraightThere) {
  StreetGraph::Route route =
      graph.Plan(graph.Locate({20, 0, 0}), {1, 0, 0}, graph.Locate({70, 0, 0}), 50);
  ASSERT_TRUE(route.found);
  EXPECT_FLOAT_EQ(route.length, 50);
  EXPECT_EQ(route.points.size(), 2u);
}

TEST_F(StreetGraphTest, AStreetThatJoinsNothingCannotBeReached) {
  StreetGraph::Route route =
      graph.Plan(graph.Locate({50, 0, 0}), {1, 0, 0}, graph.Locate({1050, 0, 1000}), 0);
  EXPECT_FALSE(route.found);
}

TEST_F(StreetGraphTest, EdgesThatAreNotPairsOfNodesAreErrors) {
  const StreetGraph::Spot from = graph.Locate({50, 0, 0});
  graph.edges.push_back(0);
  EXPECT_THROW(graph.Locate({50, 0, 0}), std::out_of_range) << "half a pair";
  graph.edges.push_back(42);
  EXPECT_THROW(graph.Locate({50, 0, 0}), std::out_of_range) << "a node that is not there";
  EXPECT_THROW(graph.Plan(from, {1, 0, 0}, from, 0), std::out_of_range);
}

TEST(StreetGraphKeepRight, MovesEachPieceToItsRightAndMitresCorners) {
  // North (+z), then east: right of north is +x, right of east is -z.
  std::vector<Vector3> lane = StreetGraph::KeepRight({{0, 0, 0}, {0, 0, 50}, {50, 0, 50}}, 2);
  ASSERT_EQ(lane.size(), 3u);
  EXPECT_EQ(lane[0], Vector3(2, 0, 0));
  EXPECT_EQ(lane[1], Vector3(2, 0, 48));
  EXPECT_EQ(lane[2], Vector3(50, 0, 48));
}

TEST(StreetGraphKeepRight, GoesRoundATurnBackAndDropsRepeatedPoints) {
  std::vector<Vector3> lane =
      StreetGraph::KeepRight({{0, 0, 0}, {0, 0, 0}, {0, 0, 30}, {0, 0, 10}}, 2);
  ASSERT_EQ(lane.size(), 4u);
  EXPECT_EQ(lane[1], Vector3(2, 0, 30));
  EXPECT_EQ(lane[2], Vector3(-2, 0, 30));
  EXPECT_EQ(lane[3], Vector3(-2, 0, 10));
  EXPECT_EQ(StreetGraph::KeepRight({{5, 0, 5}}, 2).size(), 1u);
}

}  // namespace
