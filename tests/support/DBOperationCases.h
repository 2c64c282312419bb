#pragma once

#include "DB/TBaseDBConnection.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// The database model's operations as a table: what each asks of the serving back end and what it
// makes of the answer. The model's tests run it on the recording back end with the answers listed
// here; the local connections run it on real libraries that hold the same data.
struct TDBOperationCase {
  using TCall = std::function<QString(TBaseDBConnection&)>;
  const char* Name;
  QStringList Answers;  // the recording back end's: method, path, JSON, …
  TCall Call;
  QString Result;
  QStringList Requests;  // the recorded requests; a line ending with "*" matches every line it begins
  // For a real library: statements run before the call on top of the library the answers describe,
  // and the result where the library's answer has more to say than the recorded one or a new key
  // differs; "%new" stands for the largest key of LibraryKeyTable after the call.
  QStringList LibrarySetup = {};
  std::optional<QString> LibraryResult = {};
  QString LibraryKeyTable = {};
};

// The cases of a connection of database ID "radio" and station 1 whose storage 3 lies at
// "/srv/audio"; the slot is 2024-05-01 10:37.
std::vector<TDBOperationCase> DBOperationCases(const Ref<IInstanceData>& iInstance);
