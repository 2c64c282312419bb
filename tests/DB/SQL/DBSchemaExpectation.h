#pragma once

#include "DBSchemaCatalogue.h"

#include <QString>

// The catalogue every library database of the current version shows, whichever way it got there
// (iDialect "mysql" with its index prefix lengths).
TDBSchemaCatalogue ExpectedDBSchemaCatalogue(const QString& iDialect);

// Compares table by table and index by index, so that a failure names what differs.
void ExpectDBSchemaCatalogue(const TDBSchemaCatalogue& iActual, const TDBSchemaCatalogue& iExpected);
