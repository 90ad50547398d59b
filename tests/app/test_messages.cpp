// The texts a grown-up reads come from the message catalogue in the system's language; English
// ships with every one of them, and the game finds its catalogues from the build tree.
#include <gtest/gtest.h>
#include <libintl.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/Messages.h"
#include "shell/SceneCatalogue.h"
#include "tests/Harness.h"
#include "tests/PoFile.h"
#include "tests/Process.h"

namespace fs = std::filesystem;

namespace {
const std::string kBuildCatalogues = (fs::path(COOKABOO_BINARY).parent_path() / "locale").string();
const std::string kPo = std::string(COOKABOO_SOURCE_DIR) + "/po/";

// The system asks for `lang` during one test; the untranslated C locale comes back after it.
class SystemLanguage {
public:
    SystemLanguage(const char* lang, const std::string& catalogues) {
        setenv("LC_ALL", "C.UTF-8", 1);  // gettext heeds LANGUAGE only in a real locale, not in "C"
        setenv("LANGUAGE", lang, 1);
        Messages::useSystemLanguage(catalogues);
    }
    ~SystemLanguage() {
        unsetenv("LANGUAGE");
        unsetenv("LC_ALL");
        std::setlocale(LC_MESSAGES, "C");
    }
};

std::string textOf(Harness& h, const char* path) {
    auto t = h.find(path).get<UiText>();
    return t ? t->text : "(no text at " + std::string(path) + ")";
}
}  // namespace

TEST(Messages, ScenesShowTheirTextsInTheSystemsLanguageAndUntranslatedOnesAsWritten) {
    SystemLanguage german("de", COOKABOO_TEST_LOCALE_DIR);
    Harness h;
    ASSERT_TRUE(h.load(SceneCatalogue::kTitle));
    EXPECT_EQ(textOf(h, "ExitPopBg/Question"), "Das Spiel verlassen?");
    EXPECT_EQ(textOf(h, "ParentGate/PopUp/Line"),
              "Für Erwachsene: das Schloss drei Sekunden lang halten, um eine Seite außerhalb des Spiels zu "
              "öffnen.");
    EXPECT_EQ(textOf(h, "RateUsPopUp/Question"), "Do you like Cookaboo? Give us stars in the store!");
    EXPECT_EQ(Messages::translate(""), "");  // never the catalogue's header
}

TEST(Messages, TheEnglishCatalogueHoldsEveryTextOfTheScenesAGrownUpReads) {
    SystemLanguage english("en", kBuildCatalogues);
    for (const std::string& scene :
         {SceneCatalogue::name(SceneCatalogue::kTitle), SceneCatalogue::name(SceneCatalogue::kSelection),
          std::string(SceneCatalogue::kLoadingScene)}) {
        Harness h;
        ASSERT_TRUE(h.loadByName(scene));
        int texts = 0;
        h.engine().forEachNode([&](Node* n) {
            SceneObject o(n->shared_from_this());
            auto t = o.get<UiText>();
            if (!t || t->text.empty() || o.path() == "Canvas/Percentage") return;  // rewritten every frame
            ++texts;
            // gettext hands back the very text it was given when the catalogue lacks it.
            EXPECT_NE(dgettext("cookaboo", t->text.c_str()), t->text.c_str()) << scene << ": " << o.path();
        });
        EXPECT_GT(texts, 0) << scene;
    }
}

TEST(Messages, TheGameFindsTheCataloguesOfItsBuildTree) {
    TempDir settings;
    GameRun r = runGame("--headless --frames 2 --trace --data-dir '" + settings.path + "'");
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("messages: " + fs::weakly_canonical(kBuildCatalogues).string() + "\n"),
              std::string::npos)
        << r.output;
}

TEST(Messages, TheLoadingLineTakesThePluralFormOfItsNumberAndOnlyFillsItIn) {
    SystemLanguage german("de", COOKABOO_TEST_LOCALE_DIR);
    EXPECT_EQ(Messages::withNumber("Loading: {n}%", "Loading: {n}%", 1), "Geladen: ein Hundertstel (1)");
    EXPECT_EQ(Messages::withNumber("Loading: {n}%", "Loading: {n}%", 45), "Geladen: 45 Prozent");
    // Untranslated: the English, filled in; a translation's own % signs are only text.
    EXPECT_EQ(Messages::withNumber("{n} of %s {n}", "{n} of %s {n}", 3), "3 of %s 3");
    Harness h;
    ASSERT_TRUE(h.loadByName(SceneCatalogue::kLoadingScene));
    h.step(30);
    EXPECT_EQ(textOf(h, "Canvas/Percentage").rfind("Geladen: ", 0), 0u) << textOf(h, "Canvas/Percentage");
}

namespace {
// The texts of the scene files as the template gathers them (tools/update-po.sh): every text part,
// less a placeholder scene's own name and the loading line, which the loading screen writes.
void sceneTexts(const nlohmann::json& node, std::vector<std::string>& out) {
    if (node.is_object()) {
        if (auto t = node.find("text");
            t != node.end() && t->is_object() && t->contains("text") && (*t)["text"].is_string())
            out.push_back((*t)["text"]);
        for (const auto& [k, v] : node.items()) sceneTexts(v, out);
    } else if (node.is_array()) {
        for (const auto& v : node) sceneTexts(v, out);
    }
}
}  // namespace

TEST(Messages, TheTemplateHoldsEveryTextOfTheScenesAndEveryLanguageTranslatesAllOfIt) {
    std::set<std::string> pot;
    for (const PoEntry& e : readPoFile(kPo + "cookaboo.pot")) pot.insert(e.id);
    ASSERT_TRUE(pot.count("Loading: {n}%"));
    int texts = 0;
    for (const char* dir : {"/scenes", "/scenes/prefabs"})
        for (const auto& f : fs::directory_iterator(std::string(COOKABOO_SOURCE_DIR) + dir)) {
            if (f.path().extension() != ".json") continue;
            std::ifstream in(f.path());
            auto scene = nlohmann::json::parse(in);
            std::vector<std::string> found;
            sceneTexts(scene, found);
            for (const std::string& t : found) {
                if (t.find_first_not_of(" \n") == std::string::npos || t == scene.value("name", "") ||
                    t.rfind("Loading: ", 0) == 0)
                    continue;
                ++texts;
                EXPECT_TRUE(pot.count(t)) << f.path().filename().string() << ": \"" << t
                                          << "\" is missing from po/cookaboo.pot: run tools/update-po.sh";
            }
        }
    EXPECT_GT(texts, 15);
    for (const std::string& lang : shippedLanguages(kPo + "LINGUAS")) {
        std::set<std::string> translated;
        for (const PoEntry& e : readPoFile(kPo + lang + ".po"))
            if (!e.translations.empty() && !e.translations.front().empty()) translated.insert(e.id);
        for (const std::string& id : pot) EXPECT_TRUE(translated.count(id)) << lang << ": \"" << id << "\"";
    }
}

// Each shipped language, as a parent meets it: LANGUAGE=xx cookaboo on a first start, the privacy
// note drawn, every text of the dump that has a translation shown in it, and no character the
// fonts of the system cannot draw.
TEST(Messages, EveryShippedLanguageShowsTheParentsTextsWithNoGlyphMissing) {
    for (const std::string& lang : shippedLanguages(kPo + "LINGUAS")) {
        if (lang == "en") continue;
        std::map<std::string, std::string> translation;
        for (const PoEntry& e : readPoFile(kPo + lang + ".po"))
            if (!e.translations.empty()) translation[e.id] = e.translations.front();
        TempDir d;
        std::ofstream(d.path + "/settings.json") << "{\"IsWeRated\": 1}";  // the privacy note comes first
        GameRun r = runShell("env LC_ALL=C.UTF-8 LANGUAGE=" + lang + " " + COOKABOO_BINARY +
                             " --headless --frames 90 --screenshot '" + d.path + "/s.png' --at-frame 90" +
                             " --data-dir '" + d.path + "' --dump '" + d.path + "/d.json'");
        ASSERT_EQ(r.code, 0) << lang << "\n" << r.output;
        std::ifstream in(d.path + "/d.json");
        auto dump = nlohmann::json::parse(in);
        std::set<std::string> english;
        for (const auto& [id, text] : translation) english.insert(id);
        int shown = 0;
        bool privacyNote = false;
        for (const auto& o : dump["objects"]) {
            if (!o.contains("text")) continue;
            const std::string text = o["text"];
            EXPECT_FALSE(english.count(text) && translation[text] != text)
                << lang << ": " << o["path"] << " shows its English text";
            for (const auto& [id, t] : translation)
                if (t == text) ++shown;
            if (o["path"] == "PrivacyPopUp/Body" && o.value("shown", false)) privacyNote = true;
        }
        EXPECT_TRUE(privacyNote) << lang;
        EXPECT_GE(shown, 8) << lang;
        for (const auto& l : dump["log"])
            EXPECT_EQ(l["text"].get<std::string>().find("no font here has"), std::string::npos)
                << lang << ": " << l["text"];
    }
}
