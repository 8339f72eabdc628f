/*
 * Builds form bodies byte by byte, encoding names and values separately so that a literal '&' or
 * '=' inside them cannot be taken for a separator.
 */
#include "engine/services/FormEncoding.h"

namespace engine {

std::string EncodeFormComponent(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  // Unsigned, so bytes from 0x80 up give valid indexes into kHex: 0xE9 splits into 14 and 9,
  // giving %E9.
  for (unsigned char c : text) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                            (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

std::string EncodeForm(const HttpForm& form) {
  std::string body;
  for (const auto& [name, value] : form) {
    if (!body.empty()) body += '&';
    body += EncodeFormComponent(name);
    body += '=';
    body += EncodeFormComponent(value);
  }
  return body;
}

}  // namespace engine
