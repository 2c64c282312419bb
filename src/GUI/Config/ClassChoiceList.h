#pragma once

#include "Classes/Base/Ref.h"
#include "Classes/Objects/IFactoryClass.h"

#include <QString>
#include <QStringList>

#include <vector>

class QComboBox;

// A drop-down list that chooses a factory class by its description.

// Fills ioList anew: the dialog's own entries iOwnEntries ("File", "(automatic)"), which choose no
// class, then one entry per class of iClasses, in that order. An iClassID that no class has (its
// module is switched off) gets the last entry "<ID> (not available)", so that the setting survives
// the dialog. Selects iClassID's entry, the first entry for an empty ID.
void FillClassChoices(QComboBox& ioList, const QStringList& iOwnEntries,
                      const std::vector<Ref<IFactoryClass>>& iClasses, const QString& iClassID);
// The class ID of the selected entry (also of a class not available); empty for the dialog's own
// entries.
QString SelectedClass(const QComboBox& iList);
