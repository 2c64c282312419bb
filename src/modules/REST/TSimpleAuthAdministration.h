#pragma once

#include "Classes/Base/Ref.h"
#include "modules/REST/TSimpleAuthManager.h"

#include <QString>

#include <vector>

class ISQLConnection;

// The administration of the user store for one scope, as the user management dialogs carry it
// out: the store's users with whether they hold the scope, a user's details and password, his
// tokens of the scope. Works on a connection of its own; for one thread at a time. Errors of the
// store propagate.
class TSimpleAuthAdministration {
public:
  struct TUserInfo {
    // 0 for a user not stored yet.
    int ID = 0;
    QString Name;
    QString Description;
    bool HasScope = false;
    QString Permissions;
  };
  struct TTokenInfo {
    int ID = 0;
    // As the store keeps it: the digest (TokenDigest), never the token.
    QString Token;
    // UTC, as the store writes them ("yyyy-MM-dd hh:mm:ss"); Expires empty when not set.
    QString Created;
    QString Expires;
  };

  explicit TSimpleAuthAdministration(TSimpleAuthManager& iManager);
  ~TSimpleAuthAdministration();

  // Every user of the store, ordered by name.
  std::vector<TUserInfo> LoadUsers();
  // Raises "Invalid user" for an ID the store does not know.
  TUserInfo LoadUser(int iID);
  // Stores a new user (ID 0) or changes one, with a new password when iPassword is not empty, and
  // grants, changes or revokes the scope after HasScope; revoking deletes his tokens of the scope.
  // Raises EMessage "Login name must not be empty." and, for a new user without password,
  // "Password must not be empty.". Returns the user's ID.
  int SaveUser(const TUserInfo& iUser, const QString& iPassword);
  // Deletes the user with his sessions, tokens and scopes.
  void DeleteUser(int iID);

  // The user's tokens of the scope, oldest first.
  std::vector<TTokenInfo> LoadTokens(int iUserID);
  TIssuedToken AddToken(int iUserID);
  void DeleteToken(int iTokenID);

private:
  void Execute(const QString& iSQL, const QVariantMap& iParameters);

  TSimpleAuthManager& fManager;
  const Ref<ISQLConnection> fConnection;
};
