#pragma once

#include "Classes/EmberPlus/GlowTypes.h"

#include <QString>

class TGlowTree;
class TGlowTreeNode;

// An element of a provider's tree as the consumer keeps it. Not thread-safe: the owner of the
// tree serialises every call.
class TBaseGlowTreeElement {
public:
  TBaseGlowTreeElement(TGlowTree* iTree, TGlowTreeNode* iParent, std::int32_t iNumber, const QString& iID);
  virtual ~TBaseGlowTreeElement() = default;
  TBaseGlowTreeElement(const TBaseGlowTreeElement&) = delete;
  TBaseGlowTreeElement& operator=(const TBaseGlowTreeElement&) = delete;

  TGlowTree* Tree() const { return fTree; }
  TGlowTreeNode* Parent() const { return fParent; }
  std::int32_t Number() const { return fNumber; }
  const QString& ID() const { return fID; }
  // The numbers from the root down to this element (empty for the root).
  const GlowPath& Path() const { return fPath; }
  // "/" and the identifiers from the root down, joined with "/" (empty for the root).
  const QString& IDPath() const { return fIDPath; }

private:
  TGlowTree* fTree;
  TGlowTreeNode* fParent;
  std::int32_t fNumber;
  QString fID;
  GlowPath fPath;
  QString fIDPath;
};
