/*
 * Keeps the scene's objects and components and drives them through one frame at a time. Objects
 * are owned by a single list; roots, names, components, behaviours and waiting starts are
 * raw-pointer indexes beside it, which have to be cleared before an object is deleted.
 * RefreshLiveState, RunPendingStarts and DestroyComponentNow take a component from Awake to
 * OnDestroy, with callbacks run inside SafeCall. Because a callback may add, stop or destroy
 * things in mid-pass, removal leaves a null or a flag behind and the erasing comes after the pass.
 * Queued destroys and scene loads are carried out in Frame after LateUpdate.
 */
#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/FrameProfile.h"
#include "engine/core/FreedMemory.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneLoadError.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Subsystem.h"
#include "engine/core/Time.h"

namespace engine {

// Held by unique_ptr, so a reference to an entry stays valid when a running routine starts another
// and the vector grows. Stopping sets the flag; StepRoutines erases the entry after its pass.
struct World::RoutineEntry {
  Behaviour* owner;
  std::string name;
  Routine routine;
  bool stopped = false;
};

struct World::InvokeEntry {
  Behaviour* owner;
  std::string method;
  HandlerFunction handler;
  // Game time at which the call is next due; moved on by the rate after a repeating call.
  float time;
  float rate;  // < 0: once
  bool cancelled = false;
};

namespace {
// Top of a stack of worlds linked through previous_; null when there is none.
World* currentWorld = nullptr;

// Keeps the order of the remaining entries, which is the order callbacks run in.
template <class T>
void EraseNulls(std::vector<T*>& list) {
  list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
}

// Erases the nulls and tells each entry its new place.
template <class T>
void EraseNulls(std::vector<T*>& list, std::size_t Component::*slot) {
  // Erasing shifts the later entries, so their stored slots go stale: {A, null, B} becomes {A, B}
  // and B's slot must go from 2 to 1.
  EraseNulls(list);
  for (std::size_t i = 0; i < list.size(); ++i) list[i]->*slot = i;
}
}  // namespace

// Worlds nest: the newest is current and its destructor brings back the one before. They must
// therefore be destroyed in the reverse order of their construction.
World::World() : previous_(currentWorld) {
  currentWorld = this;
}

World::~World() {
  // Shut down like a quit: every live component is disabled, then destroyed.
  for (Transform* root : std::vector<Transform*>(roots_)) DestroyNow(root->gameObject());
  // Restored last, so that OnDisable and OnDestroy above can still use the static lookups on this
  // world.
  currentWorld = previous_;
}

// Needs a world to exist; check hasCurrent first where that is not certain.
World& World::current() {
  return *currentWorld;
}
bool World::hasCurrent() {
  return currentWorld != nullptr;
}

void World::LogCallbackError(Component& component, std::string_view callback,
                             std::string_view error) {
  Log::Error(component.gameObject().path() + ": " + std::string(component.typeName()) + "." +
             std::string(callback) + ": " + std::string(error));
}

// The world keeps ownership; the returned pointer is valid until DeleteObject. A null parent makes
// the object a root.
GameObject* World::CreateObject(std::string name, Transform* parent) {
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  GameObject* object = objects_.back().get();
  // Lets DeleteObject find the owning entry without a search.
  object->objectSlot_ = objects_.size() - 1;
  objectsByName_[object->name()].push_back(object);
  if (parent) {
    object->transform().parent_ = parent;
    parent->children_.push_back(&object->transform());
  } else {
    roots_.push_back(&object->transform());
  }
  return object;
}

void World::AddRoot(GameObject& object) {
  roots_.push_back(&object.transform());
}

// Does nothing when the object is not a root.
void World::RemoveRoot(GameObject& object) {
  roots_.erase(std::remove(roots_.begin(), roots_.end(), &object.transform()), roots_.end());
}

void World::Destroy(GameObject& object, float delay) {
  // Measured in game time, so a delayed destroy waits while the time scale is 0. With no delay the
  // entry is due at the next ProcessDestroys, as a time equal to now counts as due.
  pendingDestroys_.push_back({&object, nullptr, Time::time + delay});
}

void World::Destroy(Component& component, float delay) {
  pendingDestroys_.push_back({nullptr, &component, Time::time + delay});
}

void World::DontDestroyOnLoad(GameObject& object) {
  // The mark goes on the topmost parent, because LoadSceneNow looks at roots alone; passing a
  // child thus keeps its whole tree.
  object.transform().root().gameObject().persistent_ = true;
}

// A name with a slash inside is a path from a root: "A/B/C" looks for "B/C" under roots named A.
// Otherwise the name is looked up anywhere in the hierarchy, and a leading slash is dropped, so
// "/A" acts like "A". Inactive objects are found too.
GameObject* World::Find(std::string_view nameOrPath) const {
  if (nameOrPath.empty()) return nullptr;
  if (nameOrPath.front() == '/') nameOrPath.remove_prefix(1);
  size_t slash = nameOrPath.find('/');
  if (slash != std::string_view::npos) {
    std::string_view rootName = nameOrPath.substr(0, slash);
    for (Transform* root : roots_) {
      if (root->gameObject().name() != rootName || root->gameObject().destroyed()) continue;
      // Several roots may share the name, so a root without the rest of the path does not end the
      // search.
      if (Transform* found = root->Find(nameOrPath.substr(slash + 1))) return &found->gameObject();
    }
    return nullptr;
  }
  auto named = objectsByName_.find(nameOrPath);
  if (named == objectsByName_.end()) return nullptr;
  GameObject* found = nullptr;
  int candidates = 0;
  for (GameObject* object : named->second) {
    // The name index still holds the old scene's objects while a new scene is being built; this
    // check keeps them from being found.
    if (!object->destroyed() && InHierarchy(*object)) {
      found = object;
      ++candidates;
    }
  }
  // With none or one candidate the order does not matter, which saves walking the scene.
  if (candidates <= 1) return found;
  // Several objects share the name: the first in hierarchy order wins.
  found = nullptr;
  // Visits a parent before its children and returns true to stop the whole walk at the first
  // match.
  std::function<bool(Transform&)> walk = [&](Transform& t) {
    GameObject& object = t.gameObject();
    if (!object.destroyed() && object.name() == nameOrPath) {
      found = &object;
      return true;
    }
    for (Transform* child : t.children()) {
      if (walk(*child)) return true;
    }
    return false;
  };
  for (Transform* root : roots_) {
    if (walk(*root)) break;
  }
  return found;
}

// Climbs to the topmost parent and asks whether that is a listed root. False for objects whose
// root LoadSceneNow has set aside.
bool World::InHierarchy(const GameObject& object) const {
  const Transform* root = &object.transform();
  while (root->parent()) root = root->parent();
  return std::find(roots_.begin(), roots_.end(), root) != roots_.end();
}

void World::DeleteObject(GameObject& object) {
  const std::size_t slot = object.objectSlot_;
  if (slot >= objects_.size() || objects_[slot].get() != &object) return;
  // Has to come while the object still exists, since the index is searched by its name.
  Unname(object);
  // The last object takes the place: the list only owns the objects, in no particular order.
  std::unique_ptr<GameObject> deleted = std::move(objects_[slot]);
  // Example: deleting slot 1 of 4 moves the object in slot 3 to slot 1 and updates its slot. When
  // the deleted object is itself the last, nothing moves.
  if (slot + 1 < objects_.size()) {
    objects_[slot] = std::move(objects_.back());
    objects_[slot]->objectSlot_ = slot;
  }
  objects_.pop_back();
}

// Must be called while the object still carries its old name, because Unname finds the old entry
// through it.
void World::OnRenamed(GameObject& object, const std::string& newName) {
  Unname(object);
  objectsByName_[newName].push_back(&object);
}

void World::Unname(GameObject& object) {
  auto named = objectsByName_.find(object.name());
  if (named == objectsByName_.end()) return;
  std::vector<GameObject*>& list = named->second;
  list.erase(std::remove(list.begin(), list.end(), &object), list.end());
  // An empty list is dropped, so the map does not collect names no object has any more.
  if (list.empty()) objectsByName_.erase(named);
}

std::vector<GameObject*> World::roots() const {
  std::vector<GameObject*> result;
  for (Transform* root : roots_) result.push_back(&root->gameObject());
  return result;
}

// Walks copies of the root and child lists, so the visitor may attach or detach objects. A child
// added to a list already copied is not visited.
void World::ForEachObject(const std::function<void(GameObject&)>& visit) const {
  std::function<void(Transform&)> walk = [&](Transform& t) {
    visit(t.gameObject());
    for (Transform* child : std::vector<Transform*>(t.children())) walk(*child);
  };
  for (Transform* root : std::vector<Transform*>(roots_)) walk(*root);
}

void World::LoadScene(std::string name, float delay) {
  // A later request replaces an earlier one. The delay runs on unscaled time, so a load still
  // happens while the game is paused by its time scale.
  pendingScene_ = PendingScene{std::move(name), Time::unscaledTime + delay};
}

void World::LoadSceneNow(const std::string& name) {
  // Reading comes first, so a file that cannot be read throws before the world is touched.
  LoadSceneNow(name, SceneLoader::Read(name));
}

// EndBatch at the end lowers the batch depth, so BuildPending has to return with its batch still
// open. That open batch holds back Awake in the new scene until the old scene has been destroyed.
void World::LoadSceneNow(const std::string& name, const SceneFile& scene) {
  // The old scene's objects step aside while the new one is built, so that paths in the new
  // scene find only new objects; they go only once the new scene has been built.
  std::vector<Transform*> leaving;
  for (Transform* root : roots_) {
    if (!root->gameObject().persistent_) leaving.push_back(root);
  }
  // The full list is saved, not just the leaving roots, so that a failed build restores their
  // order among the persistent ones.
  std::vector<Transform*> previousRoots = roots_;
  for (Transform* root : leaving) RemoveRoot(root->gameObject());
  std::vector<GameObject*> built;
  try {
    built = SceneLoader::BuildPending(*this, scene);
  } catch (...) {
    roots_ = previousRoots;
    throw;
  }
  for (Transform* root : leaving) DestroyNow(root->gameObject());
  CompactLists();
  sceneName_ = name;
  // Comes after the old scene's OnDestroy calls and the new scene name, so Awake in the new scene
  // sees the finished change.
  EndBatch(built);
  // In a load made by Frame, that frame already takes the count from 60 to 59.
  framesUntilMemoryReturn_ = kFramesForSceneToSettle;
}

void World::AddSubsystem(Subsystem& subsystem) {
  subsystems_.push_back(&subsystem);
}

void World::RemoveSubsystem(Subsystem& subsystem) {
  subsystems_.erase(std::remove(subsystems_.begin(), subsystems_.end(), &subsystem),
                    subsystems_.end());
}

void World::BeginBatch() {
  ++batchDepth_;
}

void World::EndBatch(const std::vector<GameObject*>& batchRoots) {
  // Batches may nest: an inner end takes the depth from 2 to 1 and wakes nothing. The outermost
  // end refreshes the roots it was given, so those must lead to the inner batch's objects as well.
  if (--batchDepth_ > 0) return;
  for (GameObject* root : batchRoots) RefreshLiveState(*root);
}

void World::DiscardBatch(const std::vector<GameObject*>& batchRoots) {
  --batchDepth_;
  for (GameObject* root : batchRoots) {
    // Pointers are gathered before anything is deleted, because the walk needs the transforms that
    // deletion frees. Forget clears the world's lists without calling OnDisable or OnDestroy.
    std::vector<GameObject*> subtree;
    std::function<void(GameObject&)> collect = [&](GameObject& object) {
      subtree.push_back(&object);
      for (auto& c : object.components_) Forget(*c);
      for (Transform* child : object.transform().children()) collect(child->gameObject());
    };
    collect(*root);
    if (root->transform().parent()) {
      root->transform().DetachFromParent();
    } else {
      RemoveRoot(*root);
    }
    for (GameObject* object : subtree) DeleteObject(*object);
  }
  CompactLists();
}

void World::OnComponentAdded(Component& component) {
  component.componentSlot_ = components_.size();
  components_.push_back(&component);
  // Components that are not behaviours still get Awake, OnEnable and Start, but are left out of
  // the per-frame passes.
  if (Behaviour* behaviour = component.AsBehaviour()) {
    component.behaviourSlot_ = behaviours_.size();
    behaviours_.push_back(behaviour);
  }
  // Inside a batch the refresh waits for EndBatch, when the fields have been set.
  if (batchDepth_ == 0) RefreshLiveState(component.gameObject());
}

void World::OnActivationChanged(GameObject& object) {
  if (batchDepth_ == 0) RefreshLiveState(object);
}

// Brings every component of the subtree to the state its activation asks for: Awake once the
// object is active, OnEnable/OnDisable as the component becomes live or stops being live.
void World::RefreshLiveState(GameObject& object) {
  // Keeps a callback during destruction from bringing the object's components back to life.
  if (object.destroyRequested_) return;
  bool active = object.activeInHierarchy();
  for (size_t i = 0; i < object.components_.size(); ++i) {
    Component* c = object.components_[i].get();
    if (c->destroyRequested_) continue;
    if (active && !c->awoken_) {
      // Set before the call, so that a refresh caused from within Awake does not run it again. The
      // live flag below follows the same rule.
      c->awoken_ = true;
      SafeCall(*c, "Awake", [c] { c->Awake(); });
    }
    // Activation is read afresh because Awake may have switched off the object or this component.
    bool shouldBeLive = object.activeInHierarchy() && c->enabled_ && !c->destroyRequested_;
    if (shouldBeLive && !c->live_) {
      c->live_ = true;
      SafeCall(*c, "OnEnable", [c] { c->OnEnable(); });
      if (!c->started_) {
        // A component switched off and on before its Start is still in the list; adding it twice
        // would leave an entry its slot does not point to.
        if (!WaitsToStart(*c)) {
          c->startSlot_ = pendingStart_.size();
          pendingStart_.push_back(c);
        }
        // Needed for a component already waiting too, since an earlier pass skipped it while it
        // was off.
        startsDue_ = true;
      }
    } else if (!shouldBeLive && c->live_) {
      c->live_ = false;
      SafeCall(*c, "OnDisable", [c] { c->OnDisable(); });
    }
  }
  // Routines end when the object goes inactive; disabling just the component leaves them running.
  // Invokes are kept and held back by FireInvokes.
  if (!object.activeInHierarchy()) {
    for (auto& c : object.components_) {
      if (Behaviour* b = c->AsBehaviour()) StopRoutines(*b, {});
    }
  }
  // Copied because callbacks further down may change the child list.
  for (Transform* child : std::vector<Transform*>(object.transform().children())) {
    RefreshLiveState(child->gameObject());
  }
}

bool World::WaitsToStart(const Component& component) const {
  // A slot left from a list that has since been compacted holds another component or none.
  return component.startSlot_ < pendingStart_.size() &&
         pendingStart_[component.startSlot_] == &component;
}

void World::RunPendingStarts() {
  // Most entries wait for objects that were switched off before they started; only a component
  // that became live since the last pass can be due.
  if (!startsDue_) return;
  // Cleared before the pass, so a component that becomes live during it raises the flag again for
  // the next pass.
  startsDue_ = false;
  runningStarts_ = true;
  // Start may create objects whose Start is due too; those run in the same pass.
  for (size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i];
    // Null marks a component destroyed while waiting; one that is not live stays in the list for
    // later.
    if (!c || c->started_ || !c->live_) continue;
    c->started_ = true;
    SafeCall(*c, "Start", [c] { c->Start(); });
  }
  pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(),
                                     [](Component* c) { return !c || c->started_; }),
                      pendingStart_.end());
  // The erase has shifted the entries, and WaitsToStart recognises a component by its slot.
  for (std::size_t i = 0; i < pendingStart_.size(); ++i) pendingStart_[i]->startSlot_ = i;
  runningStarts_ = false;
}

void World::ForEachLiveBehaviour(std::string_view callback, void (Behaviour::*method)()) {
  size_t count = behaviours_.size();  // behaviours added during the pass wait a frame
  for (size_t i = 0; i < count; ++i) {
    Behaviour* b = behaviours_[i];
    // The started check keeps a behaviour enabled in mid-pass from getting Update before its
    // Start.
    if (!b || !b->live_ || !b->started_) continue;
    SafeCall(*b, callback, [b, method] { (b->*method)(); });
  }
}

// Runs the first step at once, inside the caller's call; later steps come from StepRoutines, one
// per frame.
void World::StartRoutine(Behaviour& owner, Routine routine, std::string name) {
  if (!owner.gameObject().activeInHierarchy()) {
    Log::Warning(owner.gameObject().path() + ": routine '" + name +
                 "' not started: the object is inactive");
    return;
  }
  auto entry =
      std::make_unique<RoutineEntry>(RoutineEntry{&owner, std::move(name), std::move(routine)});
  RoutineEntry& e = *entry;
  routines_.push_back(std::move(entry));
  SafeCall(owner, "routine " + e.name, [&e] { e.routine.Step(); });
  if (e.routine.done()) e.stopped = true;
}

void World::StopRoutines(Behaviour& owner, std::string_view name) {
  for (auto& e : routines_) {
    if (e->owner == &owner && (name.empty() || e->name == name)) e->stopped = true;
  }
}

void World::StepRoutines() {
  // Routines started during the pass have already had their first step, so they wait for the next
  // frame.
  size_t count = routines_.size();
  for (size_t i = 0; i < count; ++i) {
    RoutineEntry& e = *routines_[i];
    if (e.stopped) continue;
    // Stays true if the step throws, so a failing routine is dropped, not resumed.
    bool finished = true;
    SafeCall(*e.owner, "routine " + e.name, [&] { finished = e.routine.Step(); });
    if (finished) e.stopped = true;
  }
  routines_.erase(
      std::remove_if(routines_.begin(), routines_.end(), [](const auto& e) { return e->stopped; }),
      routines_.end());
}

void World::AddInvoke(Behaviour& owner, std::string method, HandlerFunction handler, float delay,
                      float rate) {
  // Example: at time 10 with delay 2 and rate 0.5 the call is due at 12, then 12.5, then 13, each
  // made in the first frame that reaches it.
  invokes_.push_back(std::make_unique<InvokeEntry>(
      InvokeEntry{&owner, std::move(method), std::move(handler), Time::time + delay, rate}));
}

void World::CancelInvokes(Behaviour& owner, std::string_view method) {
  // Flags entries without erasing them, as this may be called from a handler while FireInvokes
  // goes through the list.
  for (auto& e : invokes_) {
    if (e->owner == &owner && (method.empty() || e->method == method)) e->cancelled = true;
  }
}

bool World::HasInvoke(const Behaviour& owner, std::string_view method) const {
  return std::any_of(invokes_.begin(), invokes_.end(), [&](const auto& e) {
    return !e->cancelled && e->owner == &owner && (method.empty() || e->method == method);
  });
}

// Makes at most one call per entry in a frame. An entry due at 1.0 with rate 0.1, seen at 1.35, is
// called once and becomes due at 1.1, so it catches up over the following frames.
void World::FireInvokes() {
  size_t count = invokes_.size();
  for (size_t i = 0; i < count; ++i) {
    InvokeEntry& e = *invokes_[i];
    if (e.cancelled || Time::time < e.time) continue;
    // The due time is left alone, so an overdue call comes once the object is active again.
    if (!e.owner->gameObject().activeInHierarchy()) continue;
    if (e.rate < 0) {
      // Marked before the call, so that HasInvoke no longer counts it while the handler runs.
      e.cancelled = true;
    } else {
      // The lower bound makes a rate of 0 move the due time forward; such an entry repeats about
      // once a frame.
      e.time += std::max(e.rate, 1e-4f);
    }
    HandlerFunction handler = e.handler;  // the call may cancel or add invokes
    SafeCall(*e.owner, e.method, [&handler] { handler(nullptr); });
  }
  invokes_.erase(
      std::remove_if(invokes_.begin(), invokes_.end(), [](const auto& e) { return e->cancelled; }),
      invokes_.end());
}

// Clears the world's raw pointers to the component, and must run before it is freed. Slots become
// null instead of being erased, so a pass going by index does not skip a neighbour.
void World::Forget(Component& component) {
  if (component.componentSlot_ < components_.size() &&
      components_[component.componentSlot_] == &component) {
    components_[component.componentSlot_] = nullptr;
    listsHaveNulls_ = true;
  }
  if (Behaviour* behaviour = component.AsBehaviour();
      behaviour && component.behaviourSlot_ < behaviours_.size() &&
      behaviours_[component.behaviourSlot_] == behaviour) {
    behaviours_[component.behaviourSlot_] = nullptr;
    listsHaveNulls_ = true;
  }
  // A started component left the list at the end of the pass that started it.
  if (WaitsToStart(component)) {
    pendingStart_[component.startSlot_] = nullptr;
    listsHaveNulls_ = true;
  }
  for (auto& e : routines_) {
    if (e->owner == &component) e->stopped = true;
  }
  for (auto& e : invokes_) {
    if (e->owner == &component) e->cancelled = true;
  }
  for (auto& p : pendingDestroys_) {
    if (p.component == &component) p.component = nullptr;
  }
}

// Ends the component's life but does not free it; that is left to the owner's component list.
// OnDestroy goes to components that had their Awake.
void World::DestroyComponentNow(Component& c) {
  if (c.live_) {
    c.live_ = false;
    SafeCall(c, "OnDisable", [&c] { c.OnDisable(); });
  }
  c.destroyRequested_ = true;
  if (c.awoken_) SafeCall(c, "OnDestroy", [&c] { c.OnDestroy(); });
  // Last, so that routines and invokes begun in the two callbacks are dropped as well.
  Forget(c);
}

void World::DestroyNow(GameObject& object) {
  // Stops a second destroy of the same object from within its own callbacks.
  if (object.destroyRequested_) return;
  object.destroyRequested_ = true;
  for (auto& c : object.components_) {
    if (!c->destroyRequested_) DestroyComponentNow(*c);
  }
  // Each child detaches itself from this list, so the loop needs a copy.
  for (Transform* child : std::vector<Transform*>(object.transform().children())) {
    DestroyNow(child->gameObject());
  }
  // Delayed destroys still queued for this object would otherwise keep a pointer to freed memory.
  for (auto& p : pendingDestroys_) {
    if (p.object == &object) p.object = nullptr;
  }
  if (object.transform().parent()) {
    object.transform().DetachFromParent();
  } else {
    RemoveRoot(object);
  }
  // Children detach themselves above, so this object is deleted after them.
  DeleteObject(object);
}

// Due entries are moved out first, so a Destroy called from OnDisable or OnDestroy waits for the
// next frame. Forget and DestroyNow clear pointers in the pending list but cannot reach this local
// one, hence the inner loops here.
void World::ProcessDestroys() {
  std::vector<PendingDestroy> due;
  auto notDue = [](const PendingDestroy& p) { return Time::time < p.time; };
  // Stable, so the due entries are handled in the order they were asked for.
  auto split = std::stable_partition(pendingDestroys_.begin(), pendingDestroys_.end(), notDue);
  due.assign(split, pendingDestroys_.end());
  pendingDestroys_.erase(split, pendingDestroys_.end());
  for (size_t i = 0; i < due.size(); ++i) {
    if (due[i].component) {
      Component* c = due[i].component;
      DestroyComponentNow(*c);
      GameObject& owner = c->gameObject();
      auto& list = owner.components_;
      list.erase(
          std::remove_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }),
          list.end());
      // Later entries may name the same component.
      for (size_t j = i + 1; j < due.size(); ++j) {
        if (due[j].component == c) due[j].component = nullptr;
      }
    } else if (due[i].object) {
      GameObject* object = due[i].object;
      // Drops later entries for the same object, its descendants and components in its subtree.
      // Must precede DestroyNow, which frees the transforms compared here.
      for (size_t j = i + 1; j < due.size(); ++j) {
        if (due[j].object && (due[j].object == object ||
                              due[j].object->transform().IsChildOf(object->transform()))) {
          due[j].object = nullptr;
        }
        if (due[j].component &&
            due[j].component->gameObject().transform().IsChildOf(object->transform())) {
          due[j].component = nullptr;
        }
      }
      DestroyNow(*object);
    }
  }
}

void World::CompactLists() {
  if (!listsHaveNulls_) return;
  listsHaveNulls_ = false;
  EraseNulls(pendingStart_, &Component::startSlot_);
  EraseNulls(components_, &Component::componentSlot_);
  EraseNulls(behaviours_, &Component::behaviourSlot_);
}

void World::Frame(float frameSeconds) {
  if (profile_) profile_->BeginFrame();
  auto mark = [this](FramePhase phase) {
    if (profile_) profile_->Mark(phase);
  };
  ++Time::frameCount;
  // The destructor clears the flag even when an exception leaves the frame.
  struct Running {
    Running() { Time::inFrame = true; }
    ~Running() { Time::inFrame = false; }
  } running;
  Time::unscaledDeltaTime = frameSeconds;
  Time::unscaledTime += frameSeconds;
  // The cap applies before the scale: a 0.5 s frame with a cap of 0.1 and a scale of 2 advances
  // game time by 0.2. Unscaled time gets the full 0.5.
  float scaled = std::min(frameSeconds, Time::maximumDeltaTime) * Time::timeScale;
  Time::time += scaled;

  for (Subsystem* s : subsystems_) s->PollInput();
  mark(FramePhase::Input);

  // Runs before the fixed steps, so new behaviours take part in them.
  RunPendingStarts();
  const float step = Time::fixedDeltaTime;
  // Example: from fixed time 0, a step of 0.02 and game time 0.05 give steps to 0.02 and 0.04; the
  // remaining 0.01 carries over. The small tolerance keeps rounding from putting off a step that
  // is just due, and a step of 0 or less would loop for ever.
  while (step > 0 && Time::fixedTime + step <= Time::time + 1e-5f) {
    Time::fixedTime += step;
    Time::deltaTime = step;
    Time::inFixedTimeStep = true;
    ForEachLiveBehaviour("FixedUpdate", &Behaviour::FixedUpdate);
    for (Subsystem* s : subsystems_) s->PhysicsStep(step);
    Time::inFixedTimeStep = false;
  }
  Time::deltaTime = scaled;
  mark(FramePhase::FixedSteps);

  // Catches components that became live during the fixed steps, so their Start comes before their
  // first Update.
  RunPendingStarts();
  ForEachLiveBehaviour("Update", &Behaviour::Update);
  mark(FramePhase::Update);
  StepRoutines();
  FireInvokes();
  mark(FramePhase::RoutinesAndInvokes);
  ForEachLiveBehaviour("LateUpdate", &Behaviour::LateUpdate);
  mark(FramePhase::LateUpdate);

  // After LateUpdate, so an object destroyed in Update still exists for the rest of that frame's
  // callbacks.
  ProcessDestroys();
  bool sceneChanged = false;
  if (pendingScene_ && Time::unscaledTime >= pendingScene_->time) {
    // The request is cleared before loading, so a failed load is not retried each frame and a load
    // requested by the new scene's Awake is kept.
    std::string name = pendingScene_->name;
    pendingScene_.reset();
    try {
      LoadSceneNow(name);
      sceneChanged = true;
    } catch (const SceneLoadError& e) {
      Log::Error(std::string("scene not loaded: ") + e.what());
      failedSceneLoads_.push_back(e.what());
    }
  }
  CompactLists();
  for (Subsystem* s : subsystems_) s->EndOfFrame();
  // The old scene, the parsed file and what the new scene's first frames sent to the driver
  // leave holes that the allocator would keep resident: without this, every reload would
  // grow the process.
  if (framesUntilMemoryReturn_ > 0 && --framesUntilMemoryReturn_ == 0) ReturnFreedMemory();
  mark(FramePhase::EndOfFrame);

  // The frame that changed scenes leaves the last picture on screen: the new objects have not
  // started (a building's pieces are not merged yet, texts are unset), and drawing them would
  // upload the whole scene once for one wrong frame, then again merged.
  if (!sceneChanged) {
    for (Subsystem* s : subsystems_) s->Render();
  }
  mark(FramePhase::Render);
  // The GUI callbacks run even in a frame that is not drawn; the picture is just not presented.
  for (Subsystem* s : subsystems_) s->BeginGUI();
  ForEachLiveBehaviour("OnGUI", &Behaviour::OnGUI);
  for (Subsystem* s : subsystems_) s->EndGUI();
  mark(FramePhase::GUI);
  if (!sceneChanged) {
    for (Subsystem* s : subsystems_) s->PresentFrame();
  }
  presentedFrame_ = !sceneChanged;
  mark(FramePhase::Render);
  for (Subsystem* s : subsystems_) s->UpdateAudio();
  mark(FramePhase::Audio);
  if (profile_) profile_->EndFrame();
}

int World::liveBehaviourCount() const {
  // Null entries are components destroyed since the last compaction; live ones still awaiting
  // Start are counted.
  return static_cast<int>(std::count_if(behaviours_.begin(), behaviours_.end(),
                                        [](Behaviour* b) { return b && b->live_; }));
}

void Destroy(GameObject* object, float delay) {
  // A null pointer is ignored; otherwise a current world is required.
  if (object) World::current().Destroy(*object, delay);
}

void Destroy(Component* component, float delay) {
  if (component) World::current().Destroy(*component, delay);
}

void DontDestroyOnLoad(GameObject* object) {
  if (object) World::current().DontDestroyOnLoad(*object);
}

}  // namespace engine
