/*
 * Gathers enumerations in one class that serves only as their scope, along with two constant scale
 * vectors. Each enumeration is followed by a Boost.Describe line that repeats its enumerators, and
 * that list is what lookups between a value and its name work from. The two must be changed
 * together: an enumerator left out of the second list still compiles but cannot be found by name.
 * The numbers are written out, so a new enumerator need not shift the others.
 */
#pragma once
// The framework's shared enumerations. Their value names are the designers' vocabulary: scene fields and command
// texts name them (Util::CheckAndReturnEnum), so every one is described.

#include "platform/math.h"

#include <boost/describe/enum.hpp>

class enums {
public:
    /// Where something is anchored or measured from.
    enum class _ORIGIN {
        Top = 0,
        Bottom = 1,
        Left = 2,
        Right = 3,
        Center = 4,
        TopLeft = 5,
        TopRight = 6,
        BottomLeft = 7,
        BottomRight = 8,
        BottomCenter = 9,
        TopCenter = 10,
        RightCenter = 11,
        LeftCenter = 12,
        ScreenPosition = 13,
        RightToLeft = 14,
        LeftToRight = 15,
        WorldSpace = 16,
        Up = 17,
        Down = 18,
        Inherited = 19,
        Parent = 20,
        LeftScreen = 21,
        RightScreen = 22,
        TopScreen = 23,
        BottomScreen = 24,
        // The leading underscore is needed because an identifier cannot begin with a digit.
        _3DSpace = 25,
        // Not zero: a value-initialized _ORIGIN is Top, so "no origin" has to be set explicitly.
        None = 99,
    };
    BOOST_DESCRIBE_NESTED_ENUM(_ORIGIN, Top, Bottom, Left, Right, Center, TopLeft, TopRight, BottomLeft, BottomRight,
                               BottomCenter, TopCenter, RightCenter, LeftCenter, ScreenPosition, RightToLeft,
                               LeftToRight, WorldSpace, Up, Down, Inherited, Parent, LeftScreen, RightScreen, TopScreen,
                               BottomScreen, _3DSpace, None)

    enum class _DIRECTION { Horizontal = 0, Vertical = 1, X = 2, Y = 3, Z = 4, Billboard = 5 };
    BOOST_DESCRIBE_NESTED_ENUM(_DIRECTION, Horizontal, Vertical, X, Y, Z, Billboard)

    enum class _LoopType { None = 0, Loop = 1, PingPong = 2 };
    BOOST_DESCRIBE_NESTED_ENUM(_LoopType, None, Loop, PingPong)

    enum class _DeviceType {
        None = 0,
        WebPlayer = 1,
        Windows = 2,
        Android = 3,
        iOS = 4,
        WindowsPhone = 5,
        Editor = 6,
        SlideMe = 7,
        FacebookNotInstalled = 8,
        FacebookSDK = 9,
        Samsung = 10,
        Amazon = 11,
        Itch_io = 12,
        AndroidAndApple = 13,
    };
    // AndroidAndApple is a value of its own, not a combination of flags: Android | iOS would be 3
    // | 4 = 7, which is SlideMe.
    BOOST_DESCRIBE_NESTED_ENUM(_DeviceType, None, WebPlayer, Windows, Android, iOS, WindowsPhone, Editor, SlideMe,
                               FacebookNotInstalled, FacebookSDK, Samsung, Amazon, Itch_io, AndroidAndApple)

    /// Bit flags; X is 8, not 1.
    enum class _LockAxis { X = 8, Y = 16, Z = 32 };
    // X and Z together are 8 | 32 = 40, which has no enumerator and so no described name. A scoped
    // enum has no built-in | operator, so combining values takes casts to int.
    BOOST_DESCRIBE_NESTED_ENUM(_LockAxis, X, Y, Z)

    enum class _ALIGNMENT { None = 0, StretchAll = 1, StretchHorizontal = 2, StretchVertical = 3, PositionOffset = 4 };
    BOOST_DESCRIBE_NESTED_ENUM(_ALIGNMENT, None, StretchAll, StretchHorizontal, StretchVertical, PositionOffset)

    enum class _Alignment { LEFT = 0, CENTER = 1, RIGHT = 2 };
    // A separate type from _ALIGNMENT; the two names differ only in case.
    BOOST_DESCRIBE_NESTED_ENUM(_Alignment, LEFT, CENTER, RIGHT)

    enum class _DrawType { Quads = 0, Tris = 1 };
    BOOST_DESCRIBE_NESTED_ENUM(_DrawType, Quads, Tris)

    enum class _Flip { None = 0, X = 1, Y = 2, XY = 3 };
    // XY equals X | Y, 1 | 2 = 3, so the values can also be tested bit by bit.
    BOOST_DESCRIBE_NESTED_ENUM(_Flip, None, X, Y, XY)

    enum class _MessageCallType { OnEnable = 0, OnDisable = 1, OnStart = 2, None = 99 };
    // Here too None is 99, and a value-initialized _MessageCallType is OnEnable.
    BOOST_DESCRIBE_NESTED_ENUM(_MessageCallType, OnEnable, OnDisable, OnStart, None)

    enum class _ModifierType { PreProcess = 0, Runtime = 1, ViaComponent = 2, AlwaysUpdate = 3 };
    BOOST_DESCRIBE_NESTED_ENUM(_ModifierType, PreProcess, Runtime, ViaComponent, AlwaysUpdate)

    enum class _Shape { Rect = 0, Circle = 1, Polygon = 2, Graphic = 3 };
    BOOST_DESCRIBE_NESTED_ENUM(_Shape, Rect, Circle, Polygon, Graphic)

    /// Facing scales: right (1, 1, 1) and left (-1, 1, 1). Nothing writes them, so they are constants.
    static constexpr platform::Vector3 DIRECTION_RIGHT{1, 1, 1};
    // Used as a scale, it mirrors x only: (2, 1, 0) becomes (-2, 1, 0).
    static constexpr platform::Vector3 DIRECTION_LEFT{-1, 1, 1};
};
