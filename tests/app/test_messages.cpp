// The texts a grown-up reads come from the message catalogue in the system's language; English
// ships with every one of them, and the game finds its catalogues from the build tree.
#include <gtest/gtest.h>
#include <libintl.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>

#include "platform/Messages.h"
#include "shell/SceneCatalogue.h"
#include "tests/Harness.h"
#include "tests/Process.h"

namespace fs = std::filesystem;

namespace {
const std::string kBuildCatalogues = (fs::path(COOKABOO_BINARY).parent_path() / "locale").string();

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
