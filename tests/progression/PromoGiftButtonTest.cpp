// The promotional gift's button on a canvas, pressed by name as a thumb presses it: shown only
// while the stored value is 1, and taking the gift stores 2, opens its page once and hides it.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProgressionWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PressByName.h"
#include "engine/ui/RectTransform.h"
#include "persistence/PlainSettingsKeys.h"
#include "persistence/PlayerPrefs.h"
#include "progression/PromoGiftButton.h"
#include "progression/manager_gift_tiket.h"

namespace zelvaro::testing {
namespace {

TEST(PromoGiftButton, shows_only_for_an_available_gift_and_a_press_takes_it_once) {
  Phone phone;
  std::vector<std::string> opened;
  // The component lives on its own object, apart from the canvas. Its openLink is replaced so that
  // the press records the address in opened instead of leaving the test.
  manager_mili_gift* gift = phone.In([&] {
    GameObject* canvas = GameObject::Create("Canvas");
    RectTransform::Of(*canvas);
    canvas->AddComponent<Canvas>();
    auto* component = GameObject::Create("manager_mili_gift")->AddComponent<manager_mili_gift>();
    component->openLink = [&opened](const std::string& url) { opened.push_back(url); };
    BuildPromoGiftButton(*canvas, *component);
    return component;
  });
  auto shown = [&] { return gift->recive_gift_mili_obj->activeSelf(); };
  auto store = [&](std::optional<int> value) {
    phone.In([&] {
      if (value)
        PlayerPrefs::Set(plain_settings::ReciveGiftMili(), *value);
      else
        PlayerPrefs::Delete(plain_settings::ReciveGiftMili());
    });
    // Nothing here tells the component that the value changed, so a frame has to pass before
    // shown() can reflect the write.
    phone.Step();
  };
  // The empty optional deletes the key, so a phone that never stored a value is covered too; it
  // prints as -1 on failure. 2 is the taken state, and 3 shows that the test is for exactly 1, not
  // for anything above 0.
  for (std::optional<int> value : {std::optional<int>(), std::optional<int>(0),
                                   std::optional<int>(2), std::optional<int>(3)}) {
    store(value);
    EXPECT_FALSE(shown()) << value.value_or(-1);
  }
  store(1);
  ASSERT_TRUE(shown());
  ASSERT_TRUE(phone.In([&] { return ui::Press(phone.app(), "recive_gift_mili_obj"); }).ok());
  phone.Step();
  EXPECT_EQ(phone.In([] { return PlayerPrefs::Get(plain_settings::ReciveGiftMili()); }), 2);
  // Comparing whole lists checks the address and the count together.
  EXPECT_EQ(opened, std::vector<std::string>{gift->giftPageUrl});
  EXPECT_FALSE(shown());
  // A hidden button cannot be pressed by name: Press reports an error and the page count stays at
  // 1.
  EXPECT_FALSE(phone.In([&] { return ui::Press(phone.app(), "recive_gift_mili_obj"); }).ok());
  EXPECT_EQ(opened.size(), 1u);
}

}  // namespace
}  // namespace zelvaro::testing
