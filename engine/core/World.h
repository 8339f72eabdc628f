#pragma once

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Reflector.h"
#include "engine/core/SceneLoader.h"

namespace engine {

class Behaviour;
class Component;
class FrameProfile;
class GameObject;
class Routine;
class Subsystem;
class Transform;

// Owns every scene object and runs the frame: input, fixed steps with physics, Start,
// Update, routines, invokes, LateUpdate, end-of-frame destroys, scene loads and commits, then
// rendering and the immediate-mode GUI. One world is current at a time; the static lookups
// (GameObject::Find, Destroy, Instantiate, SceneManager) act on it.
class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World& current();
  static bool hasCurrent();

  GameObject* CreateObject(std::string name, Transform* parent = nullptr);
  // Takes effect at the end of the frame (after `delay` seconds of game time).
  void Destroy(GameObject& object, float delay = 0);
  void Destroy(Component& component, float delay = 0);
  // Keeps a root object (and its children) alive through scene loads.
  void DontDestroyOnLoad(GameObject& object);

  GameObject* Find(std::string_view nameOrPath) const;
  std::vector<GameObject*> roots() const;
  const std::vector<Transform*>& RootTransforms() const { return roots_; }
  // Every object, depth first from the roots, inactive ones included.
  void ForEachObject(const std::function<void(GameObject&)>& visit) const;

  // Loads assets/scenes/NAME.json at the end of the frame (after `delay` seconds of real
  // time); the objects not kept through loads are destroyed first.
  void LoadScene(std::string name, float delay = 0);
  // Loads at once; throws SceneLoadError, leaving the world as it was.
  void LoadSceneNow(const std::string& name);
  // The same with the scene file already read (SceneLoader::Read), so it is not parsed twice.
  void LoadSceneNow(const std::string& name, const SceneFile& scene);
  const std::string& sceneName() const { return sceneName_; }
  bool sceneLoadPending() const { return pendingScene_.has_value(); }
  // Drops a requested load that has not happened yet.
  void CancelSceneLoad() { pendingScene_.reset(); }

  // One frame of `frameSeconds` of real time. A requested scene that cannot be loaded is
  // logged and the current scene plays on. The frame that loads a scene is not drawn.
  void Frame(float frameSeconds);
  // False after a frame that was not drawn, so a screenshot asked of it waits for the next one.
  bool presentedFrame() const { return presentedFrame_; }
  void AddSubsystem(Subsystem& subsystem);
  void RemoveSubsystem(Subsystem& subsystem);
  void RequestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  // Scene loads asked for during play that failed (a broken scene or template file), with the
  // reason; the game stays where it was.
  const std::vector<std::string>& failedSceneLoads() const { return failedSceneLoads_; }
  // Times the phases of every frame while set; nullptr (the default) times nothing.
  void SetProfile(FrameProfile* profile) { profile_ = profile; }

  // Runs `call` for a callback of `component`; an exception is logged with the object's path
  // and the callback's name and ends that call only.
  template <class Call>
  static void SafeCall(Component& component, std::string_view callback, Call&& call) {
    try {
      call();
    } catch (const std::exception& e) {
      LogCallbackError(component, callback, e.what());
    } catch (...) {
      LogCallbackError(component, callback, "unknown error");
    }
  }
  static void LogCallbackError(Component& component, std::string_view callback,
                               std::string_view error);

  // Building many objects at once (a scene, a template): Awake and OnEnable wait until the
  // whole batch exists and its fields are set.
  void BeginBatch();
  void EndBatch(const std::vector<GameObject*>& batchRoots);
  // Removes objects of a failed batch without running any callback.
  void DiscardBatch(const std::vector<GameObject*>& batchRoots);

  // For GameObject, Transform, Component and Behaviour.
  void AddRoot(GameObject& object);
  void RemoveRoot(GameObject& object);
  void OnActivationChanged(GameObject& object);
  void OnComponentAdded(Component& component);
  void StartRoutine(Behaviour& owner, Routine routine, std::string name);
  void StopRoutines(Behaviour& owner, std::string_view name);  // empty name: all
  void AddInvoke(Behaviour& owner, std::string method, HandlerFunction handler, float delay,
                 float rate);
  void CancelInvokes(Behaviour& owner, std::string_view method);  // empty name: all
  bool HasInvoke(const Behaviour& owner, std::string_view method) const;

  int liveBehaviourCount() const;

 private:
  struct RoutineEntry;
  struct InvokeEntry;
  struct PendingDestroy {
    GameObject* object = nullptr;
    Component* component = nullptr;
    float time = 0;
  };
  struct PendingScene {
    std::string name;
    float time = 0;
  };

  void RefreshLiveState(GameObject& object);
  void RunPendingStarts();
  // In pendingStart_, by its slot.
  bool WaitsToStart(const Component& component) const;
  void ForEachLiveBehaviour(std::string_view callback, void (Behaviour::*method)());
  void StepRoutines();
  void FireInvokes();
  void ProcessDestroys();
  void DestroyNow(GameObject& object);
  void DestroyComponentNow(Component& component);
  void Forget(Component& component);
  void CompactLists();
  friend class GameObject;
  void OnRenamed(GameObject& object, const std::string& newName);
  void Unname(GameObject& object);
  bool InHierarchy(const GameObject& object) const;
  void DeleteObject(GameObject& object);

  std::vector<Transform*> roots_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  // Every object by its name, so that a look-up by name need not walk the whole scene.
  std::map<std::string, std::vector<GameObject*>, std::less<>> objectsByName_;
  std::vector<Component*> components_;    // in creation order; null once destroyed
  std::vector<Behaviour*> behaviours_;    // the behaviours among them, in the same order
  std::vector<Component*> pendingStart_;  // also those switched off before they started
  bool startsDue_ = false;  // a component became live since the last pass over pendingStart_
  bool runningStarts_ = false;
  bool listsHaveNulls_ = false;  // the component lists hold forgotten entries
  std::vector<std::unique_ptr<RoutineEntry>> routines_;
  std::vector<std::unique_ptr<InvokeEntry>> invokes_;
  std::vector<PendingDestroy> pendingDestroys_;
  std::optional<PendingScene> pendingScene_;
  std::vector<Subsystem*> subsystems_;
  std::string sceneName_;
  int batchDepth_ = 0;
  static constexpr int kFramesForSceneToSettle = 60;
  bool presentedFrame_ = true;
  int framesUntilMemoryReturn_ = 0;  // counts down after a scene load; 0: nothing due
  bool quitRequested_ = false;
  std::vector<std::string> failedSceneLoads_;
  FrameProfile* profile_ = nullptr;
  World* previous_ = nullptr;
};

// Static helpers on the current world, as game code writes them.
void Destroy(GameObject* object, float delay = 0);
void Destroy(Component* component, float delay = 0);
void DontDestroyOnLoad(GameObject* object);

struct SceneManager {
  static void LoadScene(const std::string& name, float delay = 0) {
    World::current().LoadScene(name, delay);
  }
  static const std::string& activeSceneName() { return World::current().sceneName(); }
};

}  // namespace engine
