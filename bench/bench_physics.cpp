// One physics step of the city: our wheel colliders against Bullet's raycast vehicle.
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

using namespace engine;

namespace {

// Seconds of simulated time per step. Both engines are stepped with it, so their timings cover the
// same span.
constexpr float kStep = 0.02f;
// The grid spans 480 m by 400 m, centred on the origin.
constexpr int kCellsX = 120, kCellsZ = 100;  // 24,000 triangles
constexpr float kCell = 4;                   // m

// The product of sine and cosine stays within -1 to 1, so the ground is never more than 0.05 m
// from y = 0, and cars can be placed without looking up the height.
float GroundHeight(float x, float z) {
  return 0.05f * std::sin(x * 0.3f) * std::cos(z * 0.2f);
}

// Both vectors must come in empty: the indices count from vertex 0, whatever the vectors already
// hold. The result is 121 x 101 = 12,221 shared vertices, stored row by row along x.
void CityMesh(std::vector<Vector3>& vertices, std::vector<int>& triangles) {
  for (int j = 0; j <= kCellsZ; ++j) {
    for (int i = 0; i <= kCellsX; ++i) {
      float x = (i - kCellsX / 2) * kCell, z = (j - kCellsZ / 2) * kCell;
      vertices.push_back({x, GroundHeight(x, z), z});
    }
  }
  for (int j = 0; j < kCellsZ; ++j) {
    for (int i = 0; i < kCellsX; ++i) {
      // a and b are neighbours along x, c and d the same pair one row further in z. The first cell
      // has a = 0, b = 1, c = 121, d = 122, giving triangles 0, 121, 1 and 1, 121, 122. Both wind
      // the same way, so keep the order if you edit it.
      int a = j * (kCellsX + 1) + i, b = a + 1, c = a + kCellsX + 1, d = c + 1;
      triangles.insert(triangles.end(), {a, c, b, b, c, d});
    }
  }
}

// A 2000 kg car driving a circle: motor on all wheels, front wheels steered.
std::array<WheelCollider*, 4> BuildCar(World& world, Vector3 position, int substeps) {
  GameObject* root = world.CreateObject("Car");
  // The lift puts the wheel mounts at 0.2 + 0.3 = 0.5 m, which is 0.15 m more than the wheel
  // radius.
  root->transform().SetPosition(position + Vector3(0, 0.2f, 0));
  auto* body = root->AddComponent<Rigidbody>();
  body->SetMass(2000);
  body->SetCenterOfMass({0, 0.3f, 0});
  GameObject* shell = world.CreateObject("Body", &root->transform());
  shell->transform().SetLocalPosition({0, 0.8f, 0});
  // BulletCity's chassis box uses half of each of these numbers, because Bullet takes half
  // extents. Change both together or the comparison no longer holds.
  shell->AddComponent<BoxCollider>()->SetSize({1.8f, 0.5f, 4.2f});
  const std::array<Vector3, 4> mounts{Vector3(0.8f, 0.3f, 1.4f), Vector3(-0.8f, 0.3f, 1.4f),
                                      Vector3(0.8f, 0.3f, -1.4f), Vector3(-0.8f, 0.3f, -1.4f)};
  std::array<WheelCollider*, 4> wheels{};
  for (int i = 0; i < 4; ++i) {
    GameObject* w = world.CreateObject("Wheel", &root->transform());
    w->transform().SetLocalPosition(mounts[i]);
    wheels[i] = w->AddComponent<WheelCollider>();
    wheels[i]->radius = 0.35f;
    wheels[i]->motorTorque = 150;
    // The first two mounts have positive z and are the front pair, so their order in the array
    // decides which wheels steer.
    if (i < 2) wheels[i]->steerAngle = 12;
  }
  // The same count is passed for both of the last arguments: 20 for the car at the origin, 5 for a
  // traffic car.
  wheels[0]->ConfigureVehicleSubsteps(1000, substeps, substeps);
  return wheels;
}

// The benchmarks call PhysicsStep directly rather than running whole world frames, so the timings
// leave out other per-frame work.
struct EngineCity {
  World world;
  PhysicsWorld physics;
  std::vector<GameObject*> traffic;

  EngineCity() {
    // The library may call a benchmark function several times while it settles on an iteration
    // count, so each new city starts from a reset clock.
    Time::Reset();
    Log::SetQuiet(true);
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    CityMesh(vertices, triangles);
    world.CreateObject("City")->AddComponent<MeshCollider>()->SetMesh(vertices, triangles);
  }
  // The eight sensor rays of a traffic car.
  void CastSensors() {
    for (GameObject* car : traffic) {
      const Transform& t = car->transform();
      Vector3 p = t.position(), f = t.forward(), r = t.right();
      Vector3 c = p + f * 5;
      RaycastHit hit;
      benchmark::DoNotOptimize(Physics::Raycast(c, f, hit, 5));
      benchmark::DoNotOptimize(Physics::Raycast(c + r * 5, f, hit, 5));
      // Adding 0.58 of the right vector turns the ray about 30 degrees outwards, as atan(0.58) is
      // roughly 30.1 degrees. Normalizing brings the direction back to unit length.
      benchmark::DoNotOptimize(Physics::Raycast(c + r * 5, (f + r * 0.58f).normalized(), hit, 5));
      benchmark::DoNotOptimize(Physics::Raycast(c - r * 5, f, hit, 5));
      benchmark::DoNotOptimize(Physics::Raycast(c - r * 5, (f - r * 0.58f).normalized(), hit, 5));
      benchmark::DoNotOptimize(Physics::Raycast(p, r, hit, 5));
      benchmark::DoNotOptimize(Physics::Raycast(p, -r, hit, 5));
      benchmark::DoNotOptimize(Physics::Raycast(c, f, hit, 5));
    }
  }
};

void BM_CityStepTaxiAndTwentyTrafficCars(benchmark::State& state) {
  EngineCity city;
  BuildCar(city.world, {0, 0, 0}, 20);
  for (int i = 0; i < 20; ++i) {
    // Two rows of ten, 15 m apart in x from -150 to -15. Car 13, for example, stands at x = -105,
    // z = -60.
    Vector3 at{-150.0f + 15.0f * static_cast<float>(i % 10), 0, i < 10 ? 60.0f : -60.0f};
    auto wheels = BuildCar(city.world, at, 5);
    // The wheels are direct children of the car's root, so the parent of any wheel is the object
    // whose pose the sensors need.
    city.traffic.push_back(&wheels[0]->transform().parent()->gameObject());
  }
  // One simulated second runs untimed, so the drop onto the ground and the first contacts stay out
  // of the result.
  for (int i = 0; i < 50; ++i) city.physics.PhysicsStep(kStep);
  for (auto _ : state) {
    city.CastSensors();
    city.physics.PhysicsStep(kStep);
  }
}
BENCHMARK(BM_CityStepTaxiAndTwentyTrafficCars)->Unit(benchmark::kMicrosecond);

void BM_CityStepOneCarWheelColliders(benchmark::State& state) {
  EngineCity city;
  BuildCar(city.world, {0, 0, 0}, 20);
  for (int i = 0; i < 50; ++i) city.physics.PhysicsStep(kStep);
  for (auto _ : state) city.physics.PhysicsStep(kStep);
}
BENCHMARK(BM_CityStepOneCarWheelColliders)->Unit(benchmark::kMicrosecond);

void BM_CityStepNoCarEngine(benchmark::State& state) {
  EngineCity city;
  // Subtracting this benchmark from the one-car run gives the cost of the car alone. With nothing
  // to settle, five warm-up steps are enough.
  for (int i = 0; i < 5; ++i) city.physics.PhysicsStep(kStep);
  for (auto _ : state) city.physics.PhysicsStep(kStep);
}
BENCHMARK(BM_CityStepNoCarEngine)->Unit(benchmark::kMicrosecond);

// The same city and car straight on Bullet, with its raycast vehicle.
struct BulletCity {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  // The world is built from the addresses of the four members above it, so they must stay declared
  // before it.
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  btTriangleMesh mesh;
  std::unique_ptr<btBvhTriangleMeshShape> cityShape;
  btCollisionObject cityObject;
  btBoxShape chassisShape{btVector3(0.9f, 0.25f, 2.1f)};
  btCompoundShape compound;
  std::unique_ptr<btRigidBody> chassis;
  btRaycastVehicle::btVehicleTuning tuning;
  std::unique_ptr<btDefaultVehicleRaycaster> raycaster;
  std::unique_ptr<btRaycastVehicle> vehicle;

  explicit BulletCity(bool withCar) {
    world.setGravity(btVector3(0, -9.81f, 0));
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    CityMesh(vertices, triangles);
    for (size_t i = 0; i < triangles.size(); i += 3) {
      auto v = [&](int k) {
        Vector3 p = vertices[triangles[i + k]];
        return btVector3(p.x, p.y, p.z);
      };
      // The triangle mesh keeps its own copy of the corners, so the local vectors may go out of
      // scope afterwards.
      mesh.addTriangle(v(0), v(1), v(2));
    }
    // The shape builds its bounding volume tree here and keeps pointing at the mesh, so all
    // triangles must be added first and the mesh must outlive the shape.
    cityShape = std::make_unique<btBvhTriangleMeshShape>(&mesh, true);
    cityObject.setCollisionShape(cityShape.get());
    // The mask leaves out the static group, so the city is never paired with other static objects.
    world.addCollisionObject(&cityObject, btBroadphaseProxy::StaticFilter,
                             btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    // Without a car, chassis, raycaster and vehicle stay null, and only the world may be used.
    if (!withCar) return;
    // A Bullet body's origin is its centre of mass. The engine car has its box at 0.8 and its
    // centre of mass at 0.3, hence an offset of 0.5 here and wheel mounts at y = 0.
    compound.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.5f, 0)),
                           &chassisShape);
    btVector3 inertia;
    compound.calculateLocalInertia(2000, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(2000, nullptr, &compound, inertia);
    // There is no motion state, so the start pose comes from here. The height equals the engine
    // car's root at 0.2 plus its centre of mass at 0.3.
    info.m_startWorldTransform.setOrigin(btVector3(0, 0.5f, 0));
    chassis = std::make_unique<btRigidBody>(info);
    // A body that fell asleep would make the later steps cheaper and spoil the measurement.
    chassis->setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(chassis.get());
    raycaster = std::make_unique<btDefaultVehicleRaycaster>(&world);
    // This comes to 70 and must be set before the wheels are added, since each wheel copies its
    // values from the tuning.
    tuning.m_suspensionStiffness = 35000.0f / 500.0f;
    vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis.get(), raycaster.get());
    // Axis indices for right, up and forward: x, y and z.
    vehicle->setCoordinateSystem(0, 1, 2);
    world.addVehicle(vehicle.get());
    const std::array<btVector3, 4> mounts{btVector3(0.8f, 0, 1.4f), btVector3(-0.8f, 0, 1.4f),
                                          btVector3(0.8f, 0, -1.4f), btVector3(-0.8f, 0, -1.4f)};
    for (int i = 0; i < 4; ++i) {
      // Rest length 0.3 plus radius 0.35 reaches 0.65 m below a mount that starts at 0.5 m, so the
      // springs begin compressed by about 0.15 m.
      vehicle->addWheel(mounts[i], btVector3(0, -1, 0), btVector3(-1, 0, 0), 0.3f, 0.35f, tuning,
                        i < 2);
      // Bullet wants a force at the tyre, so the torque of 150 is divided by the radius, about 429
      // N. The value stays on the wheel until it is changed, so setting it once is enough.
      vehicle->applyEngineForce(150 / 0.35f, i);
      // Bullet takes radians; 0.21 is about 12 degrees, the angle given to the engine car.
      if (i < 2) vehicle->setSteeringValue(0.21f, i);
    }
  }
};

void BM_CityStepOneCarRaycastVehicle(benchmark::State& state) {
  BulletCity city(true);
  // With zero as the maximum number of substeps, Bullet takes one step of exactly the time passed
  // in, with no accumulation or interpolation.
  for (int i = 0; i < 50; ++i) city.world.stepSimulation(kStep, 0, kStep);
  for (auto _ : state) city.world.stepSimulation(kStep, 0, kStep);
}
BENCHMARK(BM_CityStepOneCarRaycastVehicle)->Unit(benchmark::kMicrosecond);

void BM_CityStepNoCarBullet(benchmark::State& state) {
  BulletCity city(false);
  for (int i = 0; i < 5; ++i) city.world.stepSimulation(kStep, 0, kStep);
  for (auto _ : state) city.world.stepSimulation(kStep, 0, kStep);
}
BENCHMARK(BM_CityStepNoCarBullet)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
