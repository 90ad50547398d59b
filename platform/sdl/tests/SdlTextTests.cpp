// Every text of every shipped language draws without a missing glyph, in a font fontconfig finds
// for it; right-to-left scripts come out shaped, and texts without spaces still fit their width.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "../SdlText.h"
#include "tests/PoFile.h"

namespace {
const std::string kPo = std::string(COOKABOO_SOURCE_DIR) + "/po/";

DrawText line(const std::string& text, float maxWidth = 0) {
    DrawText t;
    t.text = text;
    t.pixelHeight = 24;
    t.color = {0, 0, 0, 1};
    t.maxWidth = maxWidth;
    return t;
}

// The system asks for `lang` while the text drawer is made, as a parent's desktop would.
struct Language {
    explicit Language(const std::string& lang) { setenv("LANGUAGE", lang.c_str(), 1); }
    ~Language() { unsetenv("LANGUAGE"); }
};
}  // namespace

TEST(SdlText, EveryShippedLanguageDrawsEachOfItsTextsWithNoGlyphMissing) {
    const auto languages = shippedLanguages(kPo + "LINGUAS");
    ASSERT_GE(languages.size(), 13u);
    for (const std::string& lang : languages) {
        Language asked(lang);
        SdlText text(nullptr);
        ASSERT_FALSE(text.fontFile().empty());
        auto entries = readPoFile(kPo + lang + ".po");
        ASSERT_FALSE(entries.empty()) << lang;
        for (const PoEntry& e : entries)
            for (const std::string& s : e.translations) {
                EXPECT_FALSE(s.empty()) << lang << ": untranslated: " << e.id;
                EXPECT_EQ(text.missingGlyphs(s), 0) << lang << ": " << s << " in " << text.fontFileFor(s);
                // Drawn wrapped at a pop-up's width, it stays inside that width.
                SDL_FRect dst;
                SDL_Surface* px = text.pixels(line(s, 400), dst);
                ASSERT_TRUE(px) << lang << ": " << s;
                EXPECT_LE(px->w, 400 + 2) << lang << ": " << s;
            }
    }
}

TEST(SdlText, TheGamesFontDrawsLatinAndOtherScriptsFindAFontOfTheirOwn) {
    SdlText text(nullptr);
    const std::string own = text.fontFile();
    EXPECT_EQ(text.fontFileFor("Leave the game?"), own);
    for (const char* other :
         {"Выйти из игры?", "هل تريد مغادرة اللعبة؟", "ゲームを終わりますか？", "要离开游戏吗？"}) {
        EXPECT_NE(text.fontFileFor(other), own) << other;
        EXPECT_EQ(text.missingGlyphs(other), 0) << other;
    }
    EXPECT_GT(text.missingGlyphs("\xF0\x9F\x9B\xB8"), -1);  // a character no font may have: counted, no crash
}

TEST(SdlText, ArabicLettersJoinAndUnspacedTextsBreakIntoLines) {
    SdlText text(nullptr);
    SDL_FRect joined, apart;
    // Shaped as Arabic the letters take their joined forms, which are narrower than the letters
    // standing alone.
    ASSERT_TRUE(text.pixels(line("سلام"), joined));
    ASSERT_TRUE(text.pixels(line("س ل ا م"), apart));
    SDL_FRect space;
    ASSERT_TRUE(text.pixels(line("س ل"), space));
    EXPECT_LT(joined.w, apart.w - 2.0f);
    // Japanese has no spaces to break at: the lines break between characters.
    SDL_FRect one, wrapped;
    const std::string ja = "いまはインターネットにつながっていないので、動画はありません。";
    ASSERT_TRUE(text.pixels(line(ja), one));
    ASSERT_TRUE(text.pixels(line(ja, 200), wrapped));
    EXPECT_GT(one.w, 200);
    EXPECT_LE(wrapped.w, 200);
    EXPECT_GT(wrapped.h, one.h * 2);
}

TEST(SdlText, TextsOffScreenGoWhenAskedAndComeBackWhenDrawnAgain) {
    SdlText text(nullptr);
    SDL_FRect first, r;
    text.beginFrame();
    ASSERT_TRUE(text.pixels(line("Sugar"), first) && text.pixels(line("Salt"), r));
    text.beginFrame();
    ASSERT_TRUE(text.pixels(line("Salt"), r));
    text.dropUnused();
    EXPECT_EQ(text.entries(), 1u);
    SDL_FRect again;
    ASSERT_TRUE(text.pixels(line("Sugar"), again));
    EXPECT_TRUE(again.w == first.w && again.h == first.h && text.entries() == 2u);
}
