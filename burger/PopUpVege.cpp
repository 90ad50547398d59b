#include "PopUpVege.h"

#include "platform/Log.h"
#include "platform/Registration.h"
#include "platform/Tween.h"

void PopUpVege::onTriggerEnter(SceneObject other) {
    Log::debug("adfadf");
    // Without its shape the object cannot enter again.
    if (auto shape = other.get<HitShape>(); shape && shape->kind == HitShape::Box) shape->destroy();
    Tween::scale(other, {1, 1, 1}, 1.0f);
}

COOKABOO_CONTROLLER(PopUpVege);
