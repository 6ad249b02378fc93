/*
 * Carries out the longer calculations behind the engine's scalars, vectors, quaternions and 4x4
 * matrices, and writes those types as text. Much of the rotation code widens its floats to double,
 * works there and narrows once at the end, so that rounding errors do not pile up. Clamped blends
 * limit t and hand over to their unclamped versions. Matrix4x4::rotation passes its axes to
 * LookRotation, which builds a basis for FromBasis or falls back on FromToRotation. Angles go in
 * and come out in degrees. Nothing is kept between calls; the running velocity of SmoothDamp
 * belongs to the caller.
 */
#include "platform/math.h"

#include <climits>
#include <cstdio>
#include <initializer_list>
#include <ostream>

namespace platform {

namespace {

// Whole floats to int, saturating instead of overflowing.
int SaturateToInt(float whole) {
    // NaN fails both range tests below, and casting it to int is undefined, so it is settled
    // first.
    if (std::isnan(whole)) return 0;
    // INT_MAX has no exact float; the nearest is 2147483648, already one too large, hence >=. The
    // lower limit is exact in float, so -2147483648 itself may go through the cast.
    if (whole >= 2147483648.0f) return INT_MAX;
    if (whole < -2147483648.0f) return INT_MIN;
    return static_cast<int>(whole);
}

// Double-precision helpers for the rotation code: float in, float out, less error in between.
struct D3 {
    double x, y, z;
};

D3 ToD3(const Vector3& v) {
    return {v.x, v.y, v.z};
}
double DDot(const D3& a, const D3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
D3 DCross(const D3& a, const D3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Length(const D3& v) {
    return std::sqrt(DDot(v, v));
}
D3 Scaled(const D3& v, double s) {
    return {v.x * s, v.y * s, v.z * s};
}

// A unit vector at right angles to the unit vector v.
D3 AnyPerpendicular(const D3& v) {
    D3 c = DCross(v, D3{1.0, 0.0, 0.0});
    if (DDot(c, c) < 1e-6) c = DCross(v, D3{0.0, 1.0, 0.0});
    return Scaled(c, 1.0 / Length(c));
}

// Scales the four parts to unit length, which lets callers pass any common multiple of the
// quaternion they want. The parts must not all be zero, since their length is the divisor.
Quaternion MakeQuaternion(double x, double y, double z, double w) {
    double length = std::sqrt(x * x + y * y + z * z + w * w);
    return {static_cast<float>(x / length), static_cast<float>(y / length), static_cast<float>(z / length),
            static_cast<float>(w / length)};
}

// The rotation of an orthonormal basis given as its three columns (the images of right, up and forward).
Quaternion FromBasis(const D3& right, const D3& up, const D3& forward) {
    const double r00 = right.x, r01 = up.x, r02 = forward.x;
    const double r10 = right.y, r11 = up.y, r12 = forward.y;
    const double r20 = right.z, r21 = up.z, r22 = forward.z;
    const double trace = r00 + r11 + r22;
    if (trace > 0.0) {
        double s = std::sqrt(trace + 1.0) * 2.0;
        return MakeQuaternion((r21 - r12) / s, (r02 - r20) / s, (r10 - r01) / s, s / 4.0);
    }
    if (r00 > r11 && r00 > r22) {
        double s = std::sqrt(1.0 + r00 - r11 - r22) * 2.0;
        return MakeQuaternion(s / 4.0, (r01 + r10) / s, (r02 + r20) / s, (r21 - r12) / s);
    }
    if (r11 > r22) {
        double s = std::sqrt(1.0 + r11 - r00 - r22) * 2.0;
        return MakeQuaternion((r01 + r10) / s, s / 4.0, (r12 + r21) / s, (r02 - r20) / s);
    }
    double s = std::sqrt(1.0 + r22 - r00 - r11) * 2.0;
    return MakeQuaternion((r02 + r20) / s, (r12 + r21) / s, s / 4.0, (r10 - r01) / s);
}

// Degrees wrapped into [0, 360), with no negative zero.
float WrapDegrees(double degrees) {
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped < 0.0) wrapped += 360.0;
    // Adding 0.0f turns -0 into +0. The narrowing can also round up: -1e-10 becomes just under 360
    // in double but exactly 360 in float, which the next line brings back to 0.
    float result = static_cast<float>(wrapped) + 0.0f;
    return result >= 360.0f ? 0.0f : result;
}

void WriteTuple(std::ostream& out, const char* prefix, std::initializer_list<float> values) {
    // "%.2f" in the C locale, which this program never changes: always a dot.
    char buffer[64];
    out << prefix << '(';
    bool first = true;
    for (float v : values) {
        std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(v));
        if (!first) out << ", ";
        out << buffer;
        first = false;
    }
    out << ')';
}

} // namespace

// --- Mathf -------------------------------------------------------------------------------------------------------

float Mathf::Round(float f) {
    float whole = std::trunc(f);
    if (std::fabs(f - whole) != 0.5f) return std::round(f); // not a tie (NaN and infinities pass through)
    return std::fmod(whole, 2.0f) == 0.0f ? whole : whole + (f < 0.0f ? -1.0f : 1.0f);
}

// The three ToInt functions round in float and then saturate, so huge values and infinities end at
// the int limits and NaN gives 0. RoundToInt inherits the ties-to-even rule of Round.
int Mathf::FloorToInt(float f) {
    return SaturateToInt(std::floor(f));
}
int Mathf::CeilToInt(float f) {
    return SaturateToInt(std::ceil(f));
}
int Mathf::RoundToInt(float f) {
    return SaturateToInt(Round(f));
}

// Moves `current` toward `target` like a critically damped spring. `velocity` is both input and
// output: the caller keeps it between steps and passes it back unchanged, or the motion loses its
// smoothness.
float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
    // The floor keeps omega finite when smoothTime is zero or negative.
    smoothTime = Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float originalTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    // Limiting the distance is what limits the speed. The target is then moved to match the
    // limited distance, which is why the real one was saved for the overshoot test.
    const float change = Clamp(current - target, -maxChange, maxChange);
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Never pass the target: stop on it.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        velocity = 0.0f;
    }
    return output;
}

// --- Vector3 -----------------------------------------------------------------------------------------------------

Vector3 Vector3::Slerp(const Vector3& a, const Vector3& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

// Turns the direction and blends the length separately. From (1, 0, 0) to (0, 3, 0) at t = 0.5 the
// angle is 45 degrees and the length 2, giving about (1.41, 1.41, 0). Values of t outside 0 to 1
// carry on past the ends in both angle and length.
Vector3 Vector3::SlerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    const double lengthA = a.magnitude();
    const double lengthB = b.magnitude();
    // A vector this short has no dependable direction, so the blend is a straight line instead.
    if (lengthA < 1e-5 || lengthB < 1e-5) return LerpUnclamped(a, b, t);
    const D3 from = Scaled(ToD3(a), 1.0 / lengthA);
    const D3 to = Scaled(ToD3(b), 1.0 / lengthB);
    // Rounding can push the dot product of two unit vectors slightly past 1, where acos returns
    // NaN.
    const double cosine = std::fmax(-1.0, std::fmin(1.0, DDot(from, to)));
    const double theta = std::acos(cosine);
    // The unit direction at right angles to 'from' in the plane of the turn.
    D3 side{to.x - from.x * cosine, to.y - from.y * cosine, to.z - from.z * cosine};
    const double sideLength = Length(side);
    // Parallel directions leave no side vector to scale. For equal ones the angle is zero and the
    // choice hardly matters; for opposite ones it picks the plane in which the half turn runs.
    side = sideLength > 1e-9 ? Scaled(side, 1.0 / sideLength) : AnyPerpendicular(from);
    const double angle = theta * t;
    const double length = lengthA + (lengthB - lengthA) * t;
    const double c = std::cos(angle) * length;
    const double s = std::sin(angle) * length;
    return {static_cast<float>(from.x * c + side.x * s), static_cast<float>(from.y * c + side.y * s),
            static_cast<float>(from.z * c + side.z * s)};
}

// --- Quaternion ----------------------------------------------------------------------------------------------------

Quaternion Quaternion::Euler(float x, float y, float z) {
    const double halfRad = 3.14159265358979323846 / 360.0;
    const double sx = std::sin(x * halfRad), cx = std::cos(x * halfRad);
    const double sy = std::sin(y * halfRad), cy = std::cos(y * halfRad);
    const double sz = std::sin(z * halfRad), cz = std::cos(z * halfRad);
    // qy * qx * qz, multiplied out.
    return {static_cast<float>(cy * sx * cz + sy * cx * sz), static_cast<float>(sy * cx * cz - cy * sx * sz),
            static_cast<float>(cy * cx * sz - sy * sx * cz), static_cast<float>(cy * cx * cz + sy * sx * sz)};
}

Vector3 Quaternion::eulerAngles() const {
    // Dividing by the length lets a quaternion that has drifted from unit length still give proper
    // angles; an all-zero one has no rotation and gives zero angles.
    double n = std::sqrt(static_cast<double>(Dot(*this, *this)));
    if (n == 0.0) return Vector3::zero();
    const double qx = x / n, qy = y / n, qz = z / n, qw = w / n;
    // The rotation matrix entries that the decomposition R = Ry * Rx * Rz needs.
    const double r00 = 1.0 - 2.0 * (qy * qy + qz * qz);
    const double r01 = 2.0 * (qx * qy - qw * qz);
    const double r02 = 2.0 * (qx * qz + qw * qy);
    const double r10 = 2.0 * (qx * qy + qw * qz);
    const double r11 = 1.0 - 2.0 * (qx * qx + qz * qz);
    const double r12 = 2.0 * (qy * qz - qw * qx);
    const double r22 = 1.0 - 2.0 * (qx * qx + qy * qy);
    // r12 = -sin(x); r02, r22 = sin(y) cos(x), cos(y) cos(x); r10, r11 = cos(x) sin(z), cos(x) cos(z).
    const double cosX = std::hypot(r10, r11);
    const double toDeg = 180.0 / 3.14159265358979323846;
    const double ex = std::atan2(-r12, cosX);
    double ey, ez;
    if (cosX > 1e-6) {
        ey = std::atan2(r02, r22);
        ez = std::atan2(r10, r11);
    } else {
        // Gimbal lock: only y - z (looking down) or y + z (looking up) is defined; put it all in y.
        ez = 0.0;
        // Looking straight down with y = 30 and z = 10 gives ey = 20 and ez = 0.
        ey = r12 < 0.0 ? std::atan2(r01, r00) : std::atan2(-r01, r00);
    }
    return {WrapDegrees(ex * toDeg), WrapDegrees(ey * toDeg), WrapDegrees(ez * toDeg)};
}

// The axis may have any length, since dividing the sine by it normalizes on the way. An axis of
// nearly zero length names no direction and gives the identity.
Quaternion Quaternion::AngleAxis(float angle, const Vector3& axis) {
    const D3 a = ToD3(axis);
    const double length = Length(a);
    if (length < 1e-20) return identity();
    const double half = angle * (3.14159265358979323846 / 360.0);
    const double s = std::sin(half) / length;
    return {static_cast<float>(a.x * s), static_cast<float>(a.y * s), static_cast<float>(a.z * s),
            static_cast<float>(std::cos(half))};
}

// The conjugate alone inverts only unit quaternions; dividing by the squared length makes it hold
// for others too. An all-zero quaternion has no inverse and is returned as it came.
Quaternion Quaternion::Inverse(const Quaternion& q) {
    const float sqrLength = Dot(q, q);
    if (sqrLength == 0.0f) return q;
    return {-q.x / sqrLength, -q.y / sqrLength, -q.z / sqrLength, q.w / sqrLength};
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    // The absolute value treats q and -q as one rotation, so the result never exceeds 180 degrees,
    // and the upper limit keeps acos in its domain.
    const float dot = Mathf::Min(Mathf::Abs(Dot(a, b)), 1.0f);
    // Float dot products are too coarse near 1 to tell small angles apart, so rotations less than
    // about 0.16 degrees apart count as equal. RotateTowards relies on this zero to finish on its
    // goal.
    return dot > 1.0f - 1e-6f ? 0.0f : std::acos(dot) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::Normalize(const Quaternion& q) {
    const float length = std::sqrt(Dot(q, q));
    if (length < Mathf::Epsilon) return identity();
    return {q.x / length, q.y / length, q.z / length, q.w / length};
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

// Blends the components and rescales to unit length. Flipping the sign of b when the dot product
// is negative keeps the path on the shorter way round. The turning speed is not constant over t,
// unlike that of SlerpUnclamped.
Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    const double sign = Dot(a, b) < 0.0f ? -1.0 : 1.0;
    const double u = 1.0 - t;
    const double v = t * sign;
    return MakeQuaternion(a.x * u + b.x * v, a.y * u + b.y * v, a.z * u + b.z * v, a.w * u + b.w * v);
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    double cosine = Dot(a, b);
    double sign = 1.0;
    if (cosine < 0.0) { // q and -q are the same rotation: take the shorter way
        cosine = -cosine;
        sign = -1.0;
    }
    // The weights split the arc between the two ends. For rotations 90 degrees apart theta is 45
    // degrees, and t = 0.5 makes both weights sin 22.5 / sin 45, about 0.541.
    double u, v;
    if (cosine > 0.9999) { // nearly the same: a straight blend is exact enough and avoids 0 / 0
        u = 1.0 - t;
        v = t;
    } else {
        const double theta = std::acos(std::fmin(cosine, 1.0));
        const double sine = std::sin(theta);
        u = std::sin((1.0 - t) * theta) / sine;
        v = std::sin(t * theta) / sine;
    }
    v *= sign;
    return MakeQuaternion(a.x * u + b.x * v, a.y * u + b.y * v, a.z * u + b.z * v, a.w * u + b.w * v);
}

// Turns by a share of the whole angle: 90 degrees apart with a limit of 30 gives t = 1/3. Only the
// upper end of t is limited, so a negative maxDegreesDelta turns away from `to`.
Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
    const float angle = Angle(from, to);
    // Returns `to` exactly and keeps the division below from dividing by zero.
    if (angle == 0.0f) return to;
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& upwards) {
    D3 f = ToD3(forward);
    const double forwardLength = Length(f);
    if (forwardLength < 1e-20) return identity();
    f = Scaled(f, 1.0 / forwardLength);
    D3 r = DCross(ToD3(upwards), f);
    const double rightLength = Length(r);
    // `upwards` is zero or runs along `forward`, so it cannot fix the roll; the shortest turn onto
    // `forward` is used instead.
    if (rightLength < 1e-6) return FromToRotation(Vector3::forward(), forward);
    r = Scaled(r, 1.0 / rightLength);
    // `upwards` need not be at right angles to `forward`. Up is rebuilt from the other two axes,
    // so the forward direction is kept exactly and only up gives way.
    return FromBasis(r, DCross(f, r), f);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
    D3 u = ToD3(from), v = ToD3(to);
    const double lengthU = Length(u), lengthV = Length(v);
    if (lengthU < 1e-20 || lengthV < 1e-20) return identity();
    u = Scaled(u, 1.0 / lengthU);
    v = Scaled(v, 1.0 / lengthV);
    const double cosine = DDot(u, v);
    // Here the cross product and 1 + cosine both tend to zero, leaving the general formula below
    // nothing to normalize.
    if (cosine < -1.0 + 1e-9) { // opposite: a half turn about any axis at right angles
        const D3 axis = AnyPerpendicular(u);
        return MakeQuaternion(axis.x, axis.y, axis.z, 0.0);
    }
    const D3 c = DCross(u, v);
    // For an angle of theta these parts are the wanted quaternion times 2 cos(theta / 2), a factor
    // that normalizing removes, so no trigonometry is needed. Turning (1, 0, 0) onto (0, 1, 0)
    // passes (0, 0, 1, 1) and gives about (0, 0, 0.707, 0.707).
    return MakeQuaternion(c.x, c.y, c.z, 1.0 + cosine);
}

// --- Matrix4x4 -----------------------------------------------------------------------------------------------------

Matrix4x4 Matrix4x4::Rotate(const Quaternion& q) {
    const double x = q.x, y = q.y, z = q.z, w = q.w;
    Matrix4x4 r;
    r(0, 0) = static_cast<float>(1.0 - 2.0 * (y * y + z * z));
    r(0, 1) = static_cast<float>(2.0 * (x * y - w * z));
    r(0, 2) = static_cast<float>(2.0 * (x * z + w * y));
    r(1, 0) = static_cast<float>(2.0 * (x * y + w * z));
    r(1, 1) = static_cast<float>(1.0 - 2.0 * (x * x + z * z));
    r(1, 2) = static_cast<float>(2.0 * (y * z - w * x));
    r(2, 0) = static_cast<float>(2.0 * (x * z - w * y));
    r(2, 1) = static_cast<float>(2.0 * (y * z + w * x));
    r(2, 2) = static_cast<float>(1.0 - 2.0 * (x * x + y * y));
    return r;
}

Matrix4x4 Matrix4x4::TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
    Matrix4x4 r = Rotate(rotation);
    // Scaling columns, not rows, makes the scale act before the rotation, along the object's own
    // axes. The position goes in afterwards and is neither scaled nor turned.
    for (int row = 0; row < 3; ++row) {
        r(row, 0) *= scale.x;
        r(row, 1) *= scale.y;
        r(row, 2) *= scale.z;
    }
    r(0, 3) = position.x;
    r(1, 3) = position.y;
    r(2, 3) = position.z;
    return r;
}

// Maps the box onto -1 to 1 on each axis, with z = -zNear going to -1 and z = -zFar to 1. With
// left 0 and right 800, x = 800 becomes 800 * 0.0025 - 1 = 1. The two limits of each pair must
// differ, since their difference is a divisor.
Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    Matrix4x4 r;
    r(0, 0) = 2.0f / (right - left);
    r(1, 1) = 2.0f / (top - bottom);
    r(2, 2) = -2.0f / (zFar - zNear);
    r(0, 3) = -(right + left) / (right - left);
    r(1, 3) = -(top + bottom) / (top - bottom);
    r(2, 3) = -(zFar + zNear) / (zFar - zNear);
    return r;
}

// `fov` is the full vertical angle, so 90 degrees gives a cotangent of 1. `depth` is negative when
// zFar exceeds zNear, which sends z = -zNear to -1 and z = -zFar to 1 after the divide by w.
Matrix4x4 Matrix4x4::Perspective(float fov, float aspect, float zNear, float zFar) {
    const double cotangent = 1.0 / std::tan(fov * (3.14159265358979323846 / 360.0));
    const double depth = static_cast<double>(zNear) - zFar;
    Matrix4x4 r = zero();
    r(0, 0) = static_cast<float>(cotangent / aspect);
    r(1, 1) = static_cast<float>(cotangent);
    r(2, 2) = static_cast<float>((static_cast<double>(zFar) + zNear) / depth);
    r(2, 3) = static_cast<float>(2.0 * zFar * zNear / depth);
    // Copies -z into w, so that the later divide by w shrinks distant points. The matrix starts
    // from zero() because w must take nothing from its own input.
    r(3, 2) = -1.0f;
    return r;
}

namespace {

// The 2x2 minors of the top two and bottom two rows, from which both the determinant and the inverse follow.
struct Minors {
    double a[4][4];
    double s0, s1, s2, s3, s4, s5;
    double c0, c1, c2, c3, c4, c5;
    double det;

    explicit Minors(const Matrix4x4& m) {
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 4; ++col)
                a[row][col] = m(row, col);
        // s0 to s5 take the column pairs 01, 02, 03, 12, 13 and 23 of the top rows, and c0 to c5
        // the same pairs of the bottom rows.
        s0 = a[0][0] * a[1][1] - a[1][0] * a[0][1];
        s1 = a[0][0] * a[1][2] - a[1][0] * a[0][2];
        s2 = a[0][0] * a[1][3] - a[1][0] * a[0][3];
        s3 = a[0][1] * a[1][2] - a[1][1] * a[0][2];
        s4 = a[0][1] * a[1][3] - a[1][1] * a[0][3];
        s5 = a[0][2] * a[1][3] - a[1][2] * a[0][3];
        c5 = a[2][2] * a[3][3] - a[3][2] * a[2][3];
        c4 = a[2][1] * a[3][3] - a[3][1] * a[2][3];
        c3 = a[2][1] * a[3][2] - a[3][1] * a[2][2];
        c2 = a[2][0] * a[3][3] - a[3][0] * a[2][3];
        c1 = a[2][0] * a[3][2] - a[3][0] * a[2][2];
        c0 = a[2][0] * a[3][1] - a[3][0] * a[2][1];
        // Each s is paired with the c of the two columns it leaves out, so the indices add up to
        // 5. For a diagonal of 2, 3, 4, 1 only s0 = 6 and c5 = 4 remain, giving 24.
        det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    }
};

} // namespace

float Matrix4x4::determinant() const {
    return static_cast<float>(Minors(*this).det);
}

Matrix4x4 Matrix4x4::inverse() const {
    const Minors n(*this);
    // A matrix without a usable inverse gives the zero matrix rather than an exception. The test
    // is for exactly zero, so a nearly singular matrix is still inverted, with large entries.
    if (n.det == 0.0 || !std::isfinite(n.det)) return zero();
    const auto& a = n.a;
    const double inv = 1.0 / n.det;
    // The adjugate, built from the stored minors; multiplying it by 1 / det gives the inverse.
    const double b[4][4] = {
        {a[1][1] * n.c5 - a[1][2] * n.c4 + a[1][3] * n.c3, -a[0][1] * n.c5 + a[0][2] * n.c4 - a[0][3] * n.c3,
         a[3][1] * n.s5 - a[3][2] * n.s4 + a[3][3] * n.s3, -a[2][1] * n.s5 + a[2][2] * n.s4 - a[2][3] * n.s3},
        {-a[1][0] * n.c5 + a[1][2] * n.c2 - a[1][3] * n.c1, a[0][0] * n.c5 - a[0][2] * n.c2 + a[0][3] * n.c1,
         -a[3][0] * n.s5 + a[3][2] * n.s2 - a[3][3] * n.s1, a[2][0] * n.s5 - a[2][2] * n.s2 + a[2][3] * n.s1},
        {a[1][0] * n.c4 - a[1][1] * n.c2 + a[1][3] * n.c0, -a[0][0] * n.c4 + a[0][1] * n.c2 - a[0][3] * n.c0,
         a[3][0] * n.s4 - a[3][1] * n.s2 + a[3][3] * n.s0, -a[2][0] * n.s4 + a[2][1] * n.s2 - a[2][3] * n.s0},
        {-a[1][0] * n.c3 + a[1][1] * n.c1 - a[1][2] * n.c0, a[0][0] * n.c3 - a[0][1] * n.c1 + a[0][2] * n.c0,
         -a[3][0] * n.s3 + a[3][1] * n.s1 - a[3][2] * n.s0, a[2][0] * n.s3 - a[2][1] * n.s1 + a[2][2] * n.s0},
    };
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            r(row, col) = static_cast<float>(b[row][col] * inv);
    return r;
}

Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            r(row, col) = (*this)(col, row);
    return r;
}

// Elements are stored column by column, so a column is four neighbours while a row steps by 4: row
// 1 is m[1], m[5], m[9], m[13].
Vector4 Matrix4x4::GetColumn(int index) const {
    if (index < 0 || index > 3) throw std::out_of_range("Invalid column index");
    return {m[index * 4], m[index * 4 + 1], m[index * 4 + 2], m[index * 4 + 3]};
}

Vector4 Matrix4x4::GetRow(int index) const {
    if (index < 0 || index > 3) throw std::out_of_range("Invalid row index");
    return {m[index], m[index + 4], m[index + 8], m[index + 12]};
}

void Matrix4x4::SetRow(int index, const Vector4& row) {
    if (index < 0 || index > 3) throw std::out_of_range("Invalid row index");
    m[index] = row.x;
    m[index + 4] = row.y;
    m[index + 8] = row.z;
    m[index + 12] = row.w;
}

namespace {

// A negative triple product means the axes have changed handedness. Flattened axes give zero and
// count as not mirrored.
bool Mirrors(const Vector3& c0, const Vector3& c1, const Vector3& c2) {
    return Vector3::Dot(c0, Vector3::Cross(c1, c2)) < 0.0f;
}

} // namespace

// Lengths carry no sign, so a mirrored matrix shows it on x whichever axis was flipped: scale (1,
// -1, 1) reads as (-1, 1, 1), and two flipped axes read as none. rotation() follows the same
// convention, so the two must change together.
Vector3 Matrix4x4::lossyScale() const {
    const Vector3 c0 = MultiplyVector(Vector3::right());
    const Vector3 c1 = MultiplyVector(Vector3::up());
    const Vector3 c2 = MultiplyVector(Vector3::forward());
    const float sx = c0.magnitude();
    return {Mirrors(c0, c1, c2) ? -sx : sx, c1.magnitude(), c2.magnitude()};
}

Quaternion Matrix4x4::rotation() const {
    Vector3 c0 = MultiplyVector(Vector3::right());
    const Vector3 c1 = MultiplyVector(Vector3::up());
    const Vector3 c2 = MultiplyVector(Vector3::forward());
    if (Mirrors(c0, c1, c2)) c0 = -c0; // the mirroring belongs to the x scale
    const float tiny = 1e-12f;
    const bool has0 = c0.sqrMagnitude() > tiny, has1 = c1.sqrMagnitude() > tiny, has2 = c2.sqrMagnitude() > tiny;
    // Forward and up fix the rotation; a flattened axis is rebuilt from the other two.
    if (has2 && has1) return Quaternion::LookRotation(c2, c1);
    if (has0 && has1) return Quaternion::LookRotation(Vector3::Cross(c0, c1), c1);
    if (has2 && has0) return Quaternion::LookRotation(c2, Vector3::Cross(c2, c0));
    // With fewer than two usable axes no orientation can be recovered.
    return Quaternion::identity();
}

// --- text ----------------------------------------------------------------------------------------------------------

std::ostream& operator<<(std::ostream& out, const Vector2& v) {
    WriteTuple(out, "", {v.x, v.y});
    return out;
}

std::ostream& operator<<(std::ostream& out, const Vector3& v) {
    WriteTuple(out, "", {v.x, v.y, v.z});
    return out;
}

std::ostream& operator<<(std::ostream& out, const Vector4& v) {
    WriteTuple(out, "", {v.x, v.y, v.z, v.w});
    return out;
}

std::ostream& operator<<(std::ostream& out, const Quaternion& q) {
    WriteTuple(out, "", {q.x, q.y, q.z, q.w});
    return out;
}

// The prefix sets a colour apart from a Vector4: opaque red prints as RGBA(1.00, 0.00, 0.00,
// 1.00).
std::ostream& operator<<(std::ostream& out, const Color& c) {
    WriteTuple(out, "RGBA", {c.r, c.g, c.b, c.a});
    return out;
}

std::ostream& operator<<(std::ostream& out, const Rect& r) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "(x:%.2f, y:%.2f, width:%.2f, height:%.2f)", static_cast<double>(r.x),
                  static_cast<double>(r.y), static_cast<double>(r.width), static_cast<double>(r.height));
    return out << buffer;
}

} // namespace platform
