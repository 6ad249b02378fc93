#pragma once
// Logging by category: Util::Log and the on-screen log panel.

#include "platform/world.h"

#include <boost/describe/enum.hpp>

class Logging {
public:
    /// The log categories; the value name is printed as the line's tag.
    enum _LogType {
        General = 0,
        AtlasGeneration = 1,
        BitmapFont = 2,
        Sprite = 3,
        Network = 4,
        Audio = 5,
        GameServices = 6,
        Other = 7,
        Game = 8,
        App = 9,
        Error = 10,
        Warning = 11,
        Notifications = 12,
        Advertising = 13,
        Widgets = 14,
        Misc = 15,
        Localization = 16,
        Editor = 17,
    };
    BOOST_DESCRIBE_NESTED_ENUM(_LogType, General, AtlasGeneration, BitmapFont, Sprite, Network, Audio, GameServices,
                               Other, Game, App, Error, Warning, Notifications, Advertising, Widgets, Misc,
                               Localization, Editor)
};
