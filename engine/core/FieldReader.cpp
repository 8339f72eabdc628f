/*
 * Fills reflected fields from JSON scene data and reports bad values with their file, object path
 * and field. Reflection calls OnField, which looks up the key, and Read picks a conversion by the
 * field's type. Plain values are stored at once, while references to objects and components are
 * queued in the caller's deferred list, to run once the scene's objects exist. CheckAllUsed must
 * come after reflection, because it compares the JSON keys with those OnField has taken.
 */
#include "engine/core/FieldReader.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneLoadError.h"
#include "engine/core/World.h"

namespace engine {
namespace {

using nlohmann::json;

// Value types read from JSON; each returns false when the JSON has the wrong shape.
// A number that fits the type: finite, and in range for a float or an int. Anything else would
// reach physics or saved counters as infinity, NaN or a wrapped value.
bool FiniteNumber(const json& v, double limit, double& out) {
  if (!v.is_number()) return false;
  out = v.get<double>();
  return std::isfinite(out) && std::fabs(out) <= limit;
}

constexpr double kFloatLimit = std::numeric_limits<float>::max();

bool Read(const json& v, float& out) {
  double number;
  if (!FiniteNumber(v, kFloatLimit, number)) return false;
  out = static_cast<float>(number);
  return true;
}

// Reads minCount to maxCount numbers into out, which must have room for maxCount; the size is
// checked before the first write. A bad item returns false with earlier items already written, so
// callers read into a local array and copy it only on success.
bool ReadFloats(const json& v, float* out, size_t minCount, size_t maxCount, size_t* count) {
  if (!v.is_array() || v.size() < minCount || v.size() > maxCount) return false;
  for (size_t i = 0; i < v.size(); ++i) {
    if (!Read(v[i], out[i])) return false;
  }
  *count = v.size();
  return true;
}

bool Read(const json& v, bool& out) {
  // Integers count too, with 0 as false and any other as true. A decimal such as 1.0 is refused.
  if (v.is_boolean()) {
    out = v.get<bool>();
  } else if (v.is_number_integer()) {
    out = v.get<std::int64_t>() != 0;
  } else {
    return false;
  }
  return true;
}

// Both ends of the range are inclusive. high must not be negative, because it is cast to unsigned
// for the first comparison.
bool ReadInteger(const json& v, std::int64_t low, std::int64_t high, std::int64_t& out) {
  // The unsigned case comes first because the JSON library reports unsigned numbers as integers
  // too. The comparison comes before the cast because 2^64 - 1 would otherwise become -1, which
  // fits an int.
  if (v.is_number_unsigned()) {
    if (v.get<std::uint64_t>() > static_cast<std::uint64_t>(high)) return false;
    out = static_cast<std::int64_t>(v.get<std::uint64_t>());
  } else if (v.is_number_integer()) {
    out = v.get<std::int64_t>();
  } else {
    double number;
    // The limit lies just under the signed 64-bit maximum of about 9.22e18, so the cast below
    // cannot overflow. It drops the fraction: 2.7 reads as 2 and -2.7 as -2.
    if (!FiniteNumber(v, 9.0e18, number)) return false;
    out = static_cast<std::int64_t>(number);
  }
  return out >= low && out <= high;
}

bool Read(const json& v, int& out) {
  std::int64_t number;
  if (!ReadInteger(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), number)) {
    return false;
  }
  out = static_cast<int>(number);
  return true;
}

bool Read(const json& v, std::uint8_t& out) {
  std::int64_t number;
  // Decimals are refused here, though int accepts them: 3.0 reads as an int but not as a byte.
  if (!v.is_number_integer() || !ReadInteger(v, 0, 255, number)) return false;
  out = static_cast<std::uint8_t>(number);
  return true;
}

bool Read(const json& v, double& out) {
  return FiniteNumber(v, std::numeric_limits<double>::max(), out);
}

bool Read(const json& v, std::string& out) {
  if (!v.is_string()) return false;
  out = v.get<std::string>();
  return true;
}

bool Read(const json& v, Vector2& out) {
  float f[2];
  size_t n;
  if (!ReadFloats(v, f, 2, 2, &n)) return false;
  out = {f[0], f[1]};
  return true;
}

bool Read(const json& v, Vector3& out) {
  float f[3];
  size_t n;
  if (!ReadFloats(v, f, 3, 3, &n)) return false;
  out = {f[0], f[1], f[2]};
  return true;
}

bool Read(const json& v, Vector4& out) {
  float f[4];
  size_t n;
  if (!ReadFloats(v, f, 4, 4, &n)) return false;
  out = {f[0], f[1], f[2], f[3]};
  return true;
}

// Three numbers are Euler angles in degrees, four are x, y, z, w.
bool Read(const json& v, Quaternion& out) {
  float f[4];
  size_t n;
  if (!ReadFloats(v, f, 3, 4, &n)) return false;
  out = n == 3 ? Quaternion::Euler(f[0], f[1], f[2]) : Quaternion{f[0], f[1], f[2], f[3]};
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// [r, g, b(, a)] in 0..1, or "#RRGGBB(AA)".
bool Read(const json& v, Color& out) {
  if (v.is_string()) {
    std::string s = v.get<std::string>();
    if (s.empty() || s[0] != '#' || (s.size() != 7 && s.size() != 9)) return false;
    float channel[4] = {0, 0, 0, 1};
    // Each pair of digits gives one channel, high digit first. "#FF8000" gives 255, 128 and 0,
    // stored as 1.0, about 0.502 and 0.0. With seven characters the loop ends after three pairs
    // and alpha stays 1.
    for (size_t i = 1, c = 0; i + 1 < s.size(); i += 2, ++c) {
      int hi = HexDigit(s[i]);
      int lo = HexDigit(s[i + 1]);
      if (hi < 0 || lo < 0) return false;
      channel[c] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = Color(channel[0], channel[1], channel[2], channel[3]);
    return true;
  }
  float f[4] = {0, 0, 0, 1};
  size_t n;
  if (!ReadFloats(v, f, 3, 4, &n)) return false;
  out = Color(f[0], f[1], f[2], n == 4 ? f[3] : 1.0f);
  return true;
}

// [[time, value], ...]
bool Read(const json& v, AnimationCurve& out) {
  if (!v.is_array()) return false;
  // Built aside so that a bad key leaves the field's old curve in place.
  AnimationCurve curve;
  for (const json& key : v) {
    float f[2];
    size_t n;
    if (!ReadFloats(key, f, 2, 2, &n)) return false;
    curve.AddKey(f[0], f[1]);
  }
  out = curve;
  return true;
}

// Reads each item with the Read overload for T. The list is built aside, so out keeps its old
// contents if an item fails; an empty array gives an empty list.
template <class T>
bool ReadList(const json& v, std::vector<T>& out) {
  if (!v.is_array()) return false;
  std::vector<T> items(v.size());
  for (size_t i = 0; i < v.size(); ++i) {
    T item{};
    if (!Read(v[i], item)) return false;
    items[i] = item;
  }
  out = std::move(items);
  return true;
}

bool ReadBools(const json& v, std::vector<bool>& out) {
  if (!v.is_array()) return false;
  std::vector<bool> items;
  for (const json& item : v) {
    bool b;
    if (!Read(item, b)) return false;
    items.push_back(b);
  }
  out = std::move(items);
  return true;
}

}  // namespace

// Keeps references to values and deferred, so both must outlive the reader. Relative paths start
// from the holder, and messages name it.
FieldReader::FieldReader(const nlohmann::json& values, GameObject& holder, std::string file,
                         std::string typeName, std::vector<std::function<void()>>& deferred)
    : values_(values),
      site_{&holder, std::move(file), std::move(typeName), {}, {}},
      deferred_(deferred) {}

// Replaces any earlier attribution. Call it before reflecting, since references already queued
// hold their own copy of the site.
void FieldReader::AttributeFields(const std::set<std::string>& fields, const std::string& file) {
  site_.attributedFields = fields;
  site_.attributedFile = file;
}

const std::string& FieldReader::Site::FileOf(std::string_view field) const {
  return attributedFields.count(std::string(field)) ? attributedFile : file;
}

void FieldReader::Site::Fail(std::string_view field, const std::string& message) const {
  throw SceneLoadError(FileOf(field), holder->path(),
                       typeName + " field '" + std::string(field) + "': " + message);
}

void FieldReader::CheckAllUsed(const std::set<std::string>& ignored) const {
  // Without this check a misspelt key would leave its field silently unchanged.
  for (auto it = values_.begin(); it != values_.end(); ++it) {
    if (!used_.count(it.key()) && !ignored.count(it.key())) {
      throw SceneLoadError(site_.FileOf(it.key()), site_.holder->path(),
                           "unknown field '" + it.key() + "' of " + site_.typeName);
    }
  }
}

GameObject* FieldReader::ResolvePath(GameObject& holder, const std::string& path) {
  // Only a leading dot segment makes a path relative: "./a" starts at the holder, while ".a" is
  // looked up from the roots just as "a" is.
  if (path == "." || path.starts_with("./") || path.starts_with("../") || path == "..") {
    Transform* found = holder.transform().Find(path);
    return found ? &found->gameObject() : nullptr;
  }
  return holder.world().Find(path);
}

// Null is a valid empty reference, but a path that finds nothing throws, so a null result means
// the data said null.
GameObject* FieldReader::Site::ObjectAt(const std::string& field,
                                        const nlohmann::json& value) const {
  if (value.is_null()) return nullptr;
  if (!value.is_string()) Fail(field, "expected an object path or null");
  GameObject* object = ResolvePath(*holder, value.get<std::string>());
  if (!object) Fail(field, "no object at '" + value.get<std::string>() + "'");
  return object;
}

void FieldReader::OnField(std::string_view name, FieldRef field) {
  // A key missing from the JSON leaves the field at its present value.
  auto it = values_.find(std::string(name));
  if (it == values_.end()) return;
  used_.insert(std::string(name));
  Read(name, *it, field);
}

void FieldReader::Read(std::string_view name, const nlohmann::json& value, FieldRef& field) {
  std::string fieldName(name);
  const Site& site = site_;
  auto expect = [&](bool ok, const char* what) {
    if (!ok) site.Fail(name, std::string("expected ") + what);
  };
  std::visit(
      [&](auto& ref) {
        using T = std::decay_t<decltype(ref)>;
        if constexpr (std::is_same_v<T, GameObject**>) {
          GameObject** slot = ref;
          json v = value;
          // Runs after this call has returned, so the lambda holds copies of the site and the JSON
          // value. slot still points at the field itself, which must stay where it is until the
          // queue has run.
          deferred_.push_back([site, slot, v, fieldName] { *slot = site.ObjectAt(fieldName, v); });
        } else if constexpr (std::is_same_v<T, Transform**>) {
          Transform** slot = ref;
          json v = value;
          deferred_.push_back([site, slot, v, fieldName] {
            GameObject* object = site.ObjectAt(fieldName, v);
            *slot = object ? &object->transform() : nullptr;
          });
        } else if constexpr (std::is_same_v<T, std::vector<GameObject*>*> ||
                             std::is_same_v<T, std::vector<Transform*>*>) {
          expect(value.is_array(), "a list of object paths");
          auto* list = ref;
          json v = value;
          deferred_.push_back([site, list, v, fieldName] {
            // Replaces the field's former contents when the queue runs. A null item keeps its
            // place as a null entry.
            list->clear();
            for (const json& item : v) {
              GameObject* object = site.ObjectAt(fieldName, item);
              if constexpr (std::is_same_v<T, std::vector<GameObject*>*>) {
                list->push_back(object);
              } else {
                list->push_back(object ? &object->transform() : nullptr);
              }
            }
          });
        } else if constexpr (std::is_same_v<T, std::vector<HandlerBinding>*>) {
          expect(value.is_array(), "a list of {\"target\", \"method\"} calls");
          auto* list = ref;
          json v = value;
          // The shape is checked now, so the deferred code can read the method name without
          // testing it again.
          for (const json& item : v) {
            expect(item.is_object() && item.contains("method") && item["method"].is_string(),
                   "a list of {\"target\", \"method\"} calls");
          }
          deferred_.push_back([site, list, v, fieldName] {
            list->clear();
            for (const json& item : v) {
              // A missing target means the holder, while an explicit null target finds no
              // behaviour and fails below.
              HandlerBinding binding;
              binding.target =
                  item.contains("target") ? site.ObjectAt(fieldName, item["target"]) : site.holder;
              binding.method = item["method"].get<std::string>();
              if (item.contains("argument"))
                binding.argument = site.ObjectAt(fieldName, item["argument"]);
              // One behaviour on the target that knows the method is enough.
              bool found = false;
              if (binding.target) {
                for (Behaviour* b : binding.target->GetComponents<Behaviour>()) {
                  if (b->FindHandler(binding.method)) found = true;
                }
              }
              if (!found) {
                site.Fail(fieldName, "unknown handler '" + binding.method + "' on '" +
                                         (binding.target ? binding.target->path() : "null") + "'");
              }
              list->push_back(binding);
            }
          });
        } else if constexpr (std::is_same_v<T, RecordRef>) {
          expect(value.is_object(), "an object");
          // The nested reader shares the queue and extends the type name, so a fault in field
          // radius of record wheel on Car reads "Car.wheel field 'radius'". It is given the outer
          // field's file, so attribution carries over.
          FieldReader sub(value, *site.holder, site.FileOf(fieldName),
                          site.typeName + "." + fieldName, deferred_);
          ref.reflect(sub);
          sub.CheckAllUsed({});
        } else if constexpr (std::is_same_v<T, RecordListRef>) {
          expect(value.is_array(), "a list of objects");
          // Sized once before the elements are read, because queued lookups may point into them
          // and a later resize could move them.
          ref.resize(value.size());
          for (size_t i = 0; i < value.size(); ++i) {
            expect(value[i].is_object(), "a list of objects");
            FieldReader sub(value[i], *site.holder, site.FileOf(fieldName),
                            site.typeName + "." + fieldName + "[" + std::to_string(i) + "]",
                            deferred_);
            ref.element(i, sub);
            sub.CheckAllUsed({});
          }
        } else if constexpr (std::is_same_v<T, ComponentRef>) {
          ComponentRef component = ref;
          json v = value;
          deferred_.push_back([site, component, v, fieldName] {
            GameObject* object = site.ObjectAt(fieldName, v);
            if (!component.set(object)) {
              std::string message = "'";  // appended piecewise: GCC 12 misreads "'" + path
              message.append(object->path()).append("' has no ").append(component.typeName);
              site.Fail(fieldName, message);
            }
          });
        } else if constexpr (std::is_same_v<T, AssetRef>) {
          // Null leaves the field as it is; the return ends only the visitor.
          if (value.is_null()) return;
          expect(value.is_string(), "an asset path");
          ref.load(value.get<std::string>());  // a missing asset is logged, not fatal
        } else if constexpr (std::is_same_v<T, EnumRef>) {
          int v = 0;
          // Qualified because the member Read hides the free functions of that name inside this
          // class.
          expect(engine::Read(value, v), "an integer");
          ref.set(v);
        } else if constexpr (std::is_same_v<T, std::vector<bool>*>) {
          expect(ReadBools(value, *ref), "a list of booleans");
        } else if constexpr (std::is_same_v<T, std::vector<int>*> ||
                             std::is_same_v<T, std::vector<float>*> ||
                             std::is_same_v<T, std::vector<std::string>*> ||
                             std::is_same_v<T, std::vector<Vector3>*> ||
                             std::is_same_v<T, std::vector<AnimationCurve>*>) {
          expect(ReadList(value, *ref), "a list");
        } else {
          expect(engine::Read(value, *ref), "a value of the field's type");
        }
      },
      field);
}

}  // namespace engine
