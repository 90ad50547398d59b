// The addresses the game hands to the desktop's opener: a store page or an https page, nothing
// else. The opener once received "market:/etc/passwd", "https:///etc/passwd" and addresses that
// a right-to-left override makes read differently from what they open.
#include <gtest/gtest.h>

#include "platform/Services.h"
#include "tests/Harness.h"

TEST(OpenUrl, OnlyStorePagesAndHttpsPagesWithAHostReachTheOpener) {
    Harness h;
    const char* opened[] = {
        "market://details?id=com.cookaboo.kitchen",
        "market://details?id=a_b.C9",
        "https://cookaboo.example/",
        "https://cookaboo.example",
        "https://cookaboo.example:8443/privacy?lang=en#top",
        "https://cookaboo.example:65535",
        "https://sub-domain.cookaboo.example/a/b%20c",
    };
    const std::string refused[] = {
        "market:/etc/passwd",
        "market://details?id=",
        "market://details?id=com.x;rm",
        "market://details?id=com.x&referrer=y",
        "market://search?q=x",
        "https:///etc/passwd",
        "https://",
        "https://-x.example/",
        "https://cookaboo.example:80a/",
        "https://cookaboo.example:99999/",
        "https://cookaboo.example:65536/",
        "https://cookaboo.example:0/",
        "https://cookaboo.example:00000/",
        "https://cookaboo.example:/",
        "https://user@cookaboo.example/",
        "https://cookaboo.example/a b",
        "https://cookaboo.example/\"onload",
        "https://cookaboo.example/\xE2\x80\xAEtxt.exe",  // right-to-left override
        "https://cook\xE2\x80\xAE"
        "aboo.example/",
        "http://cookaboo.example/",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "--help",
        "https://cookaboo.example/" + std::string(3000, 'a'),
    };
    for (const char* u : opened) EXPECT_TRUE(App::openUrl(u)) << u;
    for (const std::string& u : refused) EXPECT_FALSE(App::openUrl(u)) << u;
    EXPECT_EQ(h.engine().urlsOpened().size(), std::size(opened));
}
