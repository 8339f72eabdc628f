/*
 * Finds drivable lines over the street network. A caller turns world points into spots with
 * Locate, joins two spots with Plan, and can move the resulting line into the lane with KeepRight.
 * Plan runs a shortest-path search from both ends of the starting street and enters the target
 * street by its cheaper end. Distances are measured on the ground plane, and none of these queries
 * changes the graph.
 */
#include "game/round/StreetGraph.h"

#include <algorithm>
#include <limits>
#include <queue>
#include <stdexcept>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Reflector.h"

namespace taxi {

using engine::Vector3;

TAXI_REGISTER_COMPONENT(StreetGraph);

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

Vector3 Flat(Vector3 v) {
  return {v.x, 0, v.z};
}

// The right-hand side of a ground-plane direction (x right of forward z).
Vector3 RightOf(Vector3 direction) {
  // Forward (0, 0, 1) gives (1, 0, 0), and (1, 0, 0) gives (0, 0, -1).
  Vector3 d = Flat(direction).normalized();
  return {d.z, 0, -d.x};
}

}  // namespace

void StreetGraph::Reflect(engine::Reflector& r) {
  r.Field("nodes", nodes);
  r.Field("edges", edges);
  r.Field("laneOffset", laneOffset);
}

float StreetGraph::EdgeLength(int edge) const {
  return Vector3::Distance(Flat(EdgeStart(edge)), Flat(EdgeEnd(edge)));
}

// EdgeStart and EdgeEnd index the nodes without a check, so Locate and Plan call this before they
// touch an edge.
void StreetGraph::CheckEdges() const {
  if (edges.size() % 2 != 0) {
    throw std::out_of_range("StreetGraph: " + std::to_string(edges.size()) +
                            " edge entries, not node pairs");
  }
  for (int index : edges) {
    if (index < 0 || index >= static_cast<int>(nodes.size())) {
      throw std::out_of_range("StreetGraph: edge to node " + std::to_string(index) + " of " +
                              std::to_string(nodes.size()));
    }
  }
}

StreetGraph::Spot StreetGraph::Locate(Vector3 point) const {
  CheckEdges();
  Spot best;
  float bestDistance = kInfinity;
  const Vector3 p = Flat(point);
  for (int e = 0; e < edgeCount(); ++e) {
    const Vector3 a = Flat(EdgeStart(e));
    const Vector3 b = Flat(EdgeEnd(e));
    const float length = Vector3::Distance(a, b);
    float along = 0;
    // The projection gives metres from the first node, and the clamp keeps it on the street. For a
    // street from (0, 0, 0) to (10, 0, 0) and a point at (13, 0, 4), 130 / 10 = 13 becomes 10, so
    // the nearest place is the end, 5 m away. A zero-length street skips the division and counts
    // as its first node.
    if (length > 0) along = std::clamp(Vector3::Dot(p - a, b - a) / length, 0.0f, length);
    const Vector3 on = length > 0 ? a + (b - a) * (along / length) : a;
    const float distance = Vector3::Distance(p, on);
    // Strictly less, so of equally near streets the first in the list wins.
    if (distance < bestDistance) {
      bestDistance = distance;
      best = {e, along, on, distance};
    }
  }
  return best;
}

// startCosts needs one entry per node, infinity where the route cannot start. Nodes that stay
// unreached keep infinity, and previous is -1 both for them and for nodes best reached directly
// from the start.
std::vector<float> StreetGraph::NodeDistances(const std::vector<float>& startCosts, int skippedEdge,
                                              std::vector<int>& previous) const {
  std::vector<float> distance = startCosts;
  previous.assign(nodes.size(), -1);
  using Entry = std::pair<float, int>;
  // std::greater puts the smallest distance on top; the default order would serve the farthest
  // node first.
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue;
  for (int n = 0; n < static_cast<int>(nodes.size()); ++n) {
    if (distance[n] < kInfinity) queue.push({distance[n], n});
  }
  while (!queue.empty()) {
    auto [d, n] = queue.top();
    queue.pop();
    // A node is queued again whenever a cheaper way to it turns up, so older, dearer entries are
    // dropped here.
    if (d > distance[n]) continue;
    for (int e = 0; e < edgeCount(); ++e) {
      if (e == skippedEdge) continue;
      int other = -1;
      if (edges[2 * e] == n) other = edges[2 * e + 1];
      if (edges[2 * e + 1] == n) other = edges[2 * e];
      if (other < 0) continue;
      const float next = d + EdgeLength(e);
      if (next < distance[other]) {
        distance[other] = next;
        previous[other] = n;
        queue.push({next, other});
      }
    }
  }
  return distance;
}

StreetGraph::Route StreetGraph::Plan(const Spot& from, Vector3 heading, const Spot& to,
                                     float turnPenalty) const {
  Route route;
  // A spot from an empty graph has edge -1, which cannot index the edges; the route comes back
  // with found false.
  if (from.edge < 0 || to.edge < 0) return route;
  CheckEdges();
  const Vector3 forward = Flat(heading);
  // Leaving towards `target` costs the penalty when it lies behind the heading.
  auto leaving = [&](Vector3 target) {
    // A target exactly to the side, or a zero heading, gives 0 and costs no penalty.
    return Vector3::Dot(Flat(target) - from.position, forward) < 0 ? turnPenalty : 0.0f;
  };

  float bestCost = kInfinity;
  // On a shared street the straight line is the first candidate, and a way round must be strictly
  // cheaper to replace it. A target 10 m behind with a penalty of 50 costs 60, so a 55 m loop
  // ahead would win.
  if (from.edge == to.edge) {
    route.points = {from.position, to.position};
    route.length = Vector3::Distance(from.position, to.position);
    bestCost = route.length + leaving(to.position);
    route.cost = bestCost;
    route.found = true;
  }

  const int startA = edges[2 * from.edge], startB = edges[2 * from.edge + 1];
  const float fromLength = EdgeLength(from.edge);
  std::vector<float> startCosts(nodes.size(), kInfinity);
  // On a 100 m street, 30 m along and facing the second node with a penalty of 50, the first node
  // starts at 80 and the second at 70.
  startCosts[startA] = from.along + leaving(nodes[startA]);
  // The minimum matters if both ends are the same node: the cost just set must not be replaced by
  // a dearer one.
  startCosts[startB] =
      std::min(startCosts[startB], fromLength - from.along + leaving(nodes[startB]));
  std::vector<int> previous;
  // Back along the street it starts on would be a turn in disguise: only the penalty buys it.
  const std::vector<float> distance = NodeDistances(startCosts, from.edge, previous);

  const int endA = edges[2 * to.edge], endB = edges[2 * to.edge + 1];
  const float toLength = EdgeLength(to.edge);
  int bestEnd = -1;
  // The target street can be entered from either end, so each end adds the metres left to the
  // spot.
  for (auto [node, rest] : {std::pair{endA, to.along}, std::pair{endB, toLength - to.along}}) {
    if (distance[node] + rest < bestCost) {
      bestCost = distance[node] + rest;
      bestEnd = node;
    }
  }
  // No end beat the best cost: either the straight line on the shared street stands, or nothing
  // was reachable and found is still false.
  if (bestEnd < 0) return route;

  std::vector<int> chain;
  // Predecessors lead from the target back to the start node, whose -1 ends the walk, hence the
  // reversal.
  for (int n = bestEnd; n >= 0; n = previous[n]) chain.push_back(n);
  std::reverse(chain.begin(), chain.end());
  route.points = {from.position};
  for (int n : chain) route.points.push_back(Flat(nodes[n]));
  route.points.push_back(to.position);
  route.length = 0;
  // Measured from the points, because bestCost may include the turning penalty.
  for (size_t i = 1; i < route.points.size(); ++i) {
    route.length += Vector3::Distance(route.points[i - 1], route.points[i]);
  }
  route.cost = bestCost;
  route.found = true;
  return route;
}

std::vector<Vector3> StreetGraph::KeepRight(const std::vector<Vector3>& line, float offset) {
  // Points closer than this are merged so a zero-length piece has no direction to offset.
  constexpr float kSamePoint = 0.05f;  // m
  std::vector<Vector3> points;
  for (Vector3 p : line) {
    if (points.empty() || Vector3::Distance(points.back(), p) > kSamePoint) points.push_back(p);
  }
  // Without two distinct points there is no direction, so what is left is returned unshifted.
  if (points.size() < 2) return points;
  std::vector<Vector3> out;
  const size_t last = points.size() - 1;
  for (size_t i = 0; i <= last; ++i) {
    if (i == 0 || i == last) {
      Vector3 direction = i == 0 ? points[1] - points[0] : points[last] - points[last - 1];
      out.push_back(points[i] + RightOf(direction) * offset);
      continue;
    }
    const Vector3 in = RightOf(points[i] - points[i - 1]);
    const Vector3 outSide = RightOf(points[i + 1] - points[i]);
    const float cosine = Vector3::Dot(in, outSide);
    // Below -0.5 the line turns by more than 120 degrees. At that limit a mitred corner already
    // lies twice the offset from the point, and it would grow without bound towards a full turn.
    if (cosine < -0.5f) {
      // A turn back: go round the point on both sides instead of mitring to infinity.
      out.push_back(points[i] + in * offset);
      out.push_back(points[i] + outSide * offset);
    } else {
      // Dividing by 1 + cosine keeps both pieces exactly offset metres away. Straight on, the
      // cosine is 1 and the shift is the plain offset; for a right turn from z to x with offset
      // 2.5 it is (2.5, 0, -2.5).
      out.push_back(points[i] + (in + outSide) * (offset / (1 + cosine)));
    }
  }
  return out;
}

}  // namespace taxi
