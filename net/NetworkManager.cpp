/*
 * Runs the server and client roles of one App over a shared transport. A start wires the role's
 * callbacks to the overridable moments, starts the role and then adds one frame pump, which drives
 * both roles with the same clock reading. Stopping a role raises its moment, stops it and removes
 * the pump once neither role is active. The manager also registers templates and builds objects
 * from them, ready for the server to spawn.
 */
#include "net/NetworkManager.h"

#include "common/base/Log.h"
#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "net/EnetTransport.h"
#include "net/NetworkIdentity.h"

namespace zelvaro {

namespace {

// Which manager an App has, for ForCurrentApp.
struct NetworkManagerSlot {
  NetworkManager* manager = nullptr;
};

}  // namespace

// templates_ has to stay declared before client_, which is built from it.
NetworkManager::NetworkManager()
    : client_(templates_), transport_(std::make_unique<EnetTransport>()) {}

NetworkManager::~NetworkManager() = default;

NetworkManager* NetworkManager::ForCurrentApp() {
  App* app = App::CurrentOrNull();
  if (app == nullptr) return nullptr;
  const NetworkManagerSlot* slot = app->FindService<NetworkManagerSlot>();
  return slot != nullptr ? slot->manager : nullptr;
}

void NetworkManager::Awake() {
  NetworkManagerSlot& slot = app().Service<NetworkManagerSlot>();
  // The first manager to wake keeps the slot; a later one leaves it alone and is not found through
  // ForCurrentApp.
  if (slot.manager == nullptr) slot.manager = this;
}

void NetworkManager::OnDestroy() {
  // The roles must stop here: transport_ is declared after server_, so it is destroyed first, and
  // the server's destructor would otherwise call Stop on a transport already gone.
  StopClient();
  StopServer();
  if (pump_id_ != 0) app().RemoveFramePump(pump_id_);
  pump_id_ = 0;
  if (auto* slot = app().FindService<NetworkManagerSlot>(); slot && slot->manager == this) {
    slot->manager = nullptr;
  }
}

void NetworkManager::SetTransport(std::unique_ptr<Transport> transport) {
  // An active server holds a plain pointer to the transport, which the replacement would free.
  if (isNetworkActive()) {
    LogWarning("[Net] the transport cannot change while the network runs");
    return;
  }
  transport_ = std::move(transport);
}

double NetworkManager::Now() const {
  return static_cast<double>(app().realtimeSinceStartup());
}

void NetworkManager::StartPump() {
  if (pump_id_ != 0) return;
  pump_id_ = app().AddFramePump([this] {
    const double now = Now();
    server_.Pump(now);
    client_.Pump(now);
  });
}

void NetworkManager::StopPumpIfIdle() {
  if (isNetworkActive() || pump_id_ == 0) return;
  app().RemoveFramePump(pump_id_);
  pump_id_ = 0;
}

Result<void> NetworkManager::StartServer() {
  if (server_.active()) return MakeError("server already running");
  server_.onConnected = [this](NetworkConnection& connection) { OnServerConnect(connection); };
  server_.onDisconnected = [this](NetworkConnection& connection) {
    OnServerDisconnect(connection);
  };
  if (auto started = server_.Start(*transport_, maxConnections, Now()); !started) {
    LogError("[Net] server could not start: " + started.error().message);
    return started;
  }
  // Reached only after a successful start, so a failed one changes no frame rate, adds no pump and
  // raises no OnStartServer.
  app().settings().targetFrameRate = targetFrameRate;
  LogInfo("[Net] server listening on port " + std::to_string(transport_->port()));
  StartPump();
  OnStartServer();
  return {};
}

Result<void> NetworkManager::StartClient() {
  if (client_.active()) return MakeError("client already running");
  client_.onConnected = [this] { OnClientConnect(); };
  client_.onDisconnected = [this] {
    OnClientDisconnect();
    StopPumpIfIdle();
  };
  if (auto started = client_.Start(*transport_, networkAddress, Now()); !started) {
    LogError("[Net] client could not start: " + started.error().message);
    return started;
  }
  LogInfo("[Net] connecting to " + networkAddress + ":" + std::to_string(transport_->port()));
  StartPump();
  OnStartClient();
  return {};
}

void NetworkManager::StopClient() {
  if (!client_.active()) return;
  OnStopClient();
  client_.Stop();
  StopPumpIfIdle();
}

void NetworkManager::StopServer() {
  if (!server_.active()) return;
  // Raised before Stop so that an override still finds the server running with its objects and
  // connections.
  OnStopServer();
  server_.Stop();
  StopPumpIfIdle();
}

double NetworkManager::networkTime() const {
  // With both roles active the server's clock wins.
  if (server_.active()) return server_.time();
  return client_.time();
}

void NetworkManager::OnServerDisconnect(NetworkConnection& connection) {
  server_.DestroyOwnedObjects(connection);
}

void NetworkManager::OnClientConnect() {
  client_.Ready();
}

const NetworkTemplate& NetworkManager::RegisterTemplate(std::string name,
                                                        std::function<GameObject*()> build) {
  return templates_.Register(std::move(name), std::move(build));
}

GameObject* NetworkManager::Instantiate(const NetworkTemplate& source, Vector3 position,
                                        float rotation) {
  App::Scope scope(app());
  GameObject* object = source.build ? source.build() : nullptr;
  NetworkIdentity* identity = object != nullptr ? object->GetComponent<NetworkIdentity>() : nullptr;
  if (identity == nullptr) {
    LogError("[Net] template '" + source.name + "' made no object with a NetworkIdentity");
    if (object != nullptr) Destroy(object);
    return nullptr;
  }
  // SendSpawn passes this id to clients, so an object built without Instantiate would be announced
  // with 0.
  identity->template_id_ = source.id;
  object->transform().SetPosition(position);
  object->transform().SetRotation(rotation);
  return object;
}

}  // namespace zelvaro
