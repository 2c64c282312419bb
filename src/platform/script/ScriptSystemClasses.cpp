/*
 * Gives scripts their string lists and streams by declaring the classes and constants and binding
 * each member to a lambda. A constructor lambda wraps a native object in a script object and puts
 * it into the call's result; the other members find that object again from Self through a checked
 * cast, so a wrong or closed object ends in an exception. The stream classes share one object type
 * built around a QIODevice, which for memory, string and newly created file streams is a QBuffer
 * over the object's own bytes. A created file reaches the disk only when the stream's resources
 * are freed. Two functions outside the anonymous namespace give other native code the list or
 * device behind a script object.
 */
#include "platform/script/ScriptGlue.h"
#include "platform/script/ScriptSystemLibrary.h"
#include "platform/script/TScriptClassInfo.h"
#include "platform/script/TScriptDeclarations.h"
#include "platform/script/TScriptObject.h"

#include "Classes/Base/TAtomicFileWriter.h"
#include "Classes/Formats/TStringsAdapter.h"

#include <QBuffer>
#include <QFile>

#include <memory>

namespace {

// A TStringList of a script: the program's string list (lines compared ignoring letter case).
class TScriptStringListObject final : public TScriptObject {
public:
  using TScriptObject::TScriptObject;
  // Made together with the script object, so ScriptStringsOf can dereference it without a null
  // check.
  Ref<TStringsAdapter> Strings = MakeRef<TStringsAdapter>();
};

// Finds the native list by the object's real type. A null pointer fails the cast just as an object
// of another class does, and both end in ScriptInterfaceNotSupported, which must not return
// because the next line dereferences the result.
TStringsAdapter& ScriptStringsOf(IInterface* iObject) {
  auto* list = dynamic_cast<TScriptStringListObject*>(iObject);
  if (!list) ScriptInterfaceNotSupported();
  return *list->Strings;
}

TStringsAdapter& ScriptStringsSelf(TScriptNativeCall& iCall) {
  return ScriptStringsOf(iCall.Self());
}

// Raised for list indexes outside the list.
void ScriptCheckListIndex(TStringsAdapter& iStrings, std::int64_t iIndex) {
  // Valid indexes run from 0 to the count minus 1, so an empty list accepts none. The test is made
  // on the 64-bit value before callers narrow it to int: 4294967296 is refused here, while a cast
  // done first would turn it into 0.
  if (iIndex < 0 || iIndex >= iStrings.GetCount())
    throw Exception(QStringLiteral("List index out of bounds (%1)").arg(iIndex));
}

// A stream of a script: memory, text or a file, as a device of its own. A file stream that creates
// its file collects the bytes in memory and replaces the file as a whole when it is freed, so a
// full disk or a script error halfway leaves the old file as it was.
class TScriptStreamObject final : public TScriptObject {
public:
  using TScriptObject::TScriptObject;
  // Destructors are noexcept by default, so an Exception that left this one would end the program.
  // After an earlier FreeResources the call below finds no file left to write.
  ~TScriptStreamObject() override {
    // A script that never frees the stream still gets its file; a failure here has no caller left
    // to tell, and the old file stays.
    try {
      FreeResources();
    } catch (const Exception&) {
    }
  }

  // Either a QBuffer over Memory or, for a file opened without fmCreate, a QFile. It stays null
  // until a constructor lambda has opened it, and ScriptStreamOf treats null like a closed stream.
  std::unique_ptr<QIODevice> Device;
  // The QBuffer in Device keeps a pointer to this very array, so contents may be replaced but the
  // array itself has to stay in place while the device is in use.
  QByteArray Memory;  // the bytes of memory and string streams, and of a file being created
  // Set only in fmCreate mode; its presence is what makes FreeResources write Memory to disk.
  std::unique_ptr<TAtomicFileWriter> CreatedFile;

  // May run twice, on an explicit free and again from the destructor. The device is closed but
  // kept, so later use of the stream fails the isOpen test in ScriptStreamOf with "Stream is
  // closed".
  void FreeResources() override {
    if (Device) Device->close();
    // Moving the writer into a local empties the member before anything is written. If Write or
    // Commit throws, the writer is dropped with the local and the destructor's second pass does
    // not try again.
    if (const std::unique_ptr<TAtomicFileWriter> file = std::move(CreatedFile)) {
      // The whole array goes out, wherever the stream's position happens to be.
      file->Write(Memory);
      file->Commit();
    }
  }
};

// The gate for members that need a usable stream: null, an object of another class, a stream
// without a device and a closed stream all get the same exception. Callers can therefore use
// Device without testing it.
TScriptStreamObject& ScriptStreamOf(IInterface* iObject) {
  auto* stream = dynamic_cast<TScriptStreamObject*>(iObject);
  if (!stream || !stream->Device || !stream->Device->isOpen())
    throw Exception(QStringLiteral("Stream is closed"));
  return *stream;
}

TScriptStreamObject& ScriptStreamSelf(TScriptNativeCall& iCall) {
  return ScriptStreamOf(iCall.Self());
}

// Serves both TMemoryStream and TStringStream, since the script class is taken from the call. The
// bytes are stored before the buffer opens, and opening neither clears them nor moves to their
// end. A stream created from 'abc' thus has size 3 and position 0, and writing 'X' to it gives
// 'Xbc'.
void ScriptOpenMemoryStream(TScriptNativeCall& iCall, QByteArray iBytes) {
  auto stream = MakeRef<TScriptStreamObject>(*iCall.Class());
  stream->Memory = std::move(iBytes);
  auto buffer = std::make_unique<QBuffer>(&stream->Memory);
  buffer->open(QIODevice::ReadWrite);
  stream->Device = std::move(buffer);
  iCall.Result().SetInterface(stream.Get());
}

// Loads the whole file at once. A file that cannot be opened throws before anything is returned,
// so a caller assigning the result keeps its old bytes.
QByteArray ScriptReadFile(const QString& iFileName) {
  QFile file(iFileName);
  if (!file.open(QIODevice::ReadOnly))
    throw Exception(QStringLiteral("Cannot open file \"%1\": %2").arg(iFileName, file.errorString()));
  return file.readAll();
}


}  // namespace

// Gives native code the script's own list, not a copy, so changes made through it show up in the
// script. Objects that are not string lists raise as in ScriptStringsOf.
Ref<IStrings> ScriptStringListOf(IInterface* iObject) {
  return Ref<IStrings>(&ScriptStringsOf(iObject));
}

// The device still belongs to the script object, which must outlive the returned reference.
// Reading or writing through it moves the same position that the script sees.
QIODevice& ScriptStreamDeviceOf(IInterface* iObject) {
  return *ScriptStreamOf(iObject).Device;
}

// The constructor is put on TStringList and the other members on TStrings. Their code still needs
// a TScriptStringListObject behind Self, whichever of the two classes the script names.
void ScriptDeclareStringListClass(TScriptDeclarations& iDeclarations) {
  TScriptDeclarations& d = iDeclarations;
  TScriptClassInfo* strings = d.AddClass(QStringLiteral("TStrings"), QStringLiteral("TObject"));
  TScriptClassInfo* list = d.AddClass(QStringLiteral("TStringList"), QStringLiteral("TStrings"));
  d.AddClassMember(list, QStringLiteral("constructor Create;"), [](TScriptNativeCall& iCall) {
    // The temporary reference lives until the end of this statement, so the raw pointer is still
    // valid while SetInterface runs.
    iCall.Result().SetInterface(MakeRef<TScriptStringListObject>(*iCall.Class()).Get());
  });
  d.AddClassMember(
      strings, QStringLiteral("function Add(const S: string): Integer;"), [](TScriptNativeCall& iCall) {
        TStringsAdapter& self = ScriptStringsSelf(iCall);
        self.Add(iCall.Arg(0).AsString());
        // A sorted list puts the line where the order wants it, so its index has to be looked up:
        // adding 'b' to 'a', 'c' gives 1. An unsorted list appends, and the last index is right
        // even with duplicates: adding 'a' to 'a', 'b' gives 2, where a search could stop at the
        // earlier line.
        iCall.Result().SetInt(self.GetSorted() ? self.IndexOf(iCall.Arg(0).AsString()) : self.GetCount() - 1);
      });
  d.AddClassMember(strings, QStringLiteral("procedure Append(const S: string);"),
                   [](TScriptNativeCall& iCall) { ScriptStringsSelf(iCall).Add(iCall.Arg(0).AsString()); });
  d.AddClassMember(strings, QStringLiteral("procedure Insert(Index: Integer; const S: string);"),
                   [](TScriptNativeCall& iCall) {
                     TStringsAdapter& self = ScriptStringsSelf(iCall);
                     // An index equal to the count is allowed here and means the end. With three
                     // lines, 0 to 3 are accepted while -1 and 4 raise.
                     if (iCall.Arg(0).AsInt() != self.GetCount())
                       ScriptCheckListIndex(self, iCall.Arg(0).AsInt());
                     self.Insert(static_cast<int>(iCall.Arg(0).AsInt()), iCall.Arg(1).AsString());
                   });
  d.AddClassMember(strings, QStringLiteral("procedure Delete(Index: Integer);"),
                   [](TScriptNativeCall& iCall) {
                     TStringsAdapter& self = ScriptStringsSelf(iCall);
                     ScriptCheckListIndex(self, iCall.Arg(0).AsInt());
                     self.Delete(static_cast<int>(iCall.Arg(0).AsInt()));
                   });
  d.AddClassMember(strings, QStringLiteral("procedure Clear;"),
                   [](TScriptNativeCall& iCall) { ScriptStringsSelf(iCall).Clear(); });
  d.AddClassMember(strings, QStringLiteral("function IndexOf(const S: string): Integer;"),
                   [](TScriptNativeCall& iCall) {
                     iCall.Result().SetInt(ScriptStringsSelf(iCall).IndexOf(iCall.Arg(0).AsString()));
                   });
  d.AddClassMember(strings, QStringLiteral("function IndexOfName(const Name: string): Integer;"),
                   [](TScriptNativeCall& iCall) {
                     iCall.Result().SetInt(ScriptStringsSelf(iCall).IndexOfName(iCall.Arg(0).AsString()));
                   });
  d.AddClassMember(strings, QStringLiteral("procedure Sort;"), [](TScriptNativeCall& iCall) {
    TStringsAdapter& self = ScriptStringsSelf(iCall);
    // A sorted list is already in order, and going on would switch its Sorted property off at the
    // last step.
    if (self.GetSorted()) return;
    // Borrows the ordering that comes with Sorted. Switching it off again lets later Add calls
    // append at the end.
    self.SetSorted(true);
    self.SetSorted(false);
  });
  d.AddClassMember(strings, QStringLiteral("procedure AddStrings(Strings: TStrings);"),
                   [](TScriptNativeCall& iCall) {
                     // The argument passes the same check as Self, so nil or an object of another
                     // class raises before the target list is touched.
                     TStringsAdapter& source = ScriptStringsOf(iCall.Arg(0).AsInterface());
                     ScriptStringsSelf(iCall).AddStrings(Ref<IStrings>(&source));
                   });
  d.AddClassMember(strings, QStringLiteral("procedure Assign(Source: TStrings);"),
                   [](TScriptNativeCall& iCall) {
                     TStringsAdapter& source = ScriptStringsOf(iCall.Arg(0).AsInterface());
                     ScriptStringsSelf(iCall).Assign(Ref<IStrings>(&source));
                   });
  d.AddClassMember(
      strings, QStringLiteral("procedure LoadFromFile(const FileName: string);"),
      [](TScriptNativeCall& iCall) { ScriptStringsSelf(iCall).LoadFromFile(iCall.Arg(0).AsString()); });
  d.AddClassMember(
      strings, QStringLiteral("procedure SaveToFile(const FileName: string);"),
      [](TScriptNativeCall& iCall) { ScriptStringsSelf(iCall).SaveToFile(iCall.Arg(0).AsString()); });
  d.AddClassMember(strings, QStringLiteral("property Count: Integer"), [](TScriptNativeCall& iCall) {
    iCall.Result().SetInt(ScriptStringsSelf(iCall).GetCount());
  });
  d.AddClassMember(
      strings, QStringLiteral("property Strings[Index: Integer]: string"),
      [](TScriptNativeCall& iCall) {
        TStringsAdapter& self = ScriptStringsSelf(iCall);
        ScriptCheckListIndex(self, iCall.Arg(0).AsInt());
        iCall.Result().SetString(self.GetItem(static_cast<int>(iCall.Arg(0).AsInt())));
      },
      [](TScriptNativeCall& iCall) {
        // An indexed property receives the index first and the new value second; a plain one such
        // as Text gets the new value as Arg(0).
        TStringsAdapter& self = ScriptStringsSelf(iCall);
        ScriptCheckListIndex(self, iCall.Arg(0).AsInt());
        self.SetItem(static_cast<int>(iCall.Arg(0).AsInt()), iCall.Arg(1).AsString());
      },
      true);
  d.AddClassMember(
      strings, QStringLiteral("property Text: string"),
      [](TScriptNativeCall& iCall) { iCall.Result().SetString(ScriptStringsSelf(iCall).GetText()); },
      [](TScriptNativeCall& iCall) { ScriptStringsSelf(iCall).SetText(iCall.Arg(0).AsString()); });
  d.AddClassMember(
      strings, QStringLiteral("property CommaText: string"),
      [](TScriptNativeCall& iCall) { iCall.Result().SetString(ScriptStringsSelf(iCall).GetCommaText()); },
      [](TScriptNativeCall& iCall) { ScriptStringsSelf(iCall).SetCommaText(iCall.Arg(0).AsString()); });
  d.AddClassMember(strings, QStringLiteral("property Names[Index: Integer]: string"),
                   [](TScriptNativeCall& iCall) {
                     TStringsAdapter& self = ScriptStringsSelf(iCall);
                     ScriptCheckListIndex(self, iCall.Arg(0).AsInt());
                     iCall.Result().SetString(self.GetName(static_cast<int>(iCall.Arg(0).AsInt())));
                   });
  d.AddClassMember(strings, QStringLiteral("property ValueFromIndex[Index: Integer]: string"),
                   [](TScriptNativeCall& iCall) {
                     TStringsAdapter& self = ScriptStringsSelf(iCall);
                     ScriptCheckListIndex(self, iCall.Arg(0).AsInt());
                     iCall.Result().SetString(self.GetValueFromIndex(static_cast<int>(iCall.Arg(0).AsInt())));
                   });
  d.AddClassMember(
      strings, QStringLiteral("property Values[const Name: string]: string"),
      [](TScriptNativeCall& iCall) {
        // The key is a name, not a position, so there is no index check; a name that is not in the
        // list is left to the adapter.
        iCall.Result().SetString(ScriptStringsSelf(iCall).GetValue(iCall.Arg(0).AsString()));
      },
      [](TScriptNativeCall& iCall) {
        ScriptStringsSelf(iCall).SetValue(iCall.Arg(0).AsString(), iCall.Arg(1).AsString());
      });
  d.AddClassMember(
      strings, QStringLiteral("property Sorted: Boolean"),
      [](TScriptNativeCall& iCall) { iCall.Result().SetBool(ScriptStringsSelf(iCall).GetSorted()); },
      [](TScriptNativeCall& iCall) { ScriptStringsSelf(iCall).SetSorted(iCall.Arg(0).AsBool()); });
}

// Members on TStream work through Device and so serve every kind of stream. Most members added to
// TMemoryStream and TStringStream also reach into Memory, which holds no content for a stream
// backed by a QFile.
void ScriptDeclareStreamClasses(TScriptDeclarations& iDeclarations) {
  TScriptDeclarations& d = iDeclarations;
  // The fm values are meant to be combined. The TFileStream constructor looks at the 0xFF00 bits
  // and the low two bits, so fmOpenRead with fmShareDenyWrite is 0x20, whose low bits are 0, and
  // opens for reading. The so values are the origins that Seek compares with.
  static const std::pair<const char*, int> kModes[] = {
      {"fmCreate", 0xFF00},       {"fmOpenRead", 0},         {"fmOpenWrite", 1},
      {"fmOpenReadWrite", 2},     {"fmShareCompat", 0},      {"fmShareExclusive", 0x10},
      {"fmShareDenyWrite", 0x20}, {"fmShareDenyNone", 0x40}, {"soFromBeginning", 0},
      {"soFromCurrent", 1},       {"soFromEnd", 2},
  };
  for (const auto& [name, value] : kModes)
    d.AddConstant(QString::fromLatin1(name), QStringLiteral("Word"), TScriptValue::Int(value));
  TScriptClassInfo* stream = d.AddClass(QStringLiteral("TStream"), QStringLiteral("TObject"));
  TScriptClassInfo* memory = d.AddClass(QStringLiteral("TMemoryStream"), QStringLiteral("TStream"));
  TScriptClassInfo* text = d.AddClass(QStringLiteral("TStringStream"), QStringLiteral("TStream"));
  TScriptClassInfo* file = d.AddClass(QStringLiteral("TFileStream"), QStringLiteral("TStream"));
  d.AddClassMember(
      stream, QStringLiteral("property Position: Int64"),
      [](TScriptNativeCall& iCall) { iCall.Result().SetInt(ScriptStreamSelf(iCall).Device->pos()); },
      [](TScriptNativeCall& iCall) {
        // Negative positions become 0. The explicit qint64 matters on platforms where std::int64_t
        // is a different type of the same size, because std::max could not deduce one common type
        // there.
        ScriptStreamSelf(iCall).Device->seek(std::max<qint64>(0, iCall.Arg(0).AsInt()));
      });
  d.AddClassMember(stream, QStringLiteral("property Size: Int64"), [](TScriptNativeCall& iCall) {
    iCall.Result().SetInt(ScriptStreamSelf(iCall).Device->size());
  });
  d.AddClassMember(stream, QStringLiteral("function Seek(Offset: Int64; Origin: Word): Int64;"),
                   [](TScriptNativeCall& iCall) {
                     QIODevice& device = *ScriptStreamSelf(iCall).Device;
                     const qint64 offset = iCall.Arg(0).AsInt();
                     // Any origin other than 1 or 2 counts from the start. In a stream of 10 bytes
                     // at position 4, Seek(-3, soFromEnd) goes to 7, and Seek(-9, soFromCurrent)
                     // comes to -5, which is raised to 0.
                     const qint64 base = iCall.Arg(1).AsInt() == 1   ? device.pos()
                                         : iCall.Arg(1).AsInt() == 2 ? device.size()
                                                                     : 0;
                     device.seek(std::max<qint64>(0, base + offset));
                     // Read back from the device rather than taken from the sum, so a seek that
                     // was refused reports where the stream really stands.
                     iCall.Result().SetInt(device.pos());
                   });
  d.AddClassMember(stream, QStringLiteral("function ReadString(Count: Integer): AnsiString;"),
                   [](TScriptNativeCall& iCall) {
                     // Near the end the result is shorter than Count, and a negative Count reads
                     // nothing. The bytes are passed on undecoded.
                     iCall.Result().SetBytes(
                         ScriptStreamSelf(iCall).Device->read(std::max<qint64>(0, iCall.Arg(0).AsInt())));
                   });
  d.AddClassMember(stream, QStringLiteral("procedure WriteString(const S: AnsiString);"),
                   [](TScriptNativeCall& iCall) {
                     const QByteArray& bytes = iCall.Arg(0).AsBytes();
                     // A device that is not open for writing returns -1 and a partial write a
                     // smaller number; both differ from the size and raise.
                     if (ScriptStreamSelf(iCall).Device->write(bytes) != bytes.size())
                       throw Exception(QStringLiteral("Stream write error"));
                   });
  d.AddClassMember(stream, QStringLiteral("function CopyFrom(Source: TStream; Count: Int64): Int64;"),
                   [](TScriptNativeCall& iCall) {
                     auto* source = dynamic_cast<TScriptStreamObject*>(iCall.Arg(0).AsInterface());
                     if (!source || !source->Device) throw Exception(QStringLiteral("Stream is closed"));
                     QIODevice& target = *ScriptStreamSelf(iCall).Device;
                     std::int64_t count = iCall.Arg(1).AsInt();
                     // A count of 0 or less means the whole source from its start, while a
                     // positive one copies from the source's current position. With a source of 10
                     // bytes at position 6, a count of 0 copies 10 bytes, and a count of 20 copies
                     // the remaining 4 and returns 4.
                     if (count <= 0) {
                       source->Device->seek(0);
                       count = source->Device->size();
                     }
                     const QByteArray bytes = source->Device->read(count);
                     if (target.write(bytes) != bytes.size())
                       throw Exception(QStringLiteral("Stream write error"));
                     iCall.Result().SetInt(bytes.size());
                   });
  d.AddClassMember(memory, QStringLiteral("constructor Create;"),
                   [](TScriptNativeCall& iCall) { ScriptOpenMemoryStream(iCall, {}); });
  d.AddClassMember(memory, QStringLiteral("procedure Clear;"), [](TScriptNativeCall& iCall) {
    TScriptStreamObject& self = ScriptStreamSelf(iCall);
    // Rewinds first so that the device does not stand beyond the end of the emptied array. The
    // buffer looks at Memory itself, so Size becomes 0 without reopening it.
    self.Device->seek(0);
    self.Memory.clear();
  });
  d.AddClassMember(memory, QStringLiteral("procedure LoadFromFile(const FileName: string);"),
                   [](TScriptNativeCall& iCall) {
                     TScriptStreamObject& self = ScriptStreamSelf(iCall);
                     // Assigning replaces the contents of the same array object, so the buffer's
                     // pointer to it stays valid. If reading throws, the assignment does not
                     // happen and the stream keeps its bytes.
                     self.Memory = ScriptReadFile(iCall.Arg(0).AsString());
                     // The old position may lie past the end of the new bytes, and a script
                     // expects to read a loaded file from its start.
                     self.Device->seek(0);
                   });
  d.AddClassMember(memory, QStringLiteral("procedure SaveToFile(const FileName: string);"),
                   [](TScriptNativeCall& iCall) {
                     // Saves from the first byte whatever the position is, and does not move it.
                     SaveFileAtomically(iCall.Arg(0).AsString(), ScriptStreamSelf(iCall).Memory);
                   });
  // The text is held as UTF-8, so Size, Position and ReadString count bytes, not characters: a
  // stream created from 'é' has size 2.
  d.AddClassMember(
      text, QStringLiteral("constructor Create(const S: string);"),
      [](TScriptNativeCall& iCall) { ScriptOpenMemoryStream(iCall, iCall.Arg(0).AsString().toUtf8()); });
  d.AddClassMember(text, QStringLiteral("property DataString: string"), [](TScriptNativeCall& iCall) {
    // Decodes the whole array regardless of the position, including what WriteString has changed
    // since the stream was created.
    iCall.Result().SetString(QString::fromUtf8(ScriptStreamSelf(iCall).Memory));
  });
  d.AddClassMember(
      file, QStringLiteral("constructor Create(const FileName: string; Mode: Word);"),
      [](TScriptNativeCall& iCall) {
        const QString name = iCall.Arg(0).AsString();
        const std::int64_t mode = iCall.Arg(1).AsInt();
        auto stream = MakeRef<TScriptStreamObject>(*iCall.Class());
        // Tested first because the low bits of fmCreate are 0 and would otherwise read as
        // fmOpenRead. Share flags do not disturb it: 0xFF10 masked with 0xFF00 is still 0xFF00.
        if ((mode & 0xFF00) == 0xFF00) {
          // fmCreate: the temporary file beside the target is made now, so a folder that cannot
          // take the file fails here, as creating it would.
          stream->CreatedFile = std::make_unique<TAtomicFileWriter>(name);
          // The stream starts empty even if the target file has content, and what was written can
          // be read back before the file exists under its name.
          auto buffer = std::make_unique<QBuffer>(&stream->Memory);
          buffer->open(QIODevice::ReadWrite);
          stream->Device = std::move(buffer);
        } else {
          auto device = std::make_unique<QFile>(name);
          // Only the low two bits choose the access: 0 reads, 1 writes, and 2 or 3 do both.
          QIODevice::OpenMode openMode = (mode & 3) == 0   ? QIODevice::ReadOnly
                                         : (mode & 3) == 1 ? QIODevice::WriteOnly
                                                           : QIODevice::ReadWrite;
          // QFile creates a missing file when it opens one for writing; with this flag the open
          // fails instead, which leaves creating to fmCreate. Opening for reading already fails on
          // a missing file.
          if ((mode & 3) != 0) openMode |= QIODevice::ExistingOnly;
          if (!device->open(openMode))
            throw Exception(QStringLiteral("Cannot open file \"%1\": %2").arg(name, device->errorString()));
          // Stored only once it is open, so a failed open leaves no half-made stream behind: the
          // exception releases the object with a null Device.
          stream->Device = std::move(device);
        }
        iCall.Result().SetInterface(stream.Get());
      });

  // Registered by name and parent only; no members are added to it here.
  d.AddClass(QStringLiteral("TFont"), QStringLiteral("TObject"));
}
