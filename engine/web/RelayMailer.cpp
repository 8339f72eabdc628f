#include "engine/web/RelayMailer.h"

#include <emscripten/fetch.h>

#include <cstring>
#include <unordered_map>
#include <utility>

#include "engine/services/FormEncoding.h"

namespace engine {
namespace {

constexpr unsigned long kTimeoutMs = 30000;

// One mail on its way: the form must live until the browser has sent it.
struct Relay {
  std::shared_ptr<MailSend> send = std::make_shared<MailSend>();
  std::string form;
};

// The fetches still under way, by the send they report to, so that a send can be cancelled.
std::unordered_map<const MailSend*, emscripten_fetch_t*>& UnderWay() {
  static std::unordered_map<const MailSend*, emscripten_fetch_t*> fetches;
  return fetches;
}

// Closing a fetch that the browser has not marked done (a time-out, a cancel) calls the error
// handler once more; the cleared userData makes that call return at once.
void Finish(emscripten_fetch_t* fetch, bool ok, std::string error) {
  std::unique_ptr<Relay> relay(static_cast<Relay*>(fetch->userData));
  if (!relay) return;
  fetch->userData = nullptr;
  UnderWay().erase(relay->send.get());
  relay->send->ok = ok;
  relay->send->error = std::move(error);
  relay->send->done = true;
  emscripten_fetch_close(fetch);
}

void Succeeded(emscripten_fetch_t* fetch) {
  const bool ok = fetch->status >= 200 && fetch->status < 300;
  Finish(fetch, ok, ok ? "" : "the mail relay answered HTTP " + std::to_string(fetch->status));
}

void Failed(emscripten_fetch_t* fetch) {
  Finish(fetch, false,
         fetch->status == 429 ? std::string("too many mails: try again later")
         : fetch->status != 0 ? "the mail relay answered HTTP " + std::to_string(fetch->status)
                              : std::string("cannot reach the mail relay"));
}

}  // namespace

RelayMailer::RelayMailer(std::string relayUrl) : relayUrl_(std::move(relayUrl)) {}

std::shared_ptr<const MailSend> RelayMailer::Send(const MailMessage& message) {
  auto relay = std::make_unique<Relay>();
  std::shared_ptr<MailSend> send = relay->send;
  if (relayUrl_.empty()) {
    send->error = "no mail relay is set";
    send->done = true;
    return send;
  }
  relay->form = EncodeForm({{"subject", message.subject}, {"body", message.body}});
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, "POST");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.timeoutMSecs = kTimeoutMs;
  static const char* kFormHeaders[] = {"Content-Type", "application/x-www-form-urlencoded",
                                       nullptr};
  attr.requestHeaders = kFormHeaders;
  attr.requestData = relay->form.data();
  attr.requestDataSize = relay->form.size();
  attr.onsuccess = &Succeeded;
  attr.onerror = &Failed;
  attr.userData = relay.get();
  emscripten_fetch_t* fetch = emscripten_fetch(&attr, relayUrl_.c_str());
  if (!fetch) {
    send->error = "cannot reach the mail relay";
    send->done = true;
    return send;
  }
  relay.release();  // the browser's callbacks own it now
  UnderWay()[send.get()] = fetch;
  return send;
}

void RelayMailer::Cancel(const MailSend& send) {
  const auto found = UnderWay().find(&send);
  if (found == UnderWay().end()) return;
  emscripten_fetch_t* fetch = found->second;
  Finish(fetch, false, "cancelled");
}

}  // namespace engine
