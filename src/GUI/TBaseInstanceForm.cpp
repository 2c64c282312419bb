#include "GUI/TBaseInstanceForm.h"

#include "GUI/FormAttributes.h"
#include "GUI/FormPosition.h"
#include "GUI/TPngImageList.h"

#include "Classes/Base/Translate.h"
#include "Classes/Base/Exception.h"
#include "Classes/Base/IInstanceData.h"
#include "Classes/Objects/TMainThreadMessageQueue.h"

#include <QFont>
#include <QKeyEvent>
#include <QHash>
#include <QList>
#include <QStringList>

#include <map>
#include <vector>

// The image lists of one size of a form class: enabled, and greyed and blended when the class asks.
struct TImageListPair {
  std::unique_ptr<TPngImageList> EnabledImages;
  std::unique_ptr<TPngImageList> DisabledImages;
};

// The image lists of one form class, shared by its open forms.
struct TPNGCacheData {
  int UseCount = 0;
  // Sizes in the order they were built; the first is the default.
  std::vector<std::pair<int, TImageListPair>> Images;
  int DefaultSize = -1;

  const TImageListPair& Pair(int iSize) const {
    const int size = iSize == -1 ? DefaultSize : iSize;
    for (const auto& [listSize, pair] : Images)
      if (listSize == size) return pair;
    throw Exception(Translate("Item not found"));
  }
};

namespace {

// Form class to its image lists, while forms of the class exist.
QHash<const TFormClass*, TPNGCacheData*>& PNGClassCache() {
  static QHash<const TFormClass*, TPNGCacheData*> cache;
  return cache;
}

struct TSizeNames {
  int Size;
  QStringList Names;
};

QStringList* NamesOfSize(std::vector<TSizeNames>& ioLists, int iSize) {
  for (TSizeNames& entry : ioLists)
    if (entry.Size == iSize) return &entry.Names;
  ioLists.push_back({iSize, {}});
  return &ioLists.back().Names;
}

}  // namespace

const TFormClass& TBaseInstanceForm::FormClassInfo() {
  static const auto info =
      TFormClass::Declare<TBaseInstanceForm, void>(QStringLiteral("TBaseInstanceForm"), {});
  return info;
}

TBaseInstanceForm::TBaseInstanceForm(QWidget* iOwner, const Ref<IInstanceData>& iInstance)
    : TBaseInstanceForm(FormClassInfo(), iOwner, iInstance) {}

TBaseInstanceForm::TBaseInstanceForm(const TFormClass& iClass, QWidget* iOwner,
                                     const Ref<IInstanceData>& iInstance)
    : QDialog(iOwner), fClass(iClass), fInstance(iInstance) {
  resize(554, 290);
  InitPNGCache();
  fMessageQueue = std::make_unique<TMainThreadMessageQueue>(fInstance, false, fClass.Name());
  fMessageQueue->SetHandlers([this](const Ref<IBaseMessage>& iMessage) { DoProcessMessage(iMessage); });
}

TBaseInstanceForm::~TBaseInstanceForm() {
  // Messages still queued go with the queue.
  fMessageQueue.reset();
  ReleasePNGCache();
  if (const QString section = fClass.GetPreferencesSection(); !section.isEmpty() && fInstance)
    SaveFormPosition(fInstance, section, *this);
}

void TBaseInstanceForm::DoProcessMessage(const Ref<IBaseMessage>&) {}

void TBaseInstanceForm::RestorePosition() {
  if (const QString section = fClass.GetPreferencesSection(); !section.isEmpty() && fInstance)
    RestoreFormPosition(fInstance, section, *this, false);
}

void TBaseInstanceForm::showEvent(QShowEvent* iEvent) {
  if (fFirstFormShow) {
    fFirstFormShow = false;
    RestorePosition();
  }
  QDialog::showEvent(iEvent);
}

void TBaseInstanceForm::keyPressEvent(QKeyEvent* iEvent) {
  // Embedded in another window (a tab of a dialog, a page of a control panel), the form is no
  // dialog of its own: Return, Enter and Escape go on to the window around it, whose OK and Cancel
  // the user means, instead of hiding the form as a dialog's Escape would.
  if (!isWindow()) {
    QWidget::keyPressEvent(iEvent);
    return;
  }
  QDialog::keyPressEvent(iEvent);
}

void TBaseInstanceForm::InitPNGCache() {
  auto& cache = PNGClassCache();
  if (TPNGCacheData* shared = cache.value(&fClass)) {
    ++shared->UseCount;
    fPNGCacheData = shared;
    return;
  }
  // Names per size; each class's own names go in front of those of the classes below it, so the
  // root-most declaring class comes first.
  std::vector<TSizeNames> accumulated;
  bool useDisabledImages = false;
  for (const TFormClass* current = &fClass; current; current = current->Parent()) {
    std::vector<TSizeNames> own;
    int size = 16;
    for (const TAttribute& attribute : current->Attributes()) {
      if (attribute.Kind == kPNGImageSizeAttribute)
        size = attribute.Value1.toInt();
      else if (attribute.Kind == kPNGImageAttribute)
        NamesOfSize(own, size)->append(attribute.Value1.toString());
      else if (attribute.Kind == kPNGUseDisabledImagesAttribute)
        useDisabledImages = true;
    }
    for (const TSizeNames& entry : own) {
      QStringList* names = NamesOfSize(accumulated, entry.Size);
      *names = entry.Names + *names;
    }
  }
  auto data = std::make_unique<TPNGCacheData>();
  data->UseCount = 1;
  for (const TSizeNames& entry : accumulated) {
    if (data->DefaultSize == -1) data->DefaultSize = entry.Size;
    TImageListPair pair;
    pair.EnabledImages = CreatePngImageList(entry.Size, entry.Names, false, false);
    if (useDisabledImages) pair.DisabledImages = CreatePngImageList(entry.Size, entry.Names, true, true);
    data->Images.emplace_back(entry.Size, std::move(pair));
  }
  fPNGCacheData = data.release();
  cache.insert(&fClass, fPNGCacheData);
}

void TBaseInstanceForm::ReleasePNGCache() {
  if (!fPNGCacheData || --fPNGCacheData->UseCount > 0) return;
  PNGClassCache().remove(&fClass);
  delete fPNGCacheData;
  fPNGCacheData = nullptr;
}

const TPngImageList& TBaseInstanceForm::GetImages(int iSize) const {
  return *fPNGCacheData->Pair(iSize).EnabledImages;
}

const TPngImageList* TBaseInstanceForm::GetDisabledImages(int iSize) const {
  return fPNGCacheData->Pair(iSize).DisabledImages.get();
}

int TBaseInstanceForm::ImageListUseCount(const TFormClass& iClass) {
  const TPNGCacheData* data = PNGClassCache().value(&iClass);
  return data ? data->UseCount : 0;
}
