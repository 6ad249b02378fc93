#pragma once
// The bitmap-font text types: font libraries and the font manager, labels, the font modifier base and the
// localisation the labels look their texts up in.

#include "platform/reflection.h"

void RegisterTextTypes(platform::TypeRegistry& registry);
