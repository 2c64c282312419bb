#pragma once

#include <QString>

// Stored forms compared by meaning: XML with the attributes of each element in any order, JSON
// with the members of each object in any order. Both give a text that names what differs.
QString CanonicalXML(const QString& iXML);
QString CanonicalJSON(const QString& iJSON);
