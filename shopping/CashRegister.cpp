#include "CashRegister.h"

#include <algorithm>

#include "ShoppingDish.h"
#include "platform/Registration.h"
#include "shell/LoadingScene.h"
#include "shell/SceneCatalogue.h"
#include "shell/SelectFood.h"
#include "shell/SoundManager.h"

namespace {
// Where the bags stop on the belt: the first one nearer the scanner.
const Vec3 kBagStops[2] = {{-0.7f, -1.36f, 0}, {-2.19f, -1.36f, 0}};

// Prices by set, indexed by the bags still unscanned before this scan (2 or 1), the sum written
// once the set is empty (none for the croissant's single bag), and the coins that pay it. Money
// is written one way everywhere: the sign before the number.
struct Prices {
    const char* whenTwoLeft;
    const char* whenOneLeft;
    const char* sum;
    int coinValue[2];
};
const Prices kPrices[4] = {
    {"$5", "$5", "$5 + $5 = $10", {5, 5}},
    {"$2", "$3", "$2 + $3 = $5", {2, 3}},
    {"$2", "$2", "$2 + $2 = $4", {2, 2}},
    {"$15", "$15", nullptr, {15, 0}},
};

const Vec3 kGripOffset{-0.3f, -0.35f, 0};
// On the coin's lower right, inside its rim: the fingertip on the coin, the number left in sight.
const Vec3 kRimOffset{0.17f, -0.17f, 0};

// A coin of each value has its own metal: silver $2, copper $3, gold $5 and more.
size_t lookOf(int value) { return value <= 2 ? 0 : value == 3 ? 1 : 2; }

int chosenSet() { return DishRoad::number(SelectFood::choice) + 1; }
}  // namespace

std::vector<SceneObject>& CashRegister::bags(int set) {
    std::vector<SceneObject>* s[4] = {&BagSet1, &BagSet2, &BagSet3, &BagSet4};
    return *s[std::clamp(set, 1, 4) - 1];
}

std::vector<SceneObject>& CashRegister::tags(int set) {
    std::vector<SceneObject>* s[4] = {&TagSet1, &TagSet2, &TagSet3, &TagSet4};
    return *s[std::clamp(set, 1, 4) - 1];
}

void CashRegister::fields(Fields& f) {
    f.field("wheel", wheel);
    f.field("BagSet1", BagSet1);
    f.field("BagSet2", BagSet2);
    f.field("BagSet3", BagSet3);
    f.field("BagSet4", BagSet4);
    f.field("TagSet1", TagSet1);
    f.field("TagSet2", TagSet2);
    f.field("TagSet3", TagSet3);
    f.field("TagSet4", TagSet4);
    f.field("scanner", scanner);
    f.field("scannerBeam", scannerBeam);
    f.field("Indicator1", Indicator1);
    f.field("Indicator2", Indicator2);
    f.field("Indicator3", Indicator3);
    f.field("Indicator4", Indicator4);
    f.field("Indicator5", Indicator5);
    f.field("Indicator6", Indicator6);
    f.field("Indicator7", Indicator7);
    f.field("conveyerSound", conveyerSound);
    f.field("endSound", endSound);
    f.field("scannerSound", scannerSound);
    f.field("registerSound", registerSound);
    f.field("coinSound", coinSound);
    f.field("endPS", endPS);
    f.field("coin", coin);
    f.field("coin1", coin1);
    f.field("coin2", coin2);
    f.field("coin3", coin3);
    f.field("text", text);
    f.field("area", area);
    f.field("nextButton", button);
    f.field("tempInd", tempInd);
    f.field("tmp", tmp);
    f.field("selectedItem", selectedItem);
    f.field("previousPosition", previousPosition);
    f.field("stop", stop);
    f.field("location", location);
    f.field("lastPosition", lastPosition);
    f.field("index", index);
    f.field("coinCount", coinCount);
    f.field("putCoin", putCoin);
    f.field("putCoin1", putCoin1);
    f.field("dialogueBox", dialogueBox);
    f.field("coinLooks", coinLooks);
    f.field("tagDone", tagDone);

    static const size_t kBags[4] = {2, 2, 2, 1};
    const char* bagNames[4] = {"BagSet1", "BagSet2", "BagSet3", "BagSet4"};
    const char* tagNames[4] = {"TagSet1", "TagSet2", "TagSet3", "TagSet4"};
    for (int k = 1; k <= 4; ++k) {
        const auto& b = bags(k);
        const auto& t = tags(k);
        size_t want = kBags[k - 1];
        f.require(bagNames[k - 1], b.size() == want, "needs exactly " + std::to_string(want) + " bags");
        f.require(tagNames[k - 1], t.size() == b.size(), "needs one tag per bag");
        for (const SceneObject& o : b)
            f.require(bagNames[k - 1], o && o.get<SpriteView>(), "every bag needs a sprite");
        for (const SceneObject& o : t)
            f.require(tagNames[k - 1], o && o.get<SpriteView>(), "every tag needs a sprite");
        if (k <= 3)
            f.require(k == 1   ? "Indicator1"
                      : k == 2 ? "Indicator2"
                               : "Indicator3",
                      bagHints(k).size() == b.size(), "needs one hint per bag");
    }
    f.set("scanner", scanner);
    f.require("scanner", !scanner || scanner.get<HitShape>(), "needs a hit shape");
    f.set("area", area);
    f.require("area", !area || area.get<HitShape>(), "needs a hit shape");
    f.set("coin", coin);
    f.set("coin1", coin1);
    f.require("coin1", !coin || !coin1 || coin.name() != coin1.name(), "must not bear the name of 'coin'");
    for (const SceneObject* c : {&coin, &coin1})
        f.require("coin", !*c || (c->get<HitShape>() && c->get<SpriteView>()),
                  "coins need a hit shape and a sprite");
    f.atLeast("text", text, 1);
    f.atLeast("coinLooks", coinLooks, 3);
    f.require("text", text.empty() || (text[0] && text[0].get<UiText>()), "entry 0 needs a text");
    f.set("nextButton", button);
}

void CashRegister::methods(Methods& m) {
    m.method("ButtonClick", [this] { ButtonClick(); });
}

void CashRegister::start() {
    beginStation(false);
    coinCount = 0;
    putCoin = false;
    putCoin1 = false;
    stop = true;
    startRoutine(Appear());
}

Routine CashRegister::Appear() {
    // The picture bubble (bag, scanner, coin) stays up, clear of the belt and the purse, until
    // the till is paid: it tells the whole visit, not only its opening.
    co_await wait(5.0f);
    spins_.clear();
    for (const SceneObject& w : wheel)
        spins_.push_back(Tween::rotate(w, {0, 0, 360}, 3.0f, RotateMode::WorldAxisAdd).setLoops(-1));
    if (SoundManager::instance) SoundManager::instance->PlayLoop(conveyerSound);

    int set = chosenSet();
    auto& ride = bags(set);
    Sequence belt = Sequence::on(object());
    for (size_t i = 0; i < ride.size() && i < 2; ++i) belt.with(Tween::move(ride[i], kBagStops[i], 3.0f));
    stop = false;  // a bag may be taken while it still rides in
    co_await belt;
    for (Tween& t : spins_) t.pause();
    showBagHints(set, true);
    if (SoundManager::instance) SoundManager::instance->StopLoop();
}

// The hints over a set's bags: a list for the first three sets, one hint for the croissant's.
std::vector<SceneObject>& CashRegister::bagHints(int set) {
    std::vector<SceneObject>* lists[3] = {&Indicator1, &Indicator2, &Indicator3};
    return *lists[std::clamp(set, 1, 3) - 1];
}

void CashRegister::showBagHints(int set, bool on) {
    std::vector<SceneObject> hints = set == 4 ? std::vector<SceneObject>{Indicator4} : bagHints(set);
    auto& set_ = bags(set);
    auto& tags_ = tags(set);
    for (size_t i = 0; i < hints.size(); ++i) {
        if (!hints[i]) continue;
        // One hand at a time: the bag nearest the scanner first.
        if (!on || i > 0 || i >= set_.size()) {
            hide(hints[i]);
            continue;
        }
        // From the bag to where it must be carried for its tag to pass over the scanner; the
        // hand takes the bag low on its left, clear of the goods and the tag.
        Vec3 from = set_[i].position() + kGripOffset;
        Vec3 to = shapeCentre(scanner) - (tags_[i].position() - set_[i].position()) + kGripOffset;
        showGesture(hints[i], Gesture::Drag, from, {to.x, to.y, 0});
    }
}

void CashRegister::coinHint() {
    SceneObject c = putCoin ? coin : putCoin1 ? coin1 : SceneObject{};
    if (!Indicator6 || !c) return;
    // The drag ends on the register, which takes the coin anywhere on its drawn body.
    showGesture(Indicator6, Gesture::Drag, c.position() + kRimOffset, shapeCentre(area));
}

void CashRegister::OnTouchBegin() {
    refreshLocation();
    if (stop) return;
    // Every set is scanned, not only the dish's: the other dishes' bags wait out of reach.
    for (int k = 1; k <= 4; ++k) {
        auto& set = bags(k);
        for (size_t i = 0; i < set.size(); ++i) {
            if (!pointInSprite(set[i], location)) continue;
            showBagHints(k, false);
            show(Indicator5);
            pickUpInstead(set[i]);
            index = static_cast<int>(i);
        }
    }
    struct Payable {
        SceneObject& coin;
        bool allowed;
    };
    for (Payable p : {Payable{coin, putCoin}, Payable{coin1, putCoin1}}) {
        if (!p.coin || !p.allowed || !pointInShape(p.coin, location)) continue;
        if (Indicator6) hide(Indicator6);
        pickUpInstead(p.coin);
        show(Indicator7);
    }
}

void CashRegister::OnTouchMoved() {
    if (!selectedItem) return;
    if (!followPointer()) {
        missed();
        return;
    }
    for (int k = 1; k <= 4; ++k) {
        auto& set = bags(k);
        auto it = std::find(set.begin(), set.end(), selectedItem);
        if (it == set.end()) continue;
        size_t i = static_cast<size_t>(it - set.begin());
        if (spriteOverShape(tags(k)[i], scanner)) {
            scan(k, i);
            return;
        }
        missed();
        return;
    }
    bool isCoin =
        (coin && selectedItem.name() == coin.name()) || (coin1 && selectedItem.name() == coin1.name());
    if (isCoin && spriteOverShape(selectedItem, area)) {
        pay();
        return;
    }
    missed();
}

void CashRegister::setText(const std::string& s) {
    text[0].get<UiText>()->text = s;
    show(text[0]);
}

void CashRegister::scan(int set, size_t bag) {
    show(scannerBeam);
    play(scannerSound);
    auto& b = bags(set);
    const Prices& p = kPrices[set - 1];
    setText(b.size() >= 2 ? p.whenTwoLeft : p.whenOneLeft);

    tmp = b[bag];
    b.erase(b.begin() + static_cast<long>(bag));
    auto& t = tags(set);
    // The bag goes back where it was taken, its tag ticked off: scanned, nothing more to do.
    if (auto v = t[bag].get<SpriteView>(); v && tagDone) v->sprite = tagDone;
    t.erase(t.begin() + static_cast<long>(bag));
    hide(Indicator5);
    if (set == 4) {
        Indicator4 = {};
    } else {
        auto& hints = bagHints(set);
        if (bag < hints.size()) hints.erase(hints.begin() + static_cast<long>(bag));
    }
    selectedItem = {};
    startRoutine(Reset());  // stop stays set until the beam is off
}

Routine CashRegister::Reset() {
    co_await wait(0.5f);
    hide(scannerBeam);
    if (tmp) {
        tmp.setPosition(previousPosition);
        setLayer(tmp, "Default_Layer");
    }
    showBagHints(chosenSet(), true);
    for (int k = 1; k <= 4; ++k) {
        if (!bags(k).empty()) continue;
        dressCoin(coin, kPrices[k - 1].coinValue[0]);
        show(coin);
        if (k <= 3) {
            dressCoin(coin1, kPrices[k - 1].coinValue[1]);
            show(coin1);
        }
        play(coinSound);
        if (k <= 3) setText(kPrices[k - 1].sum);
        putCoin = true;
        if (k <= 3) putCoin1 = true;
        Indicator6 = tempInd;
        coinHint();
        break;
    }
    stop = false;
}

// A coin shows its value: its metal and the number on it.
void CashRegister::dressCoin(const SceneObject& c, int value) {
    if (!c || value <= 0) return;
    if (auto v = c.get<SpriteView>()) v->sprite = coinLooks[lookOf(value)];
    if (SceneObject label = c.findChild("Value"))
        if (auto t = label.get<UiText>()) t->text = "$" + std::to_string(value);
}

void CashRegister::pay() {
    tmp = selectedItem;
    selectedItem = {};
    coinCount += 1;
    hide(tmp);
    hide(Indicator7);
    play(registerSound);
    if (coin && tmp.name() == coin.name())
        putCoin = false;
    else
        putCoin1 = false;

    // The coin lying in the till is the one just paid.
    SceneObject lying = SelectFood::choice != Dish::Croissant && coinCount == 2 ? coin3 : coin2;
    if (auto v = lying ? lying.get<SpriteView>() : Ref<SpriteView>())
        if (auto paid = tmp.get<SpriteView>()) v->sprite = paid->sprite;
    if (SelectFood::choice != Dish::Croissant) {
        if (coinCount == 2) {
            show(coin3);
            coinCount = 0;
            paid();
        } else {
            show(coin2);
            coinHint();
        }
    } else {
        show(coin2);
        paid();
    }
    stop = false;
}

void CashRegister::paid() {
    TaskComplete();
    show(button);
    showIf(dialogueBox, false);
}

void CashRegister::OnTouchEnded() {
    if (!selectedItem) return;
    hide(Indicator5);
    hide(Indicator7);
    snapBack();
    // The hands come back where the bags and coins lie again.
    showBagHints(chosenSet(), true);
    coinHint();
}

void CashRegister::ButtonClick() {
    startRoutine(nextScene(DishRoad::next(SelectFood::choice, SceneCatalogue::kTill)));
}

Routine CashRegister::nextScene(int num) {
    co_await wait(1.0f);
    LoadingScene::LoadScene(num);
}

COOKABOO_CONTROLLER(CashRegister);
