// The decoration scene on its real file: which dish shows, when home and replay appear, what a
// choice changes, and where the two buttons lead.
#include <gtest/gtest.h>

#include <set>

#include "croissant/Decoration.h"
#include "shell/GameManager.h"
#include "shell/LoadingScene.h"
#include "shell/MobAdsNetwork.h"
#include "shell/SceneCatalogue.h"
#include "tests/Harness.h"

namespace {
const char* kCategory[] = {"Canvas/KetchupButton", "Canvas/PlateButton", "Canvas/BgButton",
                           "Canvas/SnackButton"};

struct Table {
    Harness h;
    Decoration* d = nullptr;
    explicit Table(int dish) : h(HarnessOptions{.dish = dish}) {
        EXPECT_TRUE(h.load(16));
        d = h.controller<Decoration>();
        h.step(2);
    }
    bool open(int i) { return h.click(kCategory[i]); }
    bool finished() const { return d->home.ownActive() && d->replay.ownActive(); }
    std::string sprite(const SceneObject& o) const { return o.get<SpriteView>()->sprite.path; }
};
}  // namespace

TEST(Decoration, ShowsTheChosenDishOnly) {
    struct Case {
        int dish;
        std::vector<const char*> shown;
    };
    const char* all[] = {"Burger", "Fries", "KetchupLiquid", "Salad",
                         "Noodle", "Sushi", "SoySauce",      "Crossiant"};
    for (const Case& c :
         {Case{0, {"Burger", "Fries", "KetchupLiquid", "Salad"}}, Case{1, {"Noodle", "SoySauce"}},
          Case{2, {"Sushi", "SoySauce"}}, Case{3, {"Crossiant"}}}) {
        SCOPED_TRACE(c.dish);
        Table t(c.dish);
        for (const char* n : all) {
            bool want = std::find_if(c.shown.begin(), c.shown.end(),
                                     [&](const char* s) { return std::string(s) == n; }) != c.shown.end();
            EXPECT_EQ(t.h.find(n).ownActive(), want) << n;
        }
        // Only the burger takes the burger's sauces.
        EXPECT_EQ(t.d->ketchup.ownActive(), c.dish == 0);
        EXPECT_EQ(t.d->ketchupButton.ownActive(), c.dish == 0);
    }
}

TEST(Decoration, HomeAndReplayAppearOnceEveryCategoryOfTheDishWasOpened) {
    struct Case {
        int dish;
        std::vector<int> presses;  // the last one completes the set
    };
    for (const Case& c : {Case{0, {0, 0, 1, 1, 2, 3}}, Case{1, {1, 2, 3}}, Case{2, {3, 2, 2, 1}},
                          Case{3, {2, 3, 2, 1}}, Case{3, {1, 2, 3}}}) {
        SCOPED_TRACE(c.dish);
        Table t(c.dish);
        EXPECT_EQ(t.d->num, c.dish >= 1 ? 1 : 0);
        EXPECT_FALSE(t.d->home.get<UiButton>()->interactable);
        for (size_t k = 0; k < c.presses.size(); ++k) {
            EXPECT_FALSE(t.finished()) << "before press " << k;
            ASSERT_TRUE(t.open(c.presses[k]));
        }
        ASSERT_TRUE(t.finished());
        EXPECT_EQ(t.d->num, 0);
        for (SceneObject o : {t.d->home, t.d->replay}) {
            EXPECT_TRUE(o.get<UiButton>()->interactable);
            EXPECT_TRUE(o.get<AnimationPlayer>()->enabled);
        }
        // Browsing goes on and counts nothing more.
        ASSERT_TRUE(t.open(1));
        EXPECT_EQ(t.d->num, 0);
    }
}

TEST(Decoration, OnlyTheBurgerHasKetchupToPress) {
    for (int dish : {1, 2, 3}) {
        SCOPED_TRACE(dish);
        Table t(dish);
        EXPECT_FALSE(t.d->ketchupButton.get<UiButton>()->interactable);
        EXPECT_FALSE(t.d->ketchupButton.get<AnimationPlayer>()->enabled);
        t.open(0);  // where the button would be: nothing happens
        EXPECT_FALSE(t.d->once1);
        EXPECT_TRUE(t.d->item.empty());
    }
}

TEST(Decoration, AChoiceChangesTheOpenCategoryOnly) {
    Table t(0);
    std::string plate = t.sprite(t.d->plate), ketchup = t.sprite(t.d->ketchup);
    t.d->OnChoiceClick(2);  // nothing open yet: nothing changes (the panel is hidden, too)
    EXPECT_FALSE(t.d->panel.ownActive());
    EXPECT_EQ(t.sprite(t.d->plate), plate);
    EXPECT_EQ(t.sprite(t.d->ketchup), ketchup);
    EXPECT_TRUE(t.d->item.empty());

    ASSERT_TRUE(t.open(1));
    EXPECT_TRUE(t.d->panel.ownActive());
    EXPECT_EQ(t.d->item, "plate");
    for (size_t k = 0; k < t.d->buttons.size(); ++k)
        EXPECT_EQ(t.d->buttons[k].get<UiImage>()->sprite, t.d->plateSprite[k]);
    ASSERT_TRUE(t.h.click("Canvas/Panel/Choice2"));
    EXPECT_EQ(t.d->plate.get<SpriteView>()->sprite, t.d->platesSprite[2]);
    EXPECT_EQ(t.sprite(t.d->ketchup), ketchup);

    ASSERT_TRUE(t.open(2));
    ASSERT_TRUE(t.h.click("Canvas/Panel/Choice3"));
    EXPECT_EQ(t.d->bg.get<SpriteView>()->sprite, t.d->backSprite[3]);
    EXPECT_EQ(t.d->plate.get<SpriteView>()->sprite, t.d->platesSprite[2]);
    t.d->OnChoiceClick(9);  // no such choice
    EXPECT_EQ(t.d->bg.get<SpriteView>()->sprite, t.d->backSprite[3]);
}

// The dip beside the burger takes the colour of the sauce chosen, each its own; the plate's dip
// is left alone by the other categories.
TEST(Decoration, TheChosenSauceFillsTheDip) {
    Table t(0);
    SceneObject dip = t.h.find("KetchupLiquid");
    EXPECT_EQ(t.sprite(dip), "deco_dip_ketchup");
    ASSERT_TRUE(t.open(0));
    std::set<std::string> dips;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(t.h.click("Canvas/Panel/Choice" + std::to_string(i)));
        EXPECT_EQ(t.d->ketchup.get<SpriteView>()->sprite, t.d->ketchupSprite[static_cast<size_t>(i)]);
        EXPECT_EQ(dip.get<SpriteView>()->sprite, t.d->dipSprite[static_cast<size_t>(i)]);
        dips.insert(t.sprite(dip));
    }
    EXPECT_EQ(dips.size(), 4u);
    EXPECT_EQ(t.sprite(dip), "deco_dip_bbq");
    ASSERT_TRUE(t.open(1));
    ASSERT_TRUE(t.h.click("Canvas/Panel/Choice1"));
    EXPECT_EQ(t.sprite(dip), "deco_dip_bbq");
}

// Home and replay stand clear of the party bunting (its flags hang down to y 1.4) and above the
// dishes on the table.
TEST(Decoration, HomeAndReplayStandClearOfTheBuntingAndTheFood) {
    for (int dish = 0; dish < 4; ++dish) {
        Table t(dish);
        for (SceneObject b : {t.d->home, t.d->replay}) {
            b.setActive(true);
            Aabb box = b.get<UiImage>()->worldBox();
            EXPECT_LT(box.max.y, 1.4f) << b.name();
            for (const char* food : {"Burger", "Fries", "Noodle", "Sushi", "Crossiant"})
                if (t.h.find(food).ownActive()) {
                    EXPECT_GT(box.min.y, t.h.find(food).get<SpriteView>()->worldBox().max.y) << food;
                }
        }
    }
}

TEST(Decoration, BannerComesBackOnlyIfAnEarlierSceneHidIt) {
    {
        Harness h;
        GameManager::isBannerHide = true;
        ASSERT_TRUE(h.load(16));  // no advertising facade: nothing to show, and the flag stays
        h.step(2);
        EXPECT_TRUE(GameManager::isBannerHide);
    }
    for (bool hidden : {false, true}) {
        SCOPED_TRACE(hidden);
        Harness h;
        ASSERT_TRUE(h.load(0));  // the title brings the facade, which outlives the scene
        h.step(2);
        ASSERT_TRUE(MobAdsNetwork::instance);
        MobAdsNetwork::instance->InitializeAds();
        ASSERT_TRUE(h.runUntil(
            [] { return MobAdsNetwork::bannerView && MobAdsNetwork::bannerView->isLoaded(); }, 600));
        MobAdsNetwork::instance->HideBanner();
        GameManager::isBannerHide = hidden;
        ASSERT_TRUE(h.load(16));
        h.step(2);
        EXPECT_FALSE(GameManager::isBannerHide);
        ASSERT_TRUE(MobAdsNetwork::bannerView);
        EXPECT_EQ(MobAdsNetwork::bannerView->visible(), hidden);
    }
}

TEST(Decoration, HomeLeadsToTheTitleAndReplayToTheSelection) {
    for (auto [button, scene] : {std::pair{"Canvas/Home", 0}, std::pair{"Canvas/Replay", 1}}) {
        SCOPED_TRACE(button);
        Table t(0);
        for (int i = 0; i < 4; ++i) ASSERT_TRUE(t.open(i));
        ASSERT_TRUE(t.h.click(button));
        ASSERT_TRUE(t.h.runUntilScene(SceneCatalogue::kLoadingScene, 120));
        EXPECT_EQ(LoadingScene::SceneNumber, scene);
        EXPECT_TRUE(LoadingScene::showVideoAd);
    }
}

// The dish is finished on arrival: the badge, the stars and a cheer come once the scene has faded
// in, and home and replay follow a few seconds in without any press.
TEST(Decoration, AFinishedMomentThenHomeAndReplayWithinSeconds) {
    Table t(1);
    long start = t.h.frame() - 2;
    ASSERT_TRUE(t.h.runUntil([&] { return t.d->finished.ownActive(); }, 600));
    EXPECT_NEAR(static_cast<float>(t.h.frame() - start) / 60.0f, Decoration::kMomentAt, 0.05f);
    EXPECT_EQ(t.h.played("end"), 1);
    EXPECT_FALSE(t.finished());
    ASSERT_TRUE(t.h.runUntil([&] { return t.finished(); }, 600));
    EXPECT_NEAR(static_cast<float>(t.h.frame() - start) / 60.0f, Decoration::kButtonsAt, 0.1f);
    EXPECT_FALSE(t.d->finished.ownActive());  // the badge has made way for the buttons
    EXPECT_TRUE(t.d->home.get<UiButton>()->interactable);
}

// After the finished moment a hand taps the first category not yet opened, whatever order the
// child opens them in, and goes once all are open.
TEST(Decoration, AHandTapsTheNextCategoryNotYetOpened) {
    struct Case {
        int dish;
        std::vector<int> presses;
        std::vector<int> pointedAt;  // before the first press and after each
    };
    for (const Case& c : {Case{0, {2, 0, 1, 3}, {0, 0, 1, 3, -1}}, Case{3, {1, 3, 2}, {1, 2, 2, -1}}}) {
        SCOPED_TRACE(c.dish);
        Table t(c.dish);
        SceneObject hand = t.h.find("Canvas/CategoryHand");
        EXPECT_FALSE(hand.ownActive());  // not over the finished moment
        ASSERT_TRUE(t.h.runUntil([&] { return hand.ownActive(); }, 400));
        for (size_t k = 0; k < c.pointedAt.size(); ++k) {
            if (k > 0) {
                ASSERT_TRUE(t.open(c.presses[k - 1]));
                t.h.step();
            }
            int want = c.pointedAt[k];
            ASSERT_EQ(hand.ownActive(), want >= 0) << "after " << k << " presses";
            if (want < 0) continue;
            Vec3 tip = hand.position() - Decoration::kHandOffset;
            EXPECT_LT(Vec3::distance(tip, t.h.find(kCategory[want]).position()), 0.01f) << k;
        }
    }
}

// What the child touches or looks at lies below the strip where the advert banner shows.
TEST(Decoration, NothingOfTheTableLiesUnderTheBanner) {
    Table t(0);
    const float bannerBottom = 3.2f - 0.12f * 6.4f;  // the banner is at most 12 % of the view high
    for (const char* n :
         {"Canvas/KetchupButton", "Canvas/PlateButton", "Canvas/BgButton", "Canvas/SnackButton",
          "Canvas/Panel", "Canvas/Home", "Canvas/Replay", "Finished", "Burger", "Ketchup", "Snack"}) {
        SceneObject o = t.h.find(n);
        ASSERT_TRUE(o) << n;
        Aabb box = o.get<UiImage>() ? o.get<UiImage>()->worldBox() : o.get<SpriteView>()->worldBox();
        EXPECT_LE(box.max.y, bannerBottom) << n;
    }
}
