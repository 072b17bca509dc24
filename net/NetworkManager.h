#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "common/base/Result.h"
#include "common/base/Vector.h"
#include "engine/Behaviour.h"
#include "net/Authenticator.h"
#include "net/NetworkClient.h"
#include "net/NetworkServer.h"
#include "net/NetworkTemplate.h"
#include "net/Transport.h"

namespace zelvaro {

// The base of a scene's network manager: starts and stops this App as a dedicated server or as
// a client, knows the templates networked objects are made from, and raises the moments a game
// overrides. One per App; NetworkTime and the behaviours find it through ForCurrentApp().
class NetworkManager : public Behaviour {
 public:
  NetworkManager();
  ~NetworkManager() override;

  // The first manager of the current App, or null.
  static NetworkManager* ForCurrentApp();

  // Where StartClient connects; the port is the transport's (transport().set_port).
  std::string networkAddress = "localhost";
  std::size_t maxConnections = 8;
  // Frames per second the App runs at while it is a server.
  int targetFrameRate = 60;

  // The transport; an EnetTransport unless replaced (before starting).
  Transport& transport() { return *transport_; }
  void SetTransport(std::unique_ptr<Transport> transport);

  Result<void> StartServer();
  Result<void> StartClient();
  void StopServer();
  void StopClient();
  bool isNetworkActive() const { return server_.active() || client_.active(); }

  NetworkServer& server() { return server_; }
  NetworkClient& client() { return client_; }
  double networkTime() const;
  double roundTripTime() const { return client_.roundTripTime(); }

  // Templates must be registered alike on server and clients before objects are spawned.
  const NetworkTemplate& RegisterTemplate(std::string name, std::function<GameObject*()> build);
  const NetworkTemplate* FindTemplate(std::string_view name) const { return templates_.Find(name); }
  // Builds an instance of the template at the position and rotation (degrees), ready to be
  // spawned; null (logged) when the builder made no object with a NetworkIdentity.
  GameObject* Instantiate(const NetworkTemplate& source, Vector3 position = {}, float rotation = 0);

  // Server: judges each client's credential (AuthDecision); unset, every client is accepted.
  void SetAuthenticator(Authenticator authenticator) {
    server_.authenticator = std::move(authenticator);
  }
  // Client: the credential presented to the server.
  void SetCredential(std::string credential) { client_.credential = std::move(credential); }

  // Game messages (types from MessageType::FirstGameMessage on). A server handler that
  // requires authentication refuses the message from a connection that has not passed.
  template <typename Message>
  void RegisterServerHandler(std::function<void(NetworkConnection&, Message&)> handler,
                             Authentication authentication = Authentication::Required) {
    server_.handlers().Register<Message>(std::move(handler), authentication);
  }
  template <typename Message>
  void RegisterClientHandler(std::function<void(Message&)> handler) {
    client_.handlers().Register<Message>(
        [handler = std::move(handler)](NetworkConnection&, Message& message) { handler(message); },
        Authentication::Required);
  }

  // Moments; the base behaviours are noted.
  virtual void OnStartServer() {}
  virtual void OnStopServer() {}
  // Server: a client passed authentication.
  virtual void OnServerConnect(NetworkConnection& connection) { (void)connection; }
  // Server: a client left. Base: destroys its objects on every client.
  virtual void OnServerDisconnect(NetworkConnection& connection);
  virtual void OnStartClient() {}
  virtual void OnStopClient() {}
  // Client: the server accepted this client. Base: the client becomes ready (receives the
  // spawned objects).
  virtual void OnClientConnect();
  virtual void OnClientDisconnect() {}

  // A subclass that overrides these calls the base.
  void Awake() override;
  void OnDestroy() override;

 private:
  void StartPump();
  void StopPumpIfIdle();
  double Now() const;

  NetworkTemplates templates_;
  NetworkServer server_;
  NetworkClient client_;
  std::unique_ptr<Transport> transport_;
  int pump_id_ = 0;
};

}  // namespace zelvaro
