#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace taxi {

// Flags and integer arrays on top of the preference store. A flag is an int, 1 or 0. An
// integer array is a byte block — a kind marker byte, then each element as 4 bytes, least
// significant first — stored as Base64 text. These stored forms are part of the saved progress.
class PreferenceArrays {
 public:
  // Marker values of the family of stored arrays; only Int32 is written or accepted here.
  enum class ArrayType : std::uint8_t {
    Float = 0,
    Int32 = 1,
    Bool = 2,
    String = 3,
    Vector2 = 4,
    Vector3 = 5,
    Quaternion = 6,
    Color = 7
  };

  // False when the store refused the write (the error is swallowed).
  static bool SetBool(const std::string& name, bool value);
  // True only for a stored 1.
  static bool GetBool(const std::string& name);
  // False for an empty array (logged, nothing stored) or a refused write.
  static bool SetIntArray(const std::string& key, const std::vector<int>& intArray);
  // Never fails: a missing, damaged or foreign value reads as an empty array.
  static std::vector<int> GetIntArray(const std::string& key);

  // Working state shared by all array calls: offsets that keep the stored bytes
  // little-endian on any host, the cursor into the block and the element buffer.
  static inline int endianDiff1 = 0;
  static inline int endianDiff2 = 0;
  static inline int idx = 1;
  static inline std::vector<std::uint8_t> byteBlock;  // 4 bytes once first used

 private:
  static void Initialize();
  static void ConvertInt32ToBytes(int value, std::vector<std::uint8_t>& block);
  static int ConvertBytesToInt32(const std::vector<std::uint8_t>& block);
};

}  // namespace taxi
