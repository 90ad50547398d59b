// Points spread over a drawn target, to check that a drop anywhere on it is taken: a 3 x 3 grid
// inside the box shrunk by 10 %, so that no point lies on the very edge of the picture.
#pragma once

#include <vector>

#include "platform/Math.h"

inline std::vector<Vec3> spreadOver(const Aabb& box) {
    std::vector<Vec3> points;
    Vec3 c = box.center(), half = box.size() * 0.45f;
    for (int row = -1; row <= 1; ++row)
        for (int col = -1; col <= 1; ++col)
            points.push_back(
                {c.x + half.x * static_cast<float>(col), c.y + half.y * static_cast<float>(row), 0});
    return points;
}
