#pragma once

class QImage;
class QString;

// The icons built into the program. No outside icon set is shipped: each built-in icon is drawn
// by the program at the size its name carries, "trevalon__<pixels>__<glyph>" (for example
// "trevalon__16__play"); "trevalon__<pixels>__badge_<letters>_<rrggbb>" is a coloured badge with
// up to three letters. Names compare ignoring letter case. False for an unknown name.
bool DrawBuiltInIcon(const QString& iName, QImage& oImage);
