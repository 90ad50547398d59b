// Sound through SDL_mixer, or a silent stand-in that keeps the same voice bookkeeping when
// running headless or on a machine without a sound device.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "../Backend.h"
#include "../Files.h"
#include "../Log.h"

namespace {
// The longest sound, the menu music, is 73 KB.
constexpr std::size_t kMaxSoundBytes = 16u << 20;

class SilentAudio final : public AudioBackend {
public:
    int play(const std::string& clipPath, float, bool loop) override {
        if (!known(clipPath)) return 0;
        int id = ++next_;
        if (loop) loops_.insert(id);
        return id;
    }
    void stop(int voice) override { loops_.erase(voice); }
    void setVolume(int, float) override {}
    // A one-shot has no length without a device, so it counts as finished at once.
    bool playing(int voice) const override { return loops_.count(voice) != 0; }
    void setMasterVolume(float) override {}
    void preload(const std::string& clipPath) override { known(clipPath); }

private:
    bool known(const std::string& path) {
        auto it = exists_.find(path);
        if (it == exists_.end()) {
            std::error_code ec;
            bool ok = std::filesystem::is_regular_file(path, ec);
            it = exists_.emplace(path, ok).first;
            if (!ok) Log::warn("missing sound " + path);
        }
        return it->second;
    }
    int next_ = 0;
    std::set<int> loops_;
    std::unordered_map<std::string, bool> exists_;
};

constexpr int kChannels = 32;

// A voice id is (generation, channel): the channel's generation moves on with every sound
// started on it, so an old id never reaches a sound that later reused the channel.
class MixerAudio final : public AudioBackend {
public:
    MixerAudio() = default;
    ~MixerAudio() override {
        Mix_HaltChannel(-1);
        for (auto& [path, chunk] : chunks_)
            if (chunk) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    int play(const std::string& clipPath, float volume, bool loop) override {
        Mix_Chunk* chunk = load(clipPath);
        if (!chunk) return 0;
        int ch = Mix_GroupAvailable(-1);
        if (ch < 0 || ch >= kChannels) {
            Log::debug("all sound channels busy: " + clipPath);
            return 0;
        }
        // The volume goes on before the sound starts so that it never blips at full level.
        volume_[ch] = std::clamp(volume, 0.0f, 1.0f);
        apply(ch);
        if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) {
            Log::debug(std::string("cannot play ") + clipPath + ": " + Mix_GetError());
            return 0;
        }
        gen_[ch] = gen_[ch] % (INT_MAX / kChannels - 1) + 1;  // wraps long before overflow
        return gen_[ch] * kChannels + ch + 1;
    }

    void stop(int voice) override {
        int ch = channel(voice);
        if (ch >= 0) Mix_HaltChannel(ch);
    }

    void setVolume(int voice, float volume) override {
        int ch = channel(voice);
        if (ch < 0) return;
        volume_[ch] = std::clamp(volume, 0.0f, 1.0f);
        apply(ch);
    }

    bool playing(int voice) const override {
        int ch = channel(voice);
        return ch >= 0 && Mix_Playing(ch) != 0;
    }

    void setMasterVolume(float v) override {
        master_ = std::clamp(v, 0.0f, 1.0f);
        for (int ch = 0; ch < kChannels; ++ch) apply(ch);
    }

    void preload(const std::string& clipPath) override { load(clipPath); }

private:
    int channel(int voice) const {
        if (voice <= 0) return -1;
        int ch = (voice - 1) % kChannels, gen = (voice - 1) / kChannels;
        return gen_[ch] == gen ? ch : -1;
    }

    void apply(int ch) { Mix_Volume(ch, int(std::lround(volume_[ch] * master_ * MIX_MAX_VOLUME))); }

    Mix_Chunk* load(const std::string& path) {
        auto it = chunks_.find(path);
        if (it != chunks_.end()) return it->second;
        // Only a regular file of a sound's size: a FIFO once hung the game, /dev/zero filled memory.
        std::string bytes, why;
        Mix_Chunk* chunk = nullptr;
        if (!Files::readRegular(path, kMaxSoundBytes, bytes, why))
            Log::warn("cannot load sound " + path + ": " + why);
        else if (!(chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1)))
            Log::warn("cannot load sound " + path + ": " + Mix_GetError());
        chunks_.emplace(path, chunk);  // a failure is remembered so that it is reported once
        return chunk;
    }

    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    int gen_[kChannels] = {};
    float volume_[kChannels] = {};
    float master_ = 1.0f;
};
}  // namespace

std::unique_ptr<AudioBackend> makeAudioBackend(bool headless) {
    if (headless) return std::make_unique<SilentAudio>();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::warn(std::string("no sound device (") + SDL_GetError() + "): the game runs without sound");
        return std::make_unique<SilentAudio>();
    }
    Mix_Init(MIX_INIT_OGG);  // WAV needs nothing; a missing OGG decoder shows when a clip fails
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::warn(std::string("no sound device (") + Mix_GetError() + "): the game runs without sound");
        Mix_Quit();
        // The audio subsystem stays up: shutting it down waits for its device-watching thread,
        // which sleeps in 100 ms steps, and the window would open that much later.
        return std::make_unique<SilentAudio>();
    }
    Mix_AllocateChannels(kChannels);
    return std::make_unique<MixerAudio>();
}
