#pragma once

#include <QStringList>

// The languages (lower case, sorted) for which a message catalogue of the program's text domain is
// installed.
QStringList CatalogueLanguages();
