#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Vector3.h"

namespace taxi {

// The city's streets as a graph on the ground plane: nodes at junctions, edges along streets
// (both ways). The city generator writes it into the game scene; the autopilot plans over it.
class StreetGraph : public engine::Component {
  TAXI_COMPONENT(StreetGraph)

 public:
  // A place on a street: the edge, how far along it from its first node, and where.
  struct Spot {
    int edge = -1;
    float along = 0;           // m from the edge's first node
    engine::Vector3 position;  // on the centre line
    float offRoad = 0;         // m from the point that was located to `position`
  };
  // A drivable line along centre lines from one spot to another.
  struct Route {
    std::vector<engine::Vector3> points;
    float length = 0;  // m, without the penalty for starting against the heading
    float cost = 0;    // m, with it
    bool found = false;
  };

  std::vector<engine::Vector3> nodes;  // junction positions, m
  std::vector<int> edges;              // node index pairs, one pair a street
  float laneOffset = 2.5f;             // m from the centre line to the middle of a lane

  void Reflect(engine::Reflector& r) override;

  int edgeCount() const { return static_cast<int>(edges.size() / 2); }
  engine::Vector3 EdgeStart(int edge) const { return nodes[edges[2 * edge]]; }
  engine::Vector3 EdgeEnd(int edge) const { return nodes[edges[2 * edge + 1]]; }
  float EdgeLength(int edge) const;

  // The nearest place on any street (heights are ignored); an empty graph gives edge -1.
  // Locate and Plan throw std::out_of_range for edges naming missing nodes.
  Spot Locate(engine::Vector3 point) const;

  // Shortest route from `from` to `to`. Setting off against `heading` (a turn on the spot)
  // costs `turnPenalty` metres more, so a route ahead wins unless turning saves more.
  Route Plan(const Spot& from, engine::Vector3 heading, const Spot& to, float turnPenalty) const;

  // The same line moved `offset` metres to its right (keep right), corners mitred.
  static std::vector<engine::Vector3> KeepRight(const std::vector<engine::Vector3>& line,
                                                float offset);

 private:
  void CheckEdges() const;
  // Dijkstra from the start costs per node, never using `skippedEdge`.
  std::vector<float> NodeDistances(const std::vector<float>& startCosts, int skippedEdge,
                                   std::vector<int>& previous) const;
};

}  // namespace taxi
