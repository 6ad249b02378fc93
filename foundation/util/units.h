#pragma once
// The scale between world units and design pixels, the one number behind every conversion between the two.

/// Design pixels per world unit. Lengths in world units (a transform's position, the screen's size in world units, a
/// designer radius, the board's layout) times this give the same lengths in design pixels (a rendered size, a touch
/// point converted by the UI camera, whose world units are design pixels).
inline constexpr float kDesignPixelsPerWorldUnit = 100.0f;

/// World units per design pixel: the inverse of kDesignPixelsPerWorldUnit (a design-pixel length times this is in
/// world units).
inline constexpr float kWorldUnitsPerDesignPixel = 1.0f / kDesignPixelsPerWorldUnit;
static_assert(kWorldUnitsPerDesignPixel == 0.01f);
