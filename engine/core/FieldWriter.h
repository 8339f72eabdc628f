#pragma once

#include <nlohmann/json.hpp>

#include "engine/core/Reflector.h"

namespace engine {

// Writes reflected fields as JSON in the form scene data uses. A reference to an object
// inside `subtreeRoot` is written relative to `holder` ("./Wheel"), others as full paths.
class FieldWriter : public Reflector {
 public:
  explicit FieldWriter(const GameObject* holder = nullptr, const GameObject* subtreeRoot = nullptr)
      : holder_(holder), subtreeRoot_(subtreeRoot) {}

  const nlohmann::json& result() const { return result_; }

 protected:
  void OnField(std::string_view name, FieldRef field) override;

 private:
  nlohmann::json Write(const FieldRef& field) const;
  nlohmann::json PathOf(const GameObject* object) const;

  const GameObject* holder_;
  const GameObject* subtreeRoot_;
  nlohmann::json result_ = nlohmann::json::object();
};

// JSON forms of the value types, shared by the reader and the writer.
nlohmann::json ToJson(const Vector2& v);
nlohmann::json ToJson(const Vector3& v);
nlohmann::json ToJson(const Vector4& v);
nlohmann::json ToJson(const Quaternion& q);
nlohmann::json ToJson(const Color& c);
nlohmann::json ToJson(const AnimationCurve& curve);

}  // namespace engine
