/*
 * Registers the four process-wide flags by name; they are static, so no instance is needed.
 */
#include "GameManager.h"

#include "platform/Registration.h"

COOKABOO_STATICS(GameManager, [](Fields& f) {
    f.field("showAds", GameManager::showAds);
    f.field("mobAdsInitialized", GameManager::mobAdsInitialized);
    f.field("isBannerHide", GameManager::isBannerHide);
    f.field("showPopUp", GameManager::showPopUp);
});
