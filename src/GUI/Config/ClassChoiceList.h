#pragma once

#include "Classes/Base/Ref.h"
#include "Classes/Objects/IFactoryClass.h"

#include <QString>

#include <vector>

class QComboBox;

// A drop-down list that chooses a factory class by its description: iFixedEntries entries of the
// dialog's own ("File", "(automatic)") and then one entry per class of iClasses, in that order.

// Selects the class whose ID is iClassID, or the first entry for an empty ID. An ID that no class
// has (its module is switched off) is added as the last entry "<ID> (not available)" and selected,
// so that the setting survives the dialog: the ID is returned then, else an empty text.
QString SelectClassChoice(QComboBox& ioList, int iFixedEntries, const std::vector<Ref<IFactoryClass>>& iClasses,
                          const QString& iClassID);
// The class ID of the selected entry: empty for the dialog's own entries, iUnavailableID for the
// entry SelectClassChoice added.
QString SelectedClassChoice(const QComboBox& iList, int iFixedEntries,
                            const std::vector<Ref<IFactoryClass>>& iClasses, const QString& iUnavailableID);
