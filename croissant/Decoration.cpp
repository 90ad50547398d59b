/*
 * Dresses the table for the finished dish. start() shows the objects of the dish held in
 * SelectFood::choice, then runs a timed celebration that ends by offering home and replay.
 * Meanwhile two handlers do the dressing: OnButtonClicked opens a category and remembers its key
 * in `item`, and OnChoiceClick uses that key to decide which object gets the new sprite. Both find
 * their lists, flag and target through category(), so its indexes, the buttons' arguments and the
 * order of categoryButtons have to agree. Opening a category counts once towards bringing the two
 * end buttons early, whether or not a choice follows.
 */
#include "Decoration.h"

#include "platform/Registration.h"
#include "platform/Services.h"
#include "platform/Tween.h"
#include "shell/GameManager.h"
#include "shell/MobAdsNetwork.h"
#include "shell/SelectFood.h"
#include "shell/SoundManager.h"

void Decoration::fields(Fields& f) {
    f.field("panel", panel);
    f.field("buttons", buttons);
    f.field("ketSprite", ketSprite);
    f.field("plateSprite", plateSprite);
    f.field("bgSprite", bgSprite);
    f.field("snackSprite", snackSprite);
    f.field("ketchup", ketchup);
    f.field("plate", plate);
    f.field("bg", bg);
    f.field("snack", snack);
    f.field("ketchupSprite", ketchupSprite);
    f.field("platesSprite", platesSprite);
    f.field("backSprite", backSprite);
    f.field("snacksSprite", snacksSprite);
    f.field("dipSprite", dipSprite);
    f.field("ketchupButton", ketchupButton);
    f.field("soySauce", soySauce);
    f.field("burger", burger);
    f.field("fries", fries);
    f.field("ketchupLiquid", ketchupLiquid);
    f.field("salad", salad);
    f.field("noodle", noodle);
    f.field("sushi", sushi);
    f.field("crossiant", crossiant);
    f.field("home", home);
    f.field("replay", replay);
    f.field("finished", finished);
    f.field("categoryButtons", categoryButtons);
    f.field("categoryHand", categoryHand);
    f.field("endPS", endPS);
    f.field("endSound", endSound);
    f.field("item", item);
    f.field("num", num);
    f.field("once1", once1);
    f.field("once2", once2);
    f.field("once3", once3);
    f.field("once4", once4);

    // Every choice button shows a thumbnail and stands for a choice of each category.
    size_t n = buttons.size();
    // The same buttons serve all four categories, so each list is measured against the number of
    // buttons. With a shorter thumbnail list, the later buttons would keep the pictures of the
    // category opened before.
    for (auto [name, list] : {std::pair<const char*, std::vector<Sprite>*>{"ketSprite", &ketSprite},
                              {"plateSprite", &plateSprite},
                              {"bgSprite", &bgSprite},
                              {"snackSprite", &snackSprite},
                              {"ketchupSprite", &ketchupSprite},
                              {"platesSprite", &platesSprite},
                              {"backSprite", &backSprite},
                              {"snacksSprite", &snacksSprite}})
        f.atLeast(name, *list, n);
    // Dips are needed only where the scene has a ketchupLiquid object to show them on; without one
    // the required count is 0.
    f.atLeast("dipSprite", dipSprite, ketchupLiquid ? n : 0);
    bool images = true;
    for (auto& b : buttons) images = images && b && b.get<UiImage>();
    f.require("buttons", images, "every choice button needs an image");
    for (auto [name, o] : {std::pair<const char*, SceneObject*>{"panel", &panel},
                           {"ketchup", &ketchup},
                           {"plate", &plate},
                           {"bg", &bg},
                           {"snack", &snack},
                           {"ketchupButton", &ketchupButton},
                           {"home", &home},
                           {"replay", &replay}})
        f.set(name, *o);
}

void Decoration::methods(Methods& m) {
    m.method("OnButtonClicked", [this](int i) { OnButtonClicked(i); });
    m.method("OnChoiceClick", [this](int i) { OnChoiceClick(i); });
}

bool Decoration::startHeld() const { return MobAdsNetwork::coversScene(); }

void Decoration::start() {
    ViewCamera::setAspect(1.5f);
    // The banner comes back if an earlier scene hid it; without the facade it stays hidden.
    if (GameManager::isBannerHide && MobAdsNetwork::instance) {
        MobAdsNetwork::instance->showBanner();
        GameManager::isBannerHide = false;
    }
    // Has to come before the switch below, because noSauces() sets num to 1 for the dishes without
    // sauces.
    num = 0;
    once1 = once2 = once3 = false;

    // The dish objects are not among those fields() insists on, so an unset one is passed over.
    auto show = [](SceneObject o) {
        if (o) o.setActive(true);
    };
    switch (SelectFood::choice) {
        case Dish::Burger:
            show(burger);
            show(fries);
            show(ketchupLiquid);
            show(salad);
            break;
        case Dish::Noodles:
            // Fried noodles, like sushi, take soy sauce, and no choice of the burger's sauces.
            show(noodle);
            noSauces();
            show(soySauce);
            break;
        case Dish::Sushi:
            show(sushi);
            noSauces();
            show(soySauce);
            break;
        case Dish::Croissant:
            show(crossiant);
            noSauces();
            break;
        default:
            break;
    }
    // Every picture a choice can bring: the thumbnails on the panel's buttons and the plates,
    // backgrounds, snacks and sauces on the table.
    for (int i = 0; i < 4; ++i) {
        Category c = category(i);
        for (size_t k = 0; k < buttons.size() && k < c.thumbnails->size(); ++k)
            buttons[k].makeAhead({(*c.thumbnails)[k]});
        // Prepares the choices on the object that will show them, just as the thumbnails are
        // prepared on their own buttons.
        if (*c.target) c.target->makeAhead(*c.choices);
    }
    if (ketchupLiquid) ketchupLiquid.makeAhead(dipSprite);
    startRoutine(FinishedMoment());
}

// A dish that takes none of the sauces: the bottle and its category go, and the category counts
// as done.
void Decoration::noSauces() {
    ketchupButton.setActive(false);
    ketchup.setActive(false);
    if (auto anim = ketchupButton.get<AnimationPlayer>()) anim->enabled = false;
    if (auto b = ketchupButton.get<UiButton>()) b->interactable = false;
    // The hidden bottle can't be opened, so its count is given in advance: the three categories
    // left take num from 1 to 4. Its flag once1 stays false, and the hand passes it by because the
    // button is inactive.
    num = 1;
}

Routine Decoration::FinishedMoment() {
    co_await wait(kMomentAt);
    // Without a sound manager the moment is silent, but the badge and the buttons still come.
    if (SoundManager::instance) {
        SoundManager::instance->PlayEffect(endSound);
        auto& cheers = SoundManager::instance->arrayOfCheerUps;
        if (!cheers.empty())
            SoundManager::instance->PlayEffect(
                cheers[static_cast<size_t>(Random::range(0, static_cast<int>(cheers.size())))]);
    }
    if (endPS) endPS->play();
    if (finished) {
        finished.setLocalScale({0.2f, 0.2f, 1});
        finished.setActive(true);
        co_await Tween::scale(finished, {1, 1, 1}, 0.45f);
        // What is left of the badge's time after both tweens: 3.6 - 1.3 - 0.45 - 0.3 = 1.55 s at
        // full size, so the buttons arrive 3.6 s in.
        co_await wait(kButtonsAt - kMomentAt - 0.45f - 0.3f);
        co_await Tween::scale(finished, {0.2f, 0.2f, 1}, 0.3f);
        finished.setActive(false);
    } else {
        // With no badge the same 2.3 s pass, so home and replay keep their time.
        co_await wait(kButtonsAt - kMomentAt);
    }
    showHomeAndReplay();
    // Until this is set pointAtNextCategory() returns at once, so categories opened during the
    // celebration don't bring the hand out. The call that follows places it for the first time.
    handsOut_ = true;
    pointAtNextCategory();
}

// The table is dressed by tapping the buttons down the side: a hand taps the first one not yet
// opened, and goes once every category has been.
void Decoration::pointAtNextCategory() {
    if (!categoryHand || !handsOut_) return;
    for (size_t i = 0; i < categoryButtons.size(); ++i) {
        Category c = category(static_cast<int>(i));
        SceneObject b = categoryButtons[i];
        // Passes over indexes category() doesn't know, categories already opened, and buttons that
        // are missing or hidden, such as the ketchup's for sushi.
        if (!c.counted || *c.counted || !b || !b.effectiveActive()) continue;
        categoryHand.setPosition(b.position() + kHandOffset);
        categoryHand.setActive(true);
        return;
    }
    categoryHand.setActive(false);
}

// The one table tying an index to its thumbnails, opened flag, key, table object and choices. An
// unknown index gives null pointers, which callers taking an index from outside must test before
// use.
Decoration::Category Decoration::category(int i) {
    switch (i) {
        case 0:
            return {&ketSprite, &once1, "ketchup", &ketchup, &ketchupSprite};
        case 1:
            return {&plateSprite, &once2, "plate", &plate, &platesSprite};
        case 2:
            return {&bgSprite, &once3, "bg", &bg, &backSprite};
        case 3:
            return {&snackSprite, &once4, "snack", &snack, &snacksSprite};
        default:
            return {nullptr, nullptr, "", nullptr, nullptr};
    }
}

void Decoration::OnButtonClicked(int i) {
    Category c = category(i);
    if (!c.thumbnails) return;
    panel.setActive(true);
    for (size_t k = 0; k < buttons.size() && k < c.thumbnails->size(); ++k)
        if (auto img = buttons[k].get<UiImage>()) img->sprite = (*c.thumbnails)[k];
    // Reopening a category swaps the thumbnails again but must not count twice, or the end buttons
    // would come before all the categories had been seen.
    if (!*c.counted) {
        countCategory();
        *c.counted = true;
    }
    // OnChoiceClick compares this key with those in category(), so the choice buttons now act on
    // this category.
    item = c.key;
    pointAtNextCategory();
}

void Decoration::countCategory() {
    int before = num;
    num += 1;
    // Tests the count before the increment, so the fourth count brings the buttons. A burger
    // starts at 0 and needs four openings; a dish without sauces starts at 1 and needs three.
    if (before != 3) return;
    showHomeAndReplay();
    num = 0;
}

// May run twice, once from the count and once from the timer; the second call only sets the same
// states again.
void Decoration::showHomeAndReplay() {
    for (SceneObject o : {home, replay}) {
        o.setActive(true);
        if (auto b = o.get<UiButton>()) b->interactable = true;
        if (auto anim = o.get<AnimationPlayer>()) anim->enabled = true;
    }
}

void Decoration::OnChoiceClick(int i) {
    for (int k = 0; k < 4; ++k) {
        Category c = category(k);
        // Before a category is opened `item` matches no key here, so a choice changes nothing.
        if (item != c.key) continue;
        // An index outside the category's choices leaves the table as it is.
        if (i < 0 || static_cast<size_t>(i) >= c.choices->size()) return;
        if (auto v = c.target->get<SpriteView>()) v->sprite = (*c.choices)[static_cast<size_t>(i)];
        // The dip beside the food is the sauce just chosen.
        if (c.target == &ketchup && static_cast<size_t>(i) < dipSprite.size() && ketchupLiquid)
            if (auto dip = ketchupLiquid.get<SpriteView>()) dip->sprite = dipSprite[static_cast<size_t>(i)];
        return;
    }
}

COOKABOO_CONTROLLER(Decoration);
