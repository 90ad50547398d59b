// Asks for a store rating each time its scene opens, until the player has rated once.
#pragma once

#include "platform/Parts.h"

class RateUsScript : public BehaviourOf<RateUsScript> {
public:
    static constexpr const char* kTypeName = "RateUsScript";
    Ref<UiImage> blackTexture;
    SceneObject rateUsPopUp;
    std::string rateUsLink;  // the package name in the store

    void fields(Fields& f) override;
    void methods(Methods& m) override;
    void start() override;

    void ShowRateUsPopUp();
    void rateUsButton();
    void WillRateUsLaterButton();

private:
    void hide();
};
