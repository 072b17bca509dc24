/*
 * Checks the lifetime, lookup and hierarchy of engine objects: destruction at the end of a frame,
 * searches by name, tag, path and type, child order, and references that turn null. The fixture
 * keeps an App in scope for each test, and Probe components write their destruction to a journal
 * that the tests compare.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/App.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Time.h"

namespace zelvaro {
namespace {

// Without a journal, a Probe is just a component type to search for.
class Probe : public Behaviour {
 public:
  explicit Probe(std::vector<std::string>* journal = nullptr) : journal_(journal) {}
  void OnDestroy() override {
    // name() gives the name of the owning object, which can still be read during destruction.
    if (journal_) journal_->push_back("OnDestroy " + name());
  }

 private:
  std::vector<std::string>* journal_;
};

class Other : public Behaviour {};

class ObjectTest : public ::testing::Test {
 protected:
  ObjectTest() : scope_(app_) {}
  // Members are destroyed in reverse order: the scope closes first, then the App goes, and the
  // journal outlives both, so probes can still write to it during teardown.
  std::vector<std::string> journal_;
  App app_;
  App::Scope scope_;
};

TEST_F(ObjectTest, destroy_waits_for_the_end_of_the_frame_and_takes_the_subtree) {
  GameObject* parent = GameObject::Create("parent");
  parent->AddComponent<Probe>(&journal_);
  GameObject::Create("child", parent)->AddComponent<Probe>(&journal_);
  ObjectRef<GameObject> parent_ref(parent);
  Destroy(parent);
  // A repeated request changes nothing; the journal below has one line per object.
  Destroy(parent);
  EXPECT_TRUE(parent->destroyRequested());
  EXPECT_EQ(GameObject::Find("child")->name, "child");
  app_.Step(0.016f);
  EXPECT_FALSE(parent_ref);
  EXPECT_EQ(GameObject::Find("child"), nullptr);
  EXPECT_EQ(journal_, (std::vector<std::string>{"OnDestroy parent", "OnDestroy child"}));
}

TEST_F(ObjectTest, a_delayed_destroy_uses_game_time) {
  ObjectRef<GameObject> object(GameObject::Create("bubble"));
  Destroy(object.get(), 1.0f);
  // Nine frames of 0.1 s make 0.9 s, short of the delay of 1. The five frames at time scale 0 add
  // nothing, and the last 0.1 s completes the delay.
  app_.StepFrames(9, 0.1f);
  EXPECT_TRUE(object);
  Time::SetTimeScale(0);
  app_.StepFrames(5, 0.1f);
  EXPECT_TRUE(object);
  Time::SetTimeScale(1);
  app_.Step(0.1f);
  EXPECT_FALSE(object);
}

TEST_F(ObjectTest, destroying_a_component_leaves_its_object) {
  GameObject* object = GameObject::Create("holder");
  Probe* probe = object->AddComponent<Probe>(&journal_);
  object->AddComponent<Other>();
  Destroy(probe);
  EXPECT_EQ(object->GetComponent<Probe>(), probe);
  app_.Step(0.016f);
  EXPECT_EQ(object->GetComponent<Probe>(), nullptr);
  EXPECT_NE(object->GetComponent<Other>(), nullptr);
  EXPECT_EQ(journal_, (std::vector<std::string>{"OnDestroy holder"}));
}

TEST_F(ObjectTest, lookups_see_active_objects_unless_asked_for_hidden_ones) {
  GameObject* root = GameObject::Create("root");
  GameObject* shown = GameObject::Create("shown", root);
  GameObject* hidden = GameObject::Create("hidden", root);
  GameObject* under_hidden = GameObject::Create("under hidden", hidden);
  shown->tag = "Ball";
  under_hidden->tag = "Ball";
  // Only the hidden branch has probes, so a search that skips inactive objects finds none.
  hidden->AddComponent<Probe>();
  under_hidden->AddComponent<Probe>();
  hidden->SetActive(false);

  EXPECT_EQ(GameObject::Find("shown"), shown);
  EXPECT_EQ(GameObject::Find("under hidden"), nullptr);
  EXPECT_EQ(GameObject::FindIncludingInactive("under hidden"), under_hidden);
  EXPECT_EQ(GameObject::FindWithTag("Ball"), shown);
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Ball").size(), 1u);
  EXPECT_TRUE(FindObjectsOfType<Probe>().empty());
  EXPECT_EQ(FindObjectsOfType<Probe>(true).size(), 2u);
  EXPECT_EQ(root->GetComponentInChildren<Probe>(), nullptr);
  // Both probes qualify; the one on hidden is met before the one on its child.
  EXPECT_EQ(root->GetComponentInChildren<Probe>(true), hidden->GetComponent<Probe>());
  // FindChild follows a path from root and sees inactive objects without being asked to.
  EXPECT_EQ(root->FindChild("hidden/under hidden"), under_hidden);
  EXPECT_EQ(root->FindChild("hidden/missing"), nullptr);
  EXPECT_EQ(GameObject::Find("root/shown"), shown);
  EXPECT_EQ(GameObject::Find("/root/shown"), shown);
  // A leading slash ties the path to a top-level object, and shown is not one.
  EXPECT_EQ(GameObject::Find("/shown"), nullptr);
  EXPECT_EQ(GameObject::Find("root/hidden/under hidden"), nullptr);
  // The search upwards begins at the object itself, here an inactive one.
  EXPECT_EQ(under_hidden->GetComponentInParent<Probe>(), under_hidden->GetComponent<Probe>());
}

TEST_F(ObjectTest, children_keep_their_order_and_reparenting_keeps_the_world_pose) {
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  GameObject* first = GameObject::Create("first", a);
  GameObject* second = GameObject::Create("second", a);
  second->SetSiblingIndex(0);
  EXPECT_EQ(a->GetChild(0), second);
  EXPECT_EQ(first->GetSiblingIndex(), 1u);

  b->transform().localPosition = {10, 0, 0};
  b->transform().localRotation = 90;
  b->transform().localScale = {2, 2, 1};
  // The parent a is at the origin, so this is also the world position. Seen from b at (10, 0) the
  // offset is (2, 2); undoing b's 90 degrees gives (2, -2), and undoing its scale of 2 gives the
  // local position (1, -1) expected below.
  first->transform().localPosition = {12, 2, 0};
  first->SetParent(b);
  EXPECT_EQ(first->parent(), b);
  EXPECT_EQ(a->childCount(), 1u);
  const Vector3 world = first->transform().position();
  EXPECT_NEAR(world.x, 12, 1e-4);
  EXPECT_NEAR(world.y, 2, 1e-4);
  EXPECT_NEAR(first->transform().localPosition.x, 1, 1e-4);
  EXPECT_NEAR(first->transform().localPosition.y, -1, 1e-4);
  EXPECT_NEAR(first->transform().rotation(), 0, 1e-4);
}

TEST_F(ObjectTest, object_refs_turn_null_when_the_app_goes) {
  // Declared outside the block so that it outlives the App that owns the object.
  ObjectRef<GameObject> ref;
  {
    App other;
    App::Scope scope(other);
    ref = GameObject::Create("short lived");
    EXPECT_TRUE(ref);
  }
  EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace zelvaro
