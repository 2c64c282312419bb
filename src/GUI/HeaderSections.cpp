/*
 * Grows header sections that are too narrow for their titles.
 */
#include "GUI/HeaderSections.h"

#include <QHeaderView>

#include <algorithm>

void FitSectionsToTitles(QHeaderView& ioHeader) {
  for (int section = 0; section < ioHeader.count(); ++section) {
    if (ioHeader.isSectionHidden(section) || ioHeader.sectionResizeMode(section) == QHeaderView::Stretch) continue;
    // A width of 80 with a hint of 95 becomes 95; with a hint of 60 it stays 80.
    ioHeader.resizeSection(section, std::max(ioHeader.sectionSize(section), ioHeader.sectionSizeHint(section)));
  }
}
