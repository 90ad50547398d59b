// The grown-ups' gate: nothing leaves the game (the store page, the website, any other link),
// and no grown-up's choice is made (personalised adverts), until a grown-up has held the padlock
// button for `holdSeconds` while a ring round it fills.
// Letting go, or sliding off the button, empties the ring and starts again from nothing, so a
// small child's taps never add up. It needs no reading from the child; its one line of text is
// for the grown-up. Each scene that offers a link holds one (scenes/prefabs/ParentGate.json).
#pragma once

#include <functional>

#include "platform/Parts.h"
#include "platform/Services.h"

class ParentGate : public BehaviourOf<ParentGate> {
public:
    static constexpr const char* kTypeName = "ParentGate";
    static inline ParentGate* instance = nullptr;

    SceneObject popUp;         // hidden until a link waits
    Ref<UiButton> holdButton;  // the padlock
    SceneObject ring;          // holds `segment` and its copies, round the padlock
    SceneObject segment;       // the ring's top piece, copied round the circle when the scene starts
    int segments = 24;
    float ringRadius = 1.0f;
    float holdSeconds = 3.0f;
    Color emptyColor{0.85f, 0.87f, 0.9f, 1.0f};
    Color fullColor{0.24f, 0.75f, 0.48f, 1.0f};
    Ref<AudioOutput> audioSource;
    SoundClip pressSound, tickSound, openSound, closeSound;
    // Says on screen that a page could not be opened on this machine (no browser, no store).
    SceneObject notOpened;
    // The gate's line for the grown-up: before a link, or before a choice.
    SceneObject linkLine, choiceLine;

    // The address waiting behind the gate; empty while the gate is closed.
    std::string waitingUrl;
    float fill = 0;  // how full the ring is drawn, 0..1

    void fields(Fields& f) override;
    void methods(Methods& m) override;
    void comeAlive() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    // Opens `url` once a grown-up has passed the gate of the current scene; `opened` runs once
    // the page has really opened (not when the gate is closed, nor when nothing could open it).
    // A scene without a gate opens nothing (and says so in the log): no link ever skips it.
    static bool open(const std::string& url, std::function<void()> opened = {});
    // Runs `action` once a grown-up has passed the gate; nothing without a gate in the scene.
    static bool guard(std::function<void()> action);
    static bool isOpen() { return instance && instance->popUp.ownActive(); }
    void Close();  // the gate's close button: the link stays closed, the choice unmade
    void CloseNotice();

private:
    std::function<void()> action_;  // what passing the gate does
    App::UrlAnswer opening_;        // the page being opened, until the opener answers
    std::function<void()> opened_;
    bool holding_ = false;
    double holdBegan_ = 0;
    std::vector<Ref<UiImage>> pieces_;

    void ask(const std::string& url, std::function<void()> action);
    void watchOpening();
    void beginHold();
    void endHold();
    Routine Hold();
    void pass();
    void hide();
    void paintRing();
    void play(const SoundClip& clip);
};
