#pragma once

class QHeaderView;

// Widens every shown section that does not stretch to at least what its title needs (the header's
// size hint for it in its font), so that no title is cut at a larger font or in a longer
// translation. Wider sections stay as they are.
void FitSectionsToTitles(QHeaderView& ioHeader);
