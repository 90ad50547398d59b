// The till: the dish's bags ride in on the conveyor, each is scanned by passing its price tag
// over the scanner, then the coins are paid into the till.
#pragma once

#include <string>
#include <vector>

#include "platform/Tween.h"
#include "shell/Station.h"

class CashRegister : public StationOf<CashRegister> {
public:
    static constexpr const char* kTypeName = "CashRegister";

    std::vector<SceneObject> wheel;
    std::vector<SceneObject> BagSet1, BagSet2, BagSet3, BagSet4;
    std::vector<SceneObject> TagSet1, TagSet2, TagSet3, TagSet4;
    SceneObject scanner;
    SceneObject scannerBeam;
    std::vector<SceneObject> Indicator1, Indicator2, Indicator3;
    SceneObject Indicator4, Indicator5, Indicator6, Indicator7;
    SoundClip conveyerSound, scannerSound, registerSound, coinSound;
    SceneObject coin, coin1, coin2, coin3;
    std::vector<SceneObject> text;
    SceneObject area;
    SceneObject tempInd;
    SceneObject tmp;
    int coinCount = 0;
    bool putCoin = false, putCoin1 = false;
    std::vector<Sprite> coinLooks;  // a coin of $2, of $3, of $5 or more
    Sprite tagDone;                 // a scanned bag's tag: a green tick, so the bag reads as done

    void fields(Fields& f) override;
    void methods(Methods& m) override;
    void start() override;

    void OnTouchBegin() override;
    void OnTouchMoved() override;
    void OnTouchEnded() override;
    void ButtonClick();

    Routine Appear();
    Routine Reset();
    Routine nextScene(int num);

    // Sets 1..4: the burger's, the noodles', the sushi's and the croissant's bags.
    std::vector<SceneObject>& bags(int set);
    std::vector<SceneObject>& tags(int set);

private:
    std::vector<SceneObject>& bagHints(int set);
    void showBagHints(int set, bool on);
    void scan(int set, size_t bag);
    void pay();
    void paid();
    void coinHint();
    void dressCoin(const SceneObject& c, int value);
    void setText(const std::string& s);

    std::vector<Tween> spins_;
};
