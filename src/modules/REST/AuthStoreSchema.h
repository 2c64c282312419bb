#pragma once

#include "Classes/Base/Ref.h"

class ISQLConnection;

// Creates the tables and indices of the user and token store ("auth.db") in one transaction when
// the database has none of them yet (a new or empty file); a store that has them is used as it is.
void EnsureAuthStoreSchema(const Ref<ISQLConnection>& iConnection);
