#pragma once

#include <QStringView>

// Order of texts by their Unicode code points: -1, 0 or 1, a prefix first. It is the order of
// their UTF-8 bytes, which is how SQLite sorts text without a collation of its own; a plain
// comparison of UTF-16 units puts characters beyond U+FFFF (surrogate pairs) before U+E000 to
// U+FFFF instead.
int CompareCodePoints(QStringView iLeft, QStringView iRight);
