#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {

// Where the ad service places its banner.
enum class AdServiceBannerPosition { TopCenter, BottomCenter };

enum class AdServiceLoadError {
  Unknown,
  InitializeFailed,
  InternalError,
  InvalidArgument,
  NoFill,
  Timeout
};
enum class AdServiceShowError { NotInitialized, NotReady, AlreadyShowing, InternalError };
enum class AdServiceCompletion { Completed, Skipped, Unknown };

// "NO_FILL", "NOT_READY", ...: the error names the service writes into its messages.
const char* AdServiceErrorName(AdServiceLoadError error);
const char* AdServiceErrorName(AdServiceShowError error);

class AdServiceInitializationListener {
 public:
  virtual ~AdServiceInitializationListener() = default;
  virtual void OnInitializationComplete() = 0;
  virtual void OnInitializationFailed(const std::string& message) = 0;
};

// An initialisation listener made of two functions.
class AdServiceInitializationCallbacks : public AdServiceInitializationListener {
 public:
  std::function<void()> complete;
  std::function<void(const std::string& message)> failed;

  void OnInitializationComplete() override {
    if (complete) complete();
  }
  void OnInitializationFailed(const std::string& message) override {
    if (failed) failed(message);
  }
};

class AdServiceLoadListener {
 public:
  virtual ~AdServiceLoadListener() = default;
  virtual void OnAdLoaded(const std::string& adUnitId) = 0;
  virtual void OnAdFailedToLoad(const std::string& adUnitId, AdServiceLoadError error,
                                const std::string& message) = 0;
};

class AdServiceShowListener {
 public:
  virtual ~AdServiceShowListener() = default;
  virtual void OnShowFailure(const std::string& adUnitId, AdServiceShowError error,
                             const std::string& message) = 0;
  virtual void OnShowStart(const std::string& adUnitId) = 0;
  virtual void OnShowClick(const std::string& adUnitId) = 0;
  virtual void OnShowComplete(const std::string& adUnitId, AdServiceCompletion state) = 0;
};

struct AdServiceBannerLoadOptions {
  std::function<void()> loadCallback;
  std::function<void(const std::string& message)> errorCallback;
};

struct AdServiceBannerShowOptions {
  std::function<void()> clickCallback;
  std::function<void()> hideCallback;
  std::function<void()> showCallback;
};

// The engine maker's ad service: one game id, ad units for interstitials, rewarded videos and a
// banner. Every callback arrives later on the main thread, never inside the call that caused it.
// Listeners are held weakly: one that is gone by then is skipped.
class AdServiceClient {
 public:
  virtual ~AdServiceClient();

  // The process-wide client; the desktop one until SetCurrent.
  static AdServiceClient& Current();
  // nullptr goes back to the default.
  static void SetCurrent(std::unique_ptr<AdServiceClient> client);

  virtual void Initialize(const std::string& gameId, bool testMode,
                          std::weak_ptr<AdServiceInitializationListener> listener) = 0;
  virtual bool isInitialized() const = 0;

  virtual void Load(const std::string& adUnitId, std::weak_ptr<AdServiceLoadListener> listener) = 0;
  virtual void Show(const std::string& adUnitId, std::weak_ptr<AdServiceShowListener> listener) = 0;

  virtual void SetBannerPosition(AdServiceBannerPosition position) = 0;
  virtual void LoadBanner(const std::string& adUnitId, AdServiceBannerLoadOptions options) = 0;
  virtual void ShowBanner(const std::string& adUnitId, AdServiceBannerShowOptions options) = 0;
  // Hides the banner; with `destroy` it is also unloaded.
  virtual void HideBanner(bool destroy) = 0;
  virtual bool isBannerLoaded() const = 0;
};

}  // namespace engine
