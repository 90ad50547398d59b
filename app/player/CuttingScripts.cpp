// The chopping board: carry each vegetable to the board, follow the cut marks with the knife and
// let it chop, then carry the pieces to the plate, as the hints show.
#include "Scripts.h"
#include "burger/VegetableCutting.h"
#include "shell/SceneCatalogue.h"
#include "shell/Station.h"

namespace {
VegetableCutting* station() {
    SceneObject o = Player::find("VegetableCutting");
    return o ? o.get<VegetableCutting>().get() : nullptr;
}

Vec3 flat(Vec3 v) { return {v.x, v.y, 0}; }

bool ready(VegetableCutting* vc) { return !vc->stop && !vc->selectedItem; }

bool* cutFlag(VegetableCutting* vc, const std::string& name) {
    return name == "onion" ? &vc->onionCut : name == "avocado" ? &vc->avacadoCut : &vc->cucumberCut;
}
// The plate's spots still waiting for pieces of this vegetable.
std::vector<SceneObject>* spotsFor(VegetableCutting* vc, const std::string& name) {
    return name == "onion" ? &vc->OnionSlices : name == "avocado" ? &vc->AvacadoSlices : &vc->CucumberSlices;
}

Routine cutVegetables(Player& p) {
    VegetableCutting* vc = nullptr;
    p.step("wait for the board");
    co_await waitUntil([&] { return (vc = station()) != nullptr && !vc->stop; });
    int vegetables = p.chosenDish() == Dish::Sushi ? 2 : 1;
    for (int v = 0; v < vegetables; ++v) {
        // The next vegetable, or the first one already on the board when the player takes over
        // from someone else's hands (later, `used` still tells of the vegetable before).
        co_await waitUntil([vc, v] {
            bool onBoard = v == 0 && vc->used && !spotsFor(vc, vc->vegeObject.name())->empty();
            return ((vc->vegeObject.ownActive() && !vc->used) || onBoard) && ready(vc);
        });
        std::string name = vc->vegeObject.name();
        p.step("carry the " + name + " to the board");
        co_await waitUntil([vc] { return vc->used || Player::visible(vc->Indicator1); });
        while (!vc->used) {
            co_await p.drag(Station::spriteCentre(vc->vegeObject), Station::shapeCentre(vc->board), 30);
            co_await waitFrames(3);
        }
        std::vector<SceneObject>* pieces = &vc->cucumberSlices;
        std::vector<SceneObject>* spots = spotsFor(vc, name);
        bool* cutDone = cutFlag(vc, name);
        if (name == "onion") pieces = &vc->onionSlices;
        if (name == "avocado") pieces = &vc->avacadoSlices;

        while (!*cutDone) {
            if (name == "avocado" && vc->cutInHalf && !vc->active) {
                p.step("carry the avocado half to the board");
                co_await waitUntil(
                    [vc] { return vc->active1 && Player::visible(vc->vegeTopObject) && ready(vc); });
                while (!vc->active) {
                    co_await p.drag(Station::spriteCentre(vc->vegeTopObject), Station::shapeCentre(vc->board),
                                    30);
                    co_await waitFrames(3);
                }
                continue;
            }
            // The knife onto the cut mark, where the hand carries it; it chops as it lands.
            bool halving = name == "avocado" && !vc->cutInHalf;
            p.step(halving ? "halve the avocado"
                           : "cut the " + name + " (cut " + std::to_string(vc->index + 1) + ")");
            int before = vc->index;
            auto chopped = [vc, halving, before] { return halving ? vc->cutInHalf : vc->index != before; };
            co_await waitUntil(
                [vc] { return ready(vc) && vc->active && !vc->cut && Player::visible(vc->Indicator3); });
            while (!chopped()) {
                Vec3 rest = vc->knife.position();
                co_await p.drag(flat(vc->Indicator3.position()), flat(vc->Indicator4.position()), 24);
                co_await waitFrames(3);
                if (vc->knife.position() != rest || chopped()) break;
                co_await waitUntil([vc] { return ready(vc) && Player::visible(vc->Indicator3); });
            }
            co_await waitUntil(chopped);
        }
        for (int piece = 1; !spots->empty(); ++piece) {
            p.step("carry piece " + std::to_string(piece) + " of " + name + " to the plate");
            co_await waitUntil([vc] { return ready(vc) && Player::visible(vc->Indicator7); });
            size_t first = name == "avocado" ? 0 : 1;
            if (pieces->size() <= first) break;
            co_await p.drag(flat(vc->Indicator7.position()), Station::spriteCentre(spots->front()), 40);
            co_await waitFrames(3);
        }
    }
    p.step("press the next button");
    Vec3 at;
    co_await waitUntil([&] { return Player::clickableButton(vc->button, at); });
    co_await p.tap(at);
}
}  // namespace

Routine cutVegetablesScript(Player& p) { return cutVegetables(p); }
