// The last scene of every dish: the finished dish on the table, and four categories (ketchup,
// plate, background, snack) whose choices dress the table. Home and replay appear once every
// category the dish has was opened. Button handlers only; there is no pointer dispatch.
#pragma once

#include "platform/Parts.h"

class Decoration : public BehaviourOf<Decoration> {
public:
    static constexpr const char* kTypeName = "Decoration";

    SceneObject panel;
    std::vector<SceneObject> buttons;
    std::vector<Sprite> ketSprite, plateSprite, bgSprite, snackSprite;
    SceneObject ketchup, plate, bg, snack;
    std::vector<Sprite> ketchupSprite, platesSprite, backSprite, snacksSprite;
    std::vector<Sprite> dipSprite;  // the dip beside the burger, one per sauce
    SceneObject ketchupButton;
    SceneObject burger, fries, ketchupLiquid, salad, noodle, sushi, crossiant;
    SceneObject home, replay;
    std::string item;
    int num = 0;
    bool once1 = false, once2 = false, once3 = false, once4 = false;

    void fields(Fields& f) override;
    void methods(Methods& m) override;
    void start() override;
    void OnButtonClicked(int i);
    void OnChoiceClick(int i);

private:
    struct Category {
        std::vector<Sprite>* thumbnails;
        bool* counted;
        const char* key;
        SceneObject* target;
        std::vector<Sprite>* choices;
    };
    Category category(int i);
    void countCategory();
};
