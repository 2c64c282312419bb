#pragma once

// What the button screen objects add to the height of their caption's font.
inline constexpr int kButtonPadding = 14;
