#pragma once

namespace taxi {

// Where a screen wants the ad service's banner.
enum class BannerPos { Top_Center = 0, Bottom_Center = 1 };

}  // namespace taxi
