// The till on its real scene: the ride in, the prices and sums exactly as written, paying the
// coins, and the way out.
#include <gtest/gtest.h>

#include <set>

#include "ShoppingFixture.h"
#include "shell/LoadingScene.h"
#include "shell/ScreenFader.h"
#include "shell/SoundManager.h"
#include "shopping/CashRegister.h"
#include "tests/SpreadPoints.h"

using namespace shoptest;

namespace {
CashRegister* openTill(Harness& h) {
    EXPECT_TRUE(h.load(4));
    h.stepSeconds(8.0f);  // the opening and the 3 s ride
    h.step();
    return h.controller<CashRegister>();
}

std::string priceText(CashRegister* s) { return s->text[0].get<UiText>()->text; }

// Carries bag i of the set so that its tag passes over the scanner, then waits out the beam.
void scanBag(Harness& h, CashRegister* s, int set, size_t i) {
    SceneObject bag = s->bags(set)[i], tag = s->tags(set)[i];
    Vec3 to = s->scanner.position() - (tag.position() - bag.position());
    h.drag(bag.position(), to, 20);
}

void payCoin(Harness& h, CashRegister* s, SceneObject coin) {
    h.drag(coin.position(), s->area.position(), 20);
}
}  // namespace

TEST(Till, TheDishsBagsRideInAndTheOthersStayOutOfReach) {
    Harness h(dish(0));
    ASSERT_TRUE(h.load(4));
    auto* s = h.controller<CashRegister>();
    h.stepSeconds(5.0f);
    EXPECT_TRUE(on(s->dialogueBox));
    h.step();
    EXPECT_TRUE(on(s->dialogueBox));  // the picture bubble stays until the till is paid
    EXPECT_FALSE(s->stop);            // taking a bag is allowed during the ride
    h.stepSeconds(3.0f);
    h.step();
    auto near = [](Vec3 a, Vec3 b) { return Vec3::distance(a, b) < 1e-4f; };
    EXPECT_TRUE(near(s->BagSet1[0].position(), {-0.7f, -1.36f, 0}));
    EXPECT_TRUE(near(s->BagSet1[1].position(), {-2.19f, -1.36f, 0}));
    EXPECT_EQ(h.played("conveyor_loop"), 1);
    EXPECT_TRUE(on(s->Indicator1[0]));
    EXPECT_FALSE(on(s->Indicator1[1]));  // one hand at a time
    EXPECT_FALSE(on(s->Indicator2[0]));
    EXPECT_FALSE(SoundManager::instance->loopSource->clip);  // the belt's loop ends with the ride
    // The wheels stop with the ride.
    float angle = s->wheel[0].rotation().z;
    h.step(30);
    EXPECT_EQ(s->wheel[0].rotation().z, angle);
    for (int set = 2; set <= 4; ++set)
        for (const SceneObject& bag : s->bags(set)) EXPECT_LT(bag.position().x, -12.0f) << bag.name();
}

// Each dish's bags carry what that dish bought, peeping out of the bag, and the purse lies on
// its ledge rather than floating on the wall.
TEST(Till, TheBagsShowTheDishsGoodsAndThePurseRests) {
    const std::set<std::string> bought[4] = {
        {"shop_ketchup", "shop_buns", "shop_cucumber"},
        {"shop_noodles", "shop_ginger", "shop_onion"},
        {"shop_nori", "shop_rice", "shop_sugar", "shop_salt", "shop_vinegar", "shop_avocado",
         "shop_cucumber"},
        {"shop_salt", "shop_yeast", "shop_sugar", "shop_flour", "shop_milk", "shop_oil", "shop_egg"},
    };
    for (int d = 0; d < 4; ++d) {
        SCOPED_TRACE(d);
        Harness h(dish(d));
        CashRegister* s = openTill(h);
        std::set<std::string> shown;
        for (const SceneObject& bag : s->bags(d + 1)) {
            Aabb body = bag.get<SpriteView>()->worldBox();
            for (int c = 0; c < bag.childCount(); ++c) {
                auto view = bag.child(c).get<SpriteView>();
                if (!view || !view->sprite.path.starts_with("shop_")) continue;
                shown.insert(view->sprite.path);
                // Standing in the bag and showing over its top.
                EXPECT_GT(view->worldBox().max.y, body.max.y - 0.45f) << view->sprite.path;
                EXPECT_LT(view->worldBox().min.y, body.max.y) << view->sprite.path;
                EXPECT_LT(view->sortingOrder, bag.get<SpriteView>()->sortingOrder);
            }
        }
        for (const std::string& g : shown) EXPECT_TRUE(bought[d].count(g)) << g;
        if (d < 3) {
            EXPECT_EQ(shown, bought[d]);
        }
        EXPECT_GE(shown.size(), 3u);
    }
    Harness h(dish(0));
    ASSERT_TRUE(h.load(4));
    Aabb purse = h.find("Purse").get<SpriteView>()->worldBox();
    Aabb ledge = h.find("PurseLedge").get<SpriteView>()->worldBox();
    EXPECT_NEAR(purse.min.y + 0.06f, ledge.max.y - 0.06f, 0.05f);  // both drawings' edges inset
    EXPECT_GT(purse.min.x, ledge.min.x);
    EXPECT_LT(purse.max.x, ledge.max.x);
}

TEST(Till, PricesAndSumsAreWrittenAsEachDishCountsThem) {
    struct Case {
        int dish;
        std::vector<size_t> scanOrder;
        std::vector<std::string> prices;
        std::string sum;
    };
    const Case cases[] = {
        {0, {0, 0}, {"$5", "$5"}, "$5 + $5 = $10"}, {1, {0, 0}, {"$2", "$3"}, "$2 + $3 = $5"},
        {1, {1, 0}, {"$2", "$3"}, "$2 + $3 = $5"},                             // whichever bag goes first
        {2, {1, 0}, {"$2", "$2"}, "$2 + $2 = $4"},  {3, {0}, {"$15"}, "$15"},  // one bag, no sum
    };
    for (const Case& c : cases) {
        Harness h(dish(c.dish));
        CashRegister* s = openTill(h);
        int set = c.dish + 1;
        EXPECT_FALSE(on(s->text[0]));
        for (size_t k = 0; k < c.scanOrder.size(); ++k) {
            long before = h.frame();
            SceneObject tag = s->tags(set)[c.scanOrder[k]];
            scanBag(h, s, set, c.scanOrder[k]);
            EXPECT_EQ(priceText(s), c.prices[k]) << c.dish << " scan " << k;
            EXPECT_TRUE(on(s->text[0]));
            EXPECT_TRUE(on(s->scannerBeam));
            EXPECT_EQ(h.played("beep", before), 1);
            EXPECT_TRUE(s->stop);
            h.stepSeconds(0.5f);
            h.step();
            EXPECT_FALSE(on(s->scannerBeam));
            EXPECT_EQ(layerOf(s->tmp), "Default_Layer");
            EXPECT_EQ(tag.get<SpriteView>()->sprite.path, "till_tag_done");  // the bag reads as done
            EXPECT_FALSE(s->stop);
        }
        EXPECT_TRUE(s->bags(set).empty());
        EXPECT_EQ(priceText(s), c.sum) << c.dish;
        EXPECT_TRUE(on(s->coin));
        EXPECT_EQ(on(s->coin1), c.dish != 3);
        EXPECT_EQ(s->Indicator6, s->tempInd);
        EXPECT_TRUE(on(s->Indicator6));
        EXPECT_EQ(h.played("coin"), 1);
        // Each coin wears its value: the number on it and the metal of that value.
        auto label = [](const SceneObject& coin) { return coin.findChild("Value").get<UiText>()->text; };
        auto metal = [](const SceneObject& coin) { return coin.get<SpriteView>()->sprite; };
        EXPECT_EQ(label(s->coin), c.prices[0]);
        if (c.dish != 3) {
            EXPECT_EQ(label(s->coin1), c.prices[1]);
            EXPECT_EQ(metal(s->coin) == metal(s->coin1), c.prices[0] == c.prices[1]);
        }
        if (c.dish == 3) {
            EXPECT_FALSE(s->Indicator4);
        }
    }
}

TEST(Till, TwoCoinsPayInTwoStepsAndTheSecondCelebratesAtOnce) {
    Harness h(dish(1));
    CashRegister* s = openTill(h);
    scanBag(h, s, 2, 0);
    h.stepSeconds(0.6f);
    scanBag(h, s, 2, 0);
    h.stepSeconds(0.6f);
    ASSERT_TRUE(s->putCoin && s->putCoin1);
    // The coin hand's fingertip is on a coin that may be taken, well inside its drawn rim, and
    // its drag ends on the drawn register.
    Aabb reg = h.find("Register").get<SpriteView>()->worldBox();
    auto handOnCoin = [&](const SceneObject& c) {
        SceneObject hand = s->Indicator6;
        float radius = 0.5f * c.get<SpriteView>()->worldBox().size().x;
        EXPECT_LT(Vec3::distance(hand.position(), c.position()), 0.7f * radius);
        Vec3 end = hand.position() + hand.get<AnimationPlayer>()->path;
        EXPECT_TRUE(reg.contains(end)) << end.x << ", " << end.y;
    };
    handOnCoin(s->coin);

    payCoin(h, s, s->coin1);
    EXPECT_FALSE(on(s->coin1));
    EXPECT_FALSE(s->putCoin1);
    EXPECT_TRUE(on(s->coin2));
    EXPECT_FALSE(on(s->coin3));
    EXPECT_TRUE(on(s->Indicator6));
    EXPECT_FALSE(on(s->button));
    EXPECT_EQ(s->coinCount, 1);
    EXPECT_EQ(h.played("cash_register"), 1);
    handOnCoin(s->coin);

    // A coin dropped away from the till comes back.
    Vec3 home = s->coin.position();
    h.drag(home, {0, 2.5f, 0}, 10);
    EXPECT_EQ(s->coin.position(), home);
    EXPECT_TRUE(on(s->Indicator6));
    EXPECT_FALSE(on(s->Indicator7));

    long before = h.frame();
    payCoin(h, s, s->coin);
    EXPECT_TRUE(on(s->coin3));
    EXPECT_TRUE(on(s->button));  // no wait
    EXPECT_FALSE(on(s->dialogueBox));
    // The coins lying in the till are the two just paid, $3 first, then $2.
    EXPECT_EQ(s->coin2.get<SpriteView>()->sprite, s->coin1.get<SpriteView>()->sprite);
    EXPECT_EQ(s->coin3.get<SpriteView>()->sprite, s->coin.get<SpriteView>()->sprite);
    EXPECT_EQ(s->coinCount, 0);
    EXPECT_EQ(h.played("success", before), 1);
    int cheers = 0;
    for (const char* c : {"cheer_yummy", "cheer_great_job", "cheer_well_done", "cheer_wow"})
        cheers += h.played(c, before);
    EXPECT_EQ(cheers, 1);
}

TEST(Till, CroissantPaysOneCoinThenLeavesForTheDoughAfterOneSecond) {
    Harness h(dish(3));
    CashRegister* s = openTill(h);
    scanBag(h, s, 4, 0);
    h.stepSeconds(0.6f);
    ASSERT_TRUE(s->putCoin);
    EXPECT_FALSE(s->putCoin1);
    EXPECT_FALSE(on(s->coin1));
    payCoin(h, s, s->coin);
    EXPECT_TRUE(on(s->coin2));
    EXPECT_FALSE(on(s->coin3));
    ASSERT_TRUE(on(s->button));
    h.step();
    int direction = ScreenFader::instance->FadingDirection;
    ASSERT_TRUE(h.click("NextButton"));
    EXPECT_EQ(framesUntilLoading(h), 60);
    EXPECT_EQ(LoadingScene::SceneNumber, 13);
    EXPECT_FALSE(LoadingScene::showVideoAd);
    EXPECT_EQ(ScreenFader::instance->FadingDirection, direction);
}

TEST(Till, BurgerLeavesForTheCuttingBoard) {
    Harness h(dish(0));
    CashRegister* s = openTill(h);
    scanBag(h, s, 1, 1);
    h.stepSeconds(0.6f);
    scanBag(h, s, 1, 0);
    h.stepSeconds(0.6f);
    payCoin(h, s, s->coin);
    payCoin(h, s, s->coin1);
    ASSERT_TRUE(on(s->button));
    ASSERT_TRUE(h.click("NextButton"));
    EXPECT_EQ(framesUntilLoading(h), 60);
    EXPECT_EQ(LoadingScene::SceneNumber, 5);
}

TEST(Till, ABagReleasedAwayFromTheScannerGoesBackWithItsHints) {
    Harness h(dish(2));
    CashRegister* s = openTill(h);
    SceneObject bag = s->BagSet3[0];
    Vec3 home = bag.position();
    h.press(home);
    h.step();
    EXPECT_EQ(layerOf(bag.child(0)), "Drag_Layer");
    EXPECT_FALSE(on(s->Indicator3[0]));
    EXPECT_FALSE(on(s->Indicator3[1]));
    EXPECT_TRUE(on(s->Indicator5));
    h.moveTo({-2.0f, 2.0f, 0});
    h.step();
    h.release();
    h.step();
    EXPECT_EQ(bag.position(), home);
    EXPECT_EQ(layerOf(bag.child(0)), "Default_Layer");
    EXPECT_TRUE(on(s->Indicator3[0]));
    EXPECT_FALSE(on(s->Indicator3[1]));  // one hand at a time
    EXPECT_FALSE(on(s->Indicator5));
    EXPECT_FALSE(on(s->text[0]));
}

// A coin let go anywhere on the drawn register, keys and body included, is taken; each point is
// reached in one move. The hands show each drag from the bag or coin.
TEST(Till, ACoinAnywhereOnTheDrawnRegisterIsTaken) {
    Aabb reg;
    {
        Harness h(dish(1));
        reg = openTill(h) ? h.find("Register").get<SpriteView>()->worldBox() : Aabb{};
    }
    for (Vec3 at : spreadOver(reg)) {
        Harness h(dish(1));
        CashRegister* s = openTill(h);
        EXPECT_EQ(s->Indicator2[0].get<AnimationPlayer>()->idle, "drag");
        scanBag(h, s, 2, 0);
        h.stepSeconds(0.6f);
        scanBag(h, s, 2, 0);
        h.stepSeconds(0.6f);
        EXPECT_EQ(s->Indicator6.get<AnimationPlayer>()->idle, "drag");
        h.drag(s->coin.position(), at, 1);
        EXPECT_EQ(s->coinCount, 1) << at.x << ", " << at.y;
    }
}
