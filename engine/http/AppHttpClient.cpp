#include "engine/http/AppHttpClient.h"

#include <memory>

#include "engine/App.h"

namespace zelvaro {
namespace {

// The per-App service holding the client. The pump holds it weakly, so a replaced or destroyed
// service leaves a pump that does nothing.
class HttpClientService {
 public:
  explicit HttpClientService(App& app)
      : client_(std::make_shared<HttpClient>([&app] { return app.realtimeSinceStartup(); })) {
    app.AddFramePump([client = std::weak_ptr<HttpClient>(client_)] {
      if (auto alive = client.lock()) alive->Poll();
    });
  }
  HttpClient& client() { return *client_; }

 private:
  std::shared_ptr<HttpClient> client_;
};

}  // namespace

HttpClient& AppHttpClient(App& app) {
  return app.Service<HttpClientService>().client();
}

}  // namespace zelvaro
