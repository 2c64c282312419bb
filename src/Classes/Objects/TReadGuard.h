/*
 * Holds an object's read lock for a scope, so that every way out, an exception included, releases
 * it.
 */
#pragma once

#include "Classes/Objects/IUpdateObject.h"

// BeginRead ... EndRead for a scope.
class TReadGuard {
public:
  explicit TReadGuard(IUpdateObject& iObject) : fObject(iObject) { fObject.BeginRead(); }
  ~TReadGuard() { fObject.EndRead(); }
  TReadGuard(const TReadGuard&) = delete;
  TReadGuard& operator=(const TReadGuard&) = delete;

private:
  IUpdateObject& fObject;
};
