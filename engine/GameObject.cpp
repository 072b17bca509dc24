/*
 * Keeps the object tree in step with ownership, scene membership and a cached active state.
 * Creation, reparenting and destruction move a unique_ptr into or out of a parent's children or a
 * scene's roots, and RefreshActiveState recomputes the cached flag and passes changes down the
 * subtree, calling components as it goes. Those calls can re-enter this code, so its loops use
 * indexes and destruction checks an ObjectRef before touching members. Lookups walk the same tree
 * from the roots of the current App's scenes.
 */
#include "engine/GameObject.h"

#include <algorithm>
#include <cassert>

#include "engine/App.h"
#include "engine/ComponentLifecycle.h"
#include "engine/Scene.h"

namespace zelvaro {
namespace {

// Pre-order: an object is tested before its children. Skipping an inactive one drops its whole
// subtree, whose objects are inactive in the hierarchy as well.
GameObject* FindDepthFirst(GameObject& object, std::string_view name, bool include_inactive) {
  if (!include_inactive && !object.activeInHierarchy()) return nullptr;
  if (object.name == name) return &object;
  for (std::size_t i = 0; i < object.childCount(); ++i) {
    if (GameObject* found = FindDepthFirst(*object.GetChild(i), name, include_inactive)) {
      return found;
    }
  }
  return nullptr;
}

void CollectTagged(GameObject& object, std::string_view tag, std::vector<GameObject*>& found) {
  if (!object.activeInHierarchy()) return;
  if (object.tag == tag) found.push_back(&object);
  for (std::size_t i = 0; i < object.childCount(); ++i) {
    CollectTagged(*object.GetChild(i), tag, found);
  }
}

void CollectNamed(GameObject& object, std::string_view name, std::vector<GameObject*>& found) {
  if (!object.activeInHierarchy()) return;
  if (object.name == name) found.push_back(&object);
  for (std::size_t i = 0; i < object.childCount(); ++i) {
    CollectNamed(*object.GetChild(i), name, found);
  }
}

std::vector<GameObject*> CurrentRoots() {
  std::vector<GameObject*> roots;
  for (Scene* scene : App::Current().scenes().all()) {
    for (GameObject* root : scene->GetRootGameObjects()) roots.push_back(root);
  }
  return roots;
}

}  // namespace

GameObject::GameObject(std::string object_name, App& app, Scene& scene, GameObject* parent)
    : name(std::move(object_name)),
      app_(&app),
      scene_(&scene),
      parent_(parent),
      transform_(*this),
      life_(std::make_shared<bool>(true)) {}

// The token goes false first, so an ObjectRef to this object already reads null while its
// components, and then its children, are being freed.
GameObject::~GameObject() {
  *life_ = false;
  components_.clear();
  children_.clear();
}

GameObject* GameObject::Create(std::string name, GameObject* parent) {
  if (parent) return CreateIn(std::move(name), *parent->app_, *parent->scene_, parent);
  App& app = App::Current();
  return CreateIn(std::move(name), app, app.scenes().active(), nullptr);
}

GameObject* GameObject::Create(std::string name, Scene& scene) {
  return CreateIn(std::move(name), scene.app(), scene, nullptr);
}

GameObject* GameObject::CreateIn(std::string name, App& app, Scene& scene, GameObject* parent) {
  std::unique_ptr<GameObject> object(new GameObject(std::move(name), app, scene, parent));
  GameObject* raw = object.get();
  if (parent) {
    parent->children_.push_back(std::move(object));
  } else {
    scene.roots_.push_back(std::move(object));
  }
  // The cached flag starts false; this turns it on unless the parent is inactive or, for a root,
  // the scene is not loaded.
  raw->RefreshActiveState();
  return raw;
}

void GameObject::SetActive(bool active) {
  if (active_self_ == active) return;
  active_self_ = active;
  RefreshActiveState();
}

void GameObject::RefreshActiveState() {
  // A root asks its scene and a child asks its parent's cached flag, so a parent must be updated
  // before its children.
  const bool now =
      !destroying_ && active_self_ && (parent_ ? parent_->active_in_hierarchy_ : scene_->loaded_);
  if (now == active_in_hierarchy_) return;
  active_in_hierarchy_ = now;
  App::Scope scope(*app_);
  // A callback may flip this object again; that nested call then finishes the propagation.
  for (std::size_t i = 0; i < components_.size() && active_in_hierarchy_ == now; ++i) {
    if (now) {
      ComponentLifecycle::Activate(*components_[i]);
    } else {
      ComponentLifecycle::Deactivate(*components_[i]);
    }
  }
  for (std::size_t i = 0; i < children_.size() && active_in_hierarchy_ == now; ++i) {
    children_[i]->RefreshActiveState();
  }
}

void GameObject::NotifyDestroyed() {
  for (std::size_t i = 0; i < components_.size(); ++i) {
    ComponentLifecycle::NotifyDestroy(*components_[i]);
  }
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->NotifyDestroyed();
}

// destroying_ forces the new state to inactive whatever the object's own flag says, so the disable
// callbacks of the subtree run before the destroy ones. The later steps check alive because a
// callback may already have freed the object.
void GameObject::DestroyNow(EngineKey) {
  ObjectRef<GameObject> alive(this);
  destroying_ = true;
  RefreshActiveState();
  if (alive) NotifyDestroyed();
  if (alive) DetachFromOwner();  // the returned owner frees this object here
}

void GameObject::DestroyComponentNow(EngineKey, Component& component) {
  // If the destroy callback frees the component, perhaps together with this object, components_
  // must not be touched afterwards.
  ObjectRef<Component> alive(&component);
  ComponentLifecycle::NotifyDestroy(component);
  if (!alive) return;
  std::erase_if(components_, [&](const auto& entry) { return entry.get() == &component; });
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  // The back pointer is set before Activate, so Awake can reach the object. On an inactive object
  // the component waits for RefreshActiveState.
  component->game_object_ = this;
  components_.push_back(std::move(component));
  if (active_in_hierarchy_) {
    App::Scope scope(*app_);
    ComponentLifecycle::Activate(*components_.back());
  }
}

std::vector<GameObject*> GameObject::children() const {
  std::vector<GameObject*> result;
  result.reserve(children_.size());
  for (const auto& child : children_) result.push_back(child.get());
  return result;
}

void GameObject::SetParent(GameObject* parent, bool world_position_stays) {
  assert((!parent || parent->app_ == app_) && "objects of different Apps cannot be related");
  // The walk starts at parent itself, so the assert also catches an object made its own parent.
  for (GameObject* ancestor = parent; ancestor; ancestor = ancestor->parent_) {
    assert(ancestor != this && "an object cannot become its own descendant");
  }
  if (parent == parent_) return;
  // World values are read before the move, because afterwards they would be computed from the new
  // parent.
  const Vector3 position = transform_.position();
  const float rotation = transform_.rotation();
  const Vector3 scale = transform_.lossyScale();
  std::unique_ptr<GameObject> self = DetachFromOwner();
  parent_ = parent;
  if (parent) {
    parent->children_.push_back(std::move(self));
    if (parent->scene_ != scene_) MoveToScene(*parent->scene_);
  } else {
    scene_->roots_.push_back(std::move(self));
  }
  if (world_position_stays) {
    transform_.SetPosition(position);
    transform_.SetRotation(rotation);
    // World scale 6 under a parent scaled 3 gives local scale 2. Under a parent scale of 0 no
    // factor can restore it, so the world value is stored as is.
    const Vector3 parent_scale = parent ? parent->transform_.lossyScale() : Vector3{1, 1, 1};
    auto divide = [](float value, float by) { return by != 0 ? value / by : value; };
    transform_.localScale = {divide(scale.x, parent_scale.x), divide(scale.y, parent_scale.y),
                             divide(scale.z, parent_scale.z)};
  }
  // Comes last, so callbacks see the new parent, scene and transform.
  RefreshActiveState();
}

std::size_t GameObject::GetSiblingIndex() const {
  const auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
  auto it = std::find_if(siblings.begin(), siblings.end(),
                         [this](const auto& sibling) { return sibling.get() == this; });
  return static_cast<std::size_t>(it - siblings.begin());
}

void GameObject::SetSiblingIndex(std::size_t index) {
  auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
  std::unique_ptr<GameObject> self = DetachFromOwner();
  // The index counts places after removal: in A, B, C, moving A to 1 gives B, A, C. Larger values
  // are clamped to the end.
  index = std::min(index, siblings.size());
  siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
}

// Takes the first name match at each level and does not go back: if two children are named a and
// just the second has a child b, "a/b" yields null. An empty path yields null, and a slash after
// the last name is ignored.
GameObject* GameObject::FindChild(std::string_view path) const {
  const GameObject* current = this;
  while (current && !path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view segment = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (const auto& child : current->children_) {
      if (child->name == segment) {
        next = child.get();
        break;
      }
    }
    current = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return current == this ? nullptr : const_cast<GameObject*>(current);
}

void GameObject::MoveToScene(Scene& scene) {
  scene_ = &scene;
  for (auto& child : children_) child->MoveToScene(scene);
}

void GameObject::MoveToRootOf(EngineKey, Scene& scene) {
  assert(!parent_ && "only a root object moves to another scene's roots");
  if (scene_ == &scene) return;
  // DetachFromOwner searches the roots of scene_, so scene_ may change only after it.
  scene.roots_.push_back(DetachFromOwner());
  MoveToScene(scene);
}

// The caller becomes the sole owner: dropping the result frees the object. parent_ and scene_ are
// left as they were, so a caller that moves the object updates them.
std::unique_ptr<GameObject> GameObject::DetachFromOwner() {
  auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
  auto it = std::find_if(siblings.begin(), siblings.end(),
                         [this](const auto& sibling) { return sibling.get() == this; });
  assert(it != siblings.end() && "an object is always owned by its parent or its scene");
  std::unique_ptr<GameObject> self = std::move(*it);
  siblings.erase(it);
  return self;
}

GameObject* GameObject::Find(std::string_view name) {
  if (name.find('/') != std::string_view::npos) return FindPath(name);
  for (GameObject* root : CurrentRoots()) {
    if (GameObject* found = FindDepthFirst(*root, name, false)) return found;
  }
  return nullptr;
}

GameObject* GameObject::FindPath(std::string_view path) {
  const bool from_root = path.front() == '/';
  if (from_root) path.remove_prefix(1);
  const std::size_t slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  const std::string_view rest = slash == std::string_view::npos ? "" : path.substr(slash + 1);
  std::vector<GameObject*> starts;
  for (GameObject* root : CurrentRoots()) {
    if (from_root) {
      if (root->name == head && root->activeInHierarchy()) starts.push_back(root);
    } else {
      // A relative path tries every active object of that name, so a start without the rest of the
      // path does not hide a later one that has it.
      CollectNamed(*root, head, starts);
    }
  }
  for (GameObject* start : starts) {
    GameObject* found = rest.empty() ? start : start->FindChild(rest);
    // FindChild also returns hidden children, hence this check on the end of the path.
    if (found && found->activeInHierarchy()) return found;
  }
  return nullptr;
}

GameObject* GameObject::FindIncludingInactive(std::string_view name) {
  for (GameObject* root : CurrentRoots()) {
    if (GameObject* found = FindDepthFirst(*root, name, true)) return found;
  }
  return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  std::vector<GameObject*> found = FindGameObjectsWithTag(tag);
  return found.empty() ? nullptr : found.front();
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> found;
  for (GameObject* root : CurrentRoots()) CollectTagged(*root, tag, found);
  return found;
}

}  // namespace zelvaro
