/*
 * Holds the process-wide device, built as a DesktopDevice on first use; replacing it destroys the
 * previous one, so references from Current() must not be kept across SetCurrent.
 */
#include "engine/services/Device.h"

#include "engine/services/DataPaths.h"
#include "engine/services/DesktopDevice.h"

namespace engine {
namespace {

std::unique_ptr<Device>& CurrentDevice() {
  static std::unique_ptr<Device> device;
  return device;
}

}  // namespace

Device::~Device() = default;

Device& Device::Current() {
  std::unique_ptr<Device>& device = CurrentDevice();
  if (!device) {
    device = std::make_unique<DesktopDevice>(DefaultDataDirectory(), Settings::Current());
  }
  return *device;
}

void Device::SetCurrent(std::unique_ptr<Device> device) {
  CurrentDevice() = std::move(device);
}

}  // namespace engine
