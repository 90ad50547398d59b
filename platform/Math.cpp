/*
 * Builds rotations and 3x4 transforms and takes them apart again. Angles in degrees become unit
 * quaternions, which trs() combines with scale and position into matrix columns; inverse() and
 * toLocal() lead back from a world point to a local one. Points are column vectors, so in a
 * product the right-hand factor acts first and a parent's matrix belongs on the left.
 */
#include "Math.h"

Quat Quat::axisAngle(Vec3 axis, float deg) {
    float len = axis.length();
    // A zero axis has no direction and would divide by zero below, so it gives no rotation.
    if (len == 0.0f) return {};
    float h = deg * math::Deg2Rad * 0.5f;
    // Dividing by the length normalises the axis, so it may have any non-zero length. Axis {0, 0,
    // 2} at 90 degrees gives s = 0.7071 / 2 and z = 0.7071.
    float s = std::sin(h) / len;
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(h)};
}

Quat Quat::euler(Vec3 deg) {
    return axisAngle({0, 1, 0}, deg.y) * axisAngle({1, 0, 0}, deg.x) * axisAngle({0, 0, 1}, deg.z);
}

Quat Quat::operator*(const Quat& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vec3 Quat::rotate(Vec3 v) const {
    // v' = q v q*, expanded.
    Vec3 u{x, y, z};
    auto cross = [](Vec3 a, Vec3 b) {
        return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    };
    // The short form holds only for a unit quaternion. For 90 degrees about z and v = {1, 0, 0}, t
    // is {0, 1.414, 0} and the sum is {1, 0, 0} + {0, 1, 0} + {-1, 0, 0} = {0, 1, 0}.
    Vec3 t = cross(u, v) * 2.0f;
    return v + t * w + cross(u, t);
}

Vec3 Quat::toEuler() const {
    // Inverse of euler(): R = Ry * Rx * Rz.
    float sinX = 2.0f * (w * x - y * z);
    // Rounding can push the sine just past 1, where asin gives NaN.
    sinX = math::clamp(sinX, -1.0f, 1.0f);
    float ex, ey, ez;
    // With x near 90 or -90 degrees, the y and z turns share one axis and only their combination
    // is known. Z is set to 0 and y takes the whole turn.
    if (std::fabs(sinX) > 0.99999f) {
        ex = std::asin(sinX);
        ey = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z));
        ez = 0.0f;
    } else {
        ex = std::asin(sinX);
        ey = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y));
        ez = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z));
    }
    auto norm = [](float rad) {
        float d = math::repeat360(rad * math::Rad2Deg);
        // Snap values that are a rounding error away from a whole turn.
        if (d > 359.9999f) d = 0.0f;
        return d;
    };
    return {norm(ex), norm(ey), norm(ez)};
}

Affine Affine::trs(Vec3 t, Quat r, Vec3 s) {
    Affine a;
    Vec3 cx = r.rotate({1, 0, 0}) * s.x;
    Vec3 cy = r.rotate({0, 1, 0}) * s.y;
    Vec3 cz = r.rotate({0, 0, 1}) * s.z;
    a.m[0][0] = cx.x; a.m[0][1] = cy.x; a.m[0][2] = cz.x; a.m[0][3] = t.x;
    a.m[1][0] = cx.y; a.m[1][1] = cy.y; a.m[1][2] = cz.y; a.m[1][3] = t.y;
    a.m[2][0] = cx.z; a.m[2][1] = cy.z; a.m[2][2] = cz.z; a.m[2][3] = t.z;
    return a;
}

Affine Affine::operator*(const Affine& o) const {
    Affine r;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j) {
            float v = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
            // The implied fourth row is 0 0 0 1, so only the last column adds the left matrix's
            // own translation.
            if (j == 3) v += m[i][3];
            r.m[i][j] = v;
        }
    }
    return r;
}

Vec3 Affine::apply(Vec3 p) const {
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
            m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

Affine Affine::inverse() const {
    // General 3x3 inverse; scales of 0 (a collapsed object) give a zero matrix rather than NaNs.
    const float(*a)[4] = m;
    float det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    Affine r;
    if (std::fabs(det) < 1e-12f) {
        for (auto& row : r.m)
            for (float& v : row) v = 0;
        return r;
    }
    float id = 1.0f / det;
    r.m[0][0] = (a[1][1] * a[2][2] - a[1][2] * a[2][1]) * id;
    r.m[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * id;
    r.m[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * id;
    r.m[1][0] = (a[1][2] * a[2][0] - a[1][0] * a[2][2]) * id;
    r.m[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * id;
    r.m[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * id;
    r.m[2][0] = (a[1][0] * a[2][1] - a[1][1] * a[2][0]) * id;
    r.m[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * id;
    r.m[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * id;
    Vec3 t = translation();
    // Undoing p' = A p + t gives A^-1 p' - A^-1 t, so this needs the inverted 3x3 part above to be
    // complete.
    for (int i = 0; i < 3; ++i) r.m[i][3] = -(r.m[i][0] * t.x + r.m[i][1] * t.y + r.m[i][2] * t.z);
    return r;
}

namespace {
Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 unit(Vec3 v) {
    float l = v.length();
    return l > 0 ? v / l : v;
}
constexpr float kCollapsed = 1e-12f;  // squared length of an axis scaled to nothing
}  // namespace

Vec3 Affine::toLocal(Vec3 world, Vec3 keep) const {
    Vec3 axis[3];
    bool collapsed[3];
    int count = 0;
    for (int j = 0; j < 3; ++j) {
        axis[j] = {m[0][j], m[1][j], m[2][j]};
        collapsed[j] = dot(axis[j], axis[j]) < kCollapsed;
        count += collapsed[j] ? 1 : 0;
    }
    if (count == 3) return keep;
    // Stand-in directions for the collapsed axes make the matrix invertible; what the inverse
    // gives along them is then thrown away.
    if (count == 2) {
        int live = !collapsed[0] ? 0 : !collapsed[1] ? 1 : 2;
        Vec3 a = unit(axis[live]);
        // A helper axis nearly parallel to a would make the cross product vanish, so y replaces x
        // once a leans 0.9 or more along x.
        Vec3 other = std::fabs(a.x) < 0.9f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
        Vec3 u = unit(cross(a, other)), v = cross(a, u);
        axis[(live + 1) % 3] = u;
        axis[(live + 2) % 3] = v;
    } else if (count == 1) {
        int j = collapsed[0] ? 0 : collapsed[1] ? 1 : 2;
        Vec3 n = cross(axis[(j + 1) % 3], axis[(j + 2) % 3]);
        // Two live axes in line with each other span no plane, so there is no normal to stand in
        // for the third.
        if (dot(n, n) < kCollapsed) return keep;
        axis[j] = unit(n);
    }
    Affine full = *this;
    for (int j = 0; j < 3; ++j) {
        full.m[0][j] = axis[j].x;
        full.m[1][j] = axis[j].y;
        full.m[2][j] = axis[j].z;
    }
    const float(*a)[4] = full.m;
    float det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    if (std::fabs(det) < kCollapsed) return keep;
    Vec3 local = full.inverse().apply(world);
    // With z scaled to 0, world {2, 3, 5} and keep {0, 0, 1} give {2, 3, 5} from the filled-in
    // matrix, then {2, 3, 1} here.
    if (collapsed[0]) local.x = keep.x;
    if (collapsed[1]) local.y = keep.y;
    if (collapsed[2]) local.z = keep.z;
    return local;
}
