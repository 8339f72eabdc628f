#pragma once

#include <string>

#include "engine/services/Http.h"

namespace engine {

// "name=value&name=value" as application/x-www-form-urlencoded, fields in the given order:
// letters, digits and "-._~" stay, a space becomes '+', every other byte becomes %XX.
std::string EncodeForm(const HttpForm& form);
std::string EncodeFormComponent(const std::string& text);

}  // namespace engine
