#pragma once

#include <QString>

class TSimpleAuthManager;

// Adds a user with a password hash of the current form to the manager's store; with iHoldsScope he
// holds the manager's scope with the permission text. Returns his ID.
int AddTestUser(TSimpleAuthManager& iManager, const QString& iName, const QString& iPassword,
                const QString& iPermissions, bool iHoldsScope = true);
// The stored salt and hash of a user.
QString StoredPasswordHash(TSimpleAuthManager& iManager, const QString& iName);
