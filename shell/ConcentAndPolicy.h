// A parent's choice about personalised adverts, with a note that explains it.
#pragma once

#include "platform/Parts.h"

class ConcentAndPolicy : public BehaviourOf<ConcentAndPolicy> {
public:
    static constexpr const char* kTypeName = "ConcentAndPolicy";
    SceneObject consentPanel, privacyPanel;

    void fields(Fields& f) override;
    void methods(Methods& m) override;
    void start() override;

    void Accept();
    void Decline();
    void ShowPrivacy();
    void PrivacyOkay();

private:
    void answer(int consent);
};
