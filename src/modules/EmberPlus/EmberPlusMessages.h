#pragma once

#include <QString>

// The messages of the Ember+ remote.
// The consumer's tree grew or was emptied; no data.
inline const QString kEmberPlusTreeChanged = QStringLiteral("EMBERPLUS_TREECHANGED");
// A parameter's value changed: its identifier path and the new value text.
inline const QString kEmberPlusParameterChanged = QStringLiteral("EMBERPLUS_PARAMETERCHANGED");
