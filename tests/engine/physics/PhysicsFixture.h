/*
 * Gives each physics test a fresh world with a physics subsystem, helpers that build boxes and
 * advance time, and a behaviour that logs contacts. A test places its objects, adds bodies and
 * recorders, calls Step, then reads the recorder or the transforms.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

// A world with physics on 20 ms steps, one step per frame.
class PhysicsFixture : public ::testing::Test {
 protected:
  PhysicsFixture() {
    // Time is shared by the whole process, so it starts over here. Otherwise frame counts would
    // carry on from the test before.
    engine::Time::Reset();
    engine::Log::SetQuiet(true);
    world.AddSubsystem(physics);
  }
  // This body runs before the members are destroyed, so the world lets go of the subsystem while
  // both still exist.
  ~PhysicsFixture() override { world.RemoveSubsystem(physics); }

  void Step(int frames) {
    // The frame time equals the physics step, so Step(50) is 50 steps or 1 s.
    for (int i = 0; i < frames; ++i) world.Frame(0.02f);
  }

  // The position is the box's centre and the size its full edge lengths. No body is added, so the
  // box stays put unless the test gives it one.
  engine::GameObject* Box(const std::string& name, engine::Vector3 position, engine::Vector3 size,
                          engine::Quaternion rotation = engine::Quaternion::identity()) {
    engine::GameObject* go = world.CreateObject(name);
    go->transform().SetPositionAndRotation(position, rotation);
    go->AddComponent<engine::BoxCollider>()->SetSize(size);
    return go;
  }
  // A flat ground whose top is at y = 0.
  engine::GameObject* Ground() { return Box("Ground", {0, -0.5f, 0}, {400, 1, 400}); }

  engine::World world;
  engine::PhysicsWorld physics;  // after the world, so it goes first
};

// Writes down every contact callback it gets, with the frame it came in.
class ContactRecorder : public engine::Behaviour {
  TAXI_COMPONENT(ContactRecorder)

 public:
  struct Entry {
    std::string what;
    std::string other;  // the other collider's object
    int frame;
  };
  std::vector<Entry> entries;
  // Holds the enter collisions alone, so its indices don't match those of entries.
  std::vector<engine::Collision> collisions;

  int Count(const std::string& what) const {
    int n = 0;
    for (const Entry& e : entries) n += e.what == what;
    return n;
  }
  void OnTriggerEnter(engine::Collider& c) override { Add("TriggerEnter", c); }
  void OnTriggerStay(engine::Collider& c) override { Add("TriggerStay", c); }
  void OnTriggerExit(engine::Collider& c) override { Add("TriggerExit", c); }
  void OnCollisionEnter(const engine::Collision& c) override {
    collisions.push_back(c);
    Add("CollisionEnter", *c.collider);
  }
  void OnCollisionStay(const engine::Collision& c) override { Add("CollisionStay", *c.collider); }
  void OnCollisionExit(const engine::Collision& c) override { Add("CollisionExit", *c.collider); }

 private:
  void Add(const std::string& what, engine::Collider& c) {
    // The name is copied as text, so an entry can still be read after the other object is gone.
    entries.push_back({what, c.gameObject().name(), engine::Time::frameCount});
  }
};
