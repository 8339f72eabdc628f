/*
 * Turns reflected fields into a JSON object in the form FieldReader takes. Reflection calls
 * OnField, Write picks the form by the field's type, and the results gather in result_ under the
 * field names. References become paths through PathOf. Nested records are written by a sub-writer
 * with the same holder and subtree root, so their relative paths start from the same object.
 */
#include "engine/core/FieldWriter.h"

#include "engine/core/GameObject.h"

namespace engine {

using nlohmann::json;

json ToJson(const Vector2& v) {
  return json::array({v.x, v.y});
}
json ToJson(const Vector3& v) {
  return json::array({v.x, v.y, v.z});
}
json ToJson(const Vector4& v) {
  return json::array({v.x, v.y, v.z, v.w});
}
// Four numbers, since the reader would take three as Euler angles.
json ToJson(const Quaternion& q) {
  return json::array({q.x, q.y, q.z, q.w});
}
json ToJson(const Color& c) {
  return json::array({c.r, c.g, c.b, c.a});
}

// Only each key's time and value are kept, the pair the reader passes to AddKey.
json ToJson(const AnimationCurve& curve) {
  json keys = json::array();
  for (const Keyframe& k : curve.keys) keys.push_back(json::array({k.time, k.value}));
  return keys;
}

namespace {

template <class T>
json Plain(const T& value) {
  if constexpr (std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> ||
                std::is_same_v<T, Vector4> || std::is_same_v<T, Quaternion> ||
                std::is_same_v<T, Color> || std::is_same_v<T, AnimationCurve>) {
    return ToJson(value);
  } else if constexpr (std::is_same_v<T, std::uint8_t>) {
    return static_cast<int>(value);
  } else {
    return value;
  }
}

}  // namespace

json FieldWriter::PathOf(const GameObject* object) const {
  if (!object) return nullptr;
  if (holder_ && subtreeRoot_ &&
      object->transform().IsChildOf(const_cast<GameObject*>(subtreeRoot_)->transform())) {
    // Relative from the holder: up to the subtree root, then down to the object.
    std::string up;
    // The holder must be the subtree root or lie below it, because this climb ends only there.
    // With root Car, holder Car/Body/Door and object Car/Wheel, up becomes "../../" and down
    // "Wheel", giving "../../Wheel".
    const Transform* t = &holder_->transform();
    while (t != &subtreeRoot_->transform()) {
      up += "../";
      t = t->parent();
    }
    std::string down;
    for (const Transform* o = &object->transform(); o != &subtreeRoot_->transform();
         o = o->parent()) {
      // Names are put in front because the walk goes from the object upwards.
      down = o->gameObject().name() + (down.empty() ? "" : "/") + down;
    }
    std::string path = (up.empty() ? "./" : up) + down;
    // down is empty when the object is the subtree root. The trailing slash is then cut, so
    // "../../" becomes "../..", and a holder that is itself the root gives ".".
    if (down.empty()) path = up.empty() ? "." : up.substr(0, up.size() - 1);
    return path;
  }
  return object->path();
}

json FieldWriter::Write(const FieldRef& field) const {
  return std::visit(
      [&](const auto& ref) -> json {
        using T = std::decay_t<decltype(ref)>;
        if constexpr (std::is_same_v<T, GameObject**>) {
          return PathOf(*ref);
        } else if constexpr (std::is_same_v<T, Transform**>) {
          return *ref ? PathOf(&(*ref)->gameObject()) : json(nullptr);
        } else if constexpr (std::is_same_v<T, std::vector<GameObject*>*>) {
          json list = json::array();
          for (GameObject* o : *ref) list.push_back(PathOf(o));
          return list;
        } else if constexpr (std::is_same_v<T, std::vector<Transform*>*>) {
          json list = json::array();
          // Null entries are written as null so that the others keep their positions.
          for (Transform* t : *ref) list.push_back(t ? PathOf(&t->gameObject()) : json(nullptr));
          return list;
        } else if constexpr (std::is_same_v<T, std::vector<HandlerBinding>*>) {
          json list = json::array();
          for (const HandlerBinding& b : *ref) {
            // The target is written even when null, because the reader takes a missing target as
            // the holder. The reader sets an argument only if the key is there, so a null one can
            // be left out.
            json call = {{"target", PathOf(b.target)}, {"method", b.method}};
            if (b.argument) call["argument"] = PathOf(b.argument);
            list.push_back(call);
          }
          return list;
        } else if constexpr (std::is_same_v<T, RecordRef>) {
          FieldWriter sub(holder_, subtreeRoot_);
          ref.reflect(sub);
          return sub.result();
        } else if constexpr (std::is_same_v<T, RecordListRef>) {
          json list = json::array();
          for (size_t i = 0; i < ref.size(); ++i) {
            FieldWriter sub(holder_, subtreeRoot_);
            ref.element(i, sub);
            list.push_back(sub.result());
          }
          return list;
        } else if constexpr (std::is_same_v<T, ComponentRef>) {
          Component* c = ref.get();
          return c ? PathOf(&c->gameObject()) : json(nullptr);
        } else if constexpr (std::is_same_v<T, AssetRef>) {
          std::string path = ref.path();
          // An asset without a path becomes null, which the reader skips.
          return path.empty() ? json(nullptr) : json(path);
        } else if constexpr (std::is_same_v<T, EnumRef>) {
          return ref.get();
        } else if constexpr (std::is_same_v<T, std::vector<bool>*>) {
          json list = json::array();
          for (bool b : *ref) list.push_back(b);
          return list;
        } else if constexpr (std::is_same_v<T, std::vector<int>*> ||
                             std::is_same_v<T, std::vector<float>*> ||
                             std::is_same_v<T, std::vector<std::string>*> ||
                             std::is_same_v<T, std::vector<Vector3>*> ||
                             std::is_same_v<T, std::vector<AnimationCurve>*>) {
          json list = json::array();
          for (const auto& item : *ref) list.push_back(Plain(item));
          return list;
        } else {
          return Plain(*ref);
        }
      },
      field);
}

void FieldWriter::OnField(std::string_view name, FieldRef field) {
  // A second field of the same name overwrites the first.
  result_[std::string(name)] = Write(field);
}

}  // namespace engine
