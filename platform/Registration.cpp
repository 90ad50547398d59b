/*
 * Queues set-up steps in one process-wide list and replays them, in the order queued, on whichever
 * engine is passed in. Statics declared by a step are listed on that engine together with a reset
 * function; when the caller supplies none, one is built from a snapshot of their values. Snapshots
 * are kept by name for the life of the process, so a later engine restores what the first one
 * found. Saving and restoring share one field visitor, which relies on meeting the same fields in
 * the same order.
 */
#include "Registration.h"

#include <any>
#include <map>
#include <vector>

#include "Fields.h"

namespace registration {
namespace {
// Built on first use, so a static initialiser in another source file can queue a step whatever the
// initialisation order.
std::vector<Step>& steps() {
    static std::vector<Step> s;
    return s;
}

// Copies every field out (snapshot) or back in (restore), in declaration order.
class CopyFields : public Fields {
public:
    CopyFields(std::vector<std::any>& store, bool restore) : store_(store), restore_(restore) {}
    void field(const char*, bool& v) override { copy(v); }
    void field(const char*, int& v) override { copy(v); }
    void field(const char*, float& v) override { copy(v); }
    void field(const char*, std::string& v) override { copy(v); }
    void field(const char*, Vec3& v) override { copy(v); }
    void field(const char*, Color& v) override { copy(v); }
    void field(const char*, SceneObject& v) override { copy(v); }
    void field(const char*, SoundClip& v) override { copy(v); }
    void field(const char*, Sprite& v) override { copy(v); }
    void field(const char*, std::vector<int>& v) override { copy(v); }
    void field(const char*, std::vector<float>& v) override { copy(v); }
    void field(const char*, std::vector<std::string>& v) override { copy(v); }
    void field(const char*, std::vector<Vec3>& v) override { copy(v); }
    void field(const char*, std::vector<SceneObject>& v) override { copy(v); }
    void field(const char*, std::vector<SoundClip>& v) override { copy(v); }
    void field(const char*, std::vector<Sprite>& v) override { copy(v); }
    void partField(const char*, PartSlot slot) override {
        SceneObject o = slot.get();
        copy(o);
        if (restore_) slot.set(o, 0);
    }
    void partListField(const char*, const char*, size_t& count, std::function<void(size_t)> resize,
                       std::function<bool(size_t, SceneObject)>,
                       std::function<SceneObject(size_t)>) override {
        // Only the length is stored: a list saved at 3 and since grown to 5 is resized to 3.
        size_t n = count;
        copy(n);
        if (restore_) resize(n);
    }

private:
    template <class T>
    void copy(T& v) {
        // Values are matched by position: a changed field order throws from any_cast when the
        // types differ.
        if (restore_)
            v = std::any_cast<T>(store_.at(next_++));
        else
            store_.push_back(v);
    }
    std::vector<std::any>& store_;
    bool restore_;
    size_t next_ = 0;
};

// The first values seen of each statics group, by name: the process's starting values.
std::map<std::string, std::vector<std::any>>& startingValues() {
    static std::map<std::string, std::vector<std::any>> s;
    return s;
}
}  // namespace

bool add(Step step) {
    steps().push_back(std::move(step));
    return true;
}

void addStatics(Engine& e, const std::string& name, std::function<void(Fields&)> fields,
                std::function<void()> reset) {
    if (!reset) {
        // try_emplace leaves an existing entry alone, so a second engine does not overwrite the
        // snapshot.
        auto [it, first] = startingValues().try_emplace(name);
        if (first) {
            CopyFields snapshot(it->second, false);
            fields(snapshot);
        }
        // Each reset makes a new visitor, so reading starts again at the first value.
        reset = [fields, name] {
            CopyFields restore(startingValues().at(name), true);
            fields(restore);
        };
    }
    e.statics().push_back({name, std::move(fields), std::move(reset)});
}

void registerAll(Engine& e) {
    for (auto& s : steps()) s(e);
}
}  // namespace registration
