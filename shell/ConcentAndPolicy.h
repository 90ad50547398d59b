// A parent's choice about personalised adverts, with a note that explains it. Yes is a grown-up's
// answer and waits behind the grown-ups' gate; No is one tap. The answer stays in view beside the
// question (the privacy page shows it too), and either button changes it.
#pragma once

#include "platform/Parts.h"

class ConcentAndPolicy : public BehaviourOf<ConcentAndPolicy> {
public:
    static constexpr const char* kTypeName = "ConcentAndPolicy";
    SceneObject consentPanel, privacyPanel;
    // Shown while the stored answer is Yes / No, wherever the scene shows the answer.
    std::vector<SceneObject> chosenYes, chosenNo;

    void fields(Fields& f) override;
    void methods(Methods& m) override;
    void start() override;

    void Accept();
    void Decline();
    void ShowPrivacy();
    void PrivacyOkay();

private:
    void answer(int consent);
    void showAnswer();
};
