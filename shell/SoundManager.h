// The scene's sound effects: one output for overlapping one-shots, one for the single loop.
#pragma once

#include "platform/Parts.h"

class SoundManager : public BehaviourOf<SoundManager> {
public:
    static constexpr const char* kTypeName = "SoundManager";
    static inline Ref<SoundManager> instance;

    Ref<AudioOutput> effectSource;
    Ref<AudioOutput> loopSource;
    SoundClip buttonClick;
    SoundClip hitPSEffect;
    std::vector<SoundClip> arrayOfCheerUps;
    SoundClip LetsPlay, LetsGetCreative;

    void fields(Fields& f) override;
    void methods(Methods& m) override;
    void comeAlive() override;
    void onDestroy() override;

    void PlayEffect(const SoundClip& x);
    void PlayLoop(const SoundClip& x);
    void StopLoop();
};
