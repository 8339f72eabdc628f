/*
 * Holds the current client of each of three ad interfaces and names the ad service's errors.
 * Current() creates a desktop client on first use, and all three desktop clients are built on the
 * same DesktopAds::Shared(). SetCurrent() replaces the stored client and destroys the previous
 * one, so a reference from Current() must not be kept across that call.
 */
#include "engine/services/AdServiceClient.h"
#include "engine/services/DesktopAdService.h"
#include "engine/services/DesktopAds.h"
#include "engine/services/DesktopPlacementAds.h"
#include "engine/services/DesktopZoneAds.h"
#include "engine/services/PlacementAdClient.h"
#include "engine/services/ZoneAdClient.h"

namespace engine {
namespace {

// Each Client type gets its own static pointer. It is returned by reference so that callers can
// fill or replace it in place.
template <typename Client>
std::unique_ptr<Client>& Slot() {
  static std::unique_ptr<Client> client;
  return client;
}

}  // namespace

const char* AdServiceErrorName(AdServiceLoadError error) {
  switch (error) {
    case AdServiceLoadError::InitializeFailed:
      return "INITIALIZE_FAILED";
    case AdServiceLoadError::InternalError:
      return "INTERNAL_ERROR";
    case AdServiceLoadError::InvalidArgument:
      return "INVALID_ARGUMENT";
    case AdServiceLoadError::NoFill:
      return "NO_FILL";
    case AdServiceLoadError::Timeout:
      return "TIMEOUT";
    case AdServiceLoadError::Unknown:
      break;
  }
  // Reached by Unknown and by any value outside the enum, so the result is never null.
  return "UNKNOWN";
}

const char* AdServiceErrorName(AdServiceShowError error) {
  switch (error) {
    case AdServiceShowError::NotInitialized:
      return "NOT_INITIALIZED";
    case AdServiceShowError::NotReady:
      return "NOT_READY";
    case AdServiceShowError::AlreadyShowing:
      return "ALREADY_SHOWING";
    case AdServiceShowError::InternalError:
      break;
  }
  return "INTERNAL_ERROR";
}

// The destructors are defined here because derived clients need them to link.
AdServiceClient::~AdServiceClient() = default;
ZoneAdClient::~ZoneAdClient() = default;
PlacementAdClient::~PlacementAdClient() = default;

AdServiceClient& AdServiceClient::Current() {
  auto& client = Slot<AdServiceClient>();
  // Runs again after SetCurrent(nullptr), which empties the slot. A client set before the first
  // call means no desktop one is built.
  if (!client) client = std::make_unique<DesktopAdService>(DesktopAds::Shared());
  return *client;
}

void AdServiceClient::SetCurrent(std::unique_ptr<AdServiceClient> client) {
  Slot<AdServiceClient>() = std::move(client);
}

ZoneAdClient& ZoneAdClient::Current() {
  auto& client = Slot<ZoneAdClient>();
  if (!client) client = std::make_unique<DesktopZoneAds>(DesktopAds::Shared());
  return *client;
}

void ZoneAdClient::SetCurrent(std::unique_ptr<ZoneAdClient> client) {
  Slot<ZoneAdClient>() = std::move(client);
}

PlacementAdClient& PlacementAdClient::Current() {
  auto& client = Slot<PlacementAdClient>();
  if (!client) client = std::make_unique<DesktopPlacementAds>(DesktopAds::Shared());
  return *client;
}

void PlacementAdClient::SetCurrent(std::unique_ptr<PlacementAdClient> client) {
  Slot<PlacementAdClient>() = std::move(client);
}

}  // namespace engine
