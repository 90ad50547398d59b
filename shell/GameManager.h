// Process-wide advertising flags shared by the stations, the menu UI script and the loading
// screen.
#pragma once

struct GameManager {
    static inline bool showAds = false;
    static inline bool mobAdsInitialized = false;
    static inline bool isBannerHide = false;
    static inline bool showPopUp = true;
};
