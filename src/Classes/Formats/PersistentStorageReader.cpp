#include "Classes/Base/Translate.h"
#include "Classes/Formats/EFormatError.h"
#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/TextEncoding.h"

#include <QFile>
#include <QIODevice>

#include <nlohmann/json.hpp>

#include <limits>
#include <string>
#include <vector>

namespace {

// Builds the value tree straight from the parser's events, so large documents are not held twice.
class TPersistentStorageSax {
public:
  using json = nlohmann::json;

  bool null() { return Put(CreatePersistentNull()); }
  bool boolean(bool iValue) { return Put(CreatePersistentBoolean(iValue)); }
  bool number_integer(json::number_integer_t iValue) {
    return Put(CreatePersistentInteger(iValue));
  }
  bool number_unsigned(json::number_unsigned_t iValue) {
    if (iValue <= static_cast<json::number_unsigned_t>(std::numeric_limits<std::int64_t>::max()))
      return Put(CreatePersistentInteger(static_cast<std::int64_t>(iValue)));
    return Put(CreatePersistentNumber(static_cast<double>(iValue)));
  }
  bool number_float(json::number_float_t iValue, const std::string&) {
    return Put(CreatePersistentNumber(iValue));
  }
  bool string(std::string& iValue) {
    return Put(CreatePersistentString(QString::fromUtf8(iValue.data(), qsizetype(iValue.size()))));
  }
  bool binary(json::binary_t&) { return false; }
  bool start_object(std::size_t) { return Open(CreatePersistentObject()); }
  bool key(std::string& iValue) {
    fKey = QString::fromUtf8(iValue.data(), qsizetype(iValue.size()));
    return true;
  }
  bool end_object() { return Close(); }
  bool start_array(std::size_t) { return Open(CreatePersistentArray()); }
  bool end_array() { return Close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
    fFailed = true;
    return false;
  }

  Ref<IPersistentStorage> Result() const { return fFailed ? Ref<IPersistentStorage>() : fRoot; }

private:
  bool Put(const Ref<IPersistentStorage>& iValue) {
    if (fStack.empty()) fRoot = iValue;
    else if (auto* object = dynamic_cast<IPersistentObject*>(fStack.back().Get()))
      object->SetValue(fKey, iValue);  // a repeated name: the last occurrence wins
    else dynamic_cast<IPersistentArray*>(fStack.back().Get())->Add(iValue);
    return true;
  }
  bool Open(const Ref<IPersistentStorage>& iContainer) {
    Put(iContainer);
    fStack.push_back(iContainer);
    return true;
  }
  bool Close() {
    fStack.pop_back();
    return true;
  }

  Ref<IPersistentStorage> fRoot;
  std::vector<Ref<IPersistentStorage>> fStack;
  QString fKey;
  bool fFailed = false;
};

Ref<IPersistentStorage> ParseJSONUtf8(const char* iBegin, const char* iEnd) {
  TPersistentStorageSax sax;
  // Not strict: the first complete value is the result and whatever follows is ignored.
  nlohmann::json::sax_parse(iBegin, iEnd, &sax, nlohmann::json::input_format_t::json, false);
  return sax.Result();
}

Ref<IPersistentStorage> ParseJSONBytes(const QByteArray& iBytes) {
  // Valid UTF-8 without a byte-order mark, the usual case, is parsed as it stands.
  if (!iBytes.startsWith("\xEF\xBB\xBF") && IsValidUtf8(iBytes))
    return ParseJSONUtf8(iBytes.constData(), iBytes.constData() + iBytes.size());
  TTextFileEncoding encoding;
  const QByteArray utf8 = DecodeTextFile(iBytes, encoding).toUtf8();
  return ParseJSONUtf8(utf8.constData(), utf8.constData() + utf8.size());
}

}  // namespace

Ref<IPersistentStorage> JSONToPersistentStorage(const QString& iJSON) {
  const QByteArray utf8 = iJSON.toUtf8();
  auto result = ParseJSONUtf8(utf8.constData(), utf8.constData() + utf8.size());
  if (!result) throw EJSONError(Translate("Not a valid JSON object"));
  return result;
}

Ref<IPersistentStorage> JSONBytesToPersistentStorage(const QByteArray& iBytes) {
  auto result = ParseJSONBytes(iBytes);
  if (!result) throw EJSONError(Translate("Not a valid JSON value"));
  return result;
}

Ref<IPersistentStorage> LoadPersistentStorageFromStream(QIODevice& iStream) {
  iStream.seek(0);
  return JSONBytesToPersistentStorage(iStream.readAll());
}

Ref<IPersistentStorage> LoadPersistentStorageFromFile(const QString& iFilename) {
  QFile file(iFilename);
  if (!file.open(QIODevice::ReadOnly))
    throw EFileError(Translate("Cannot open file \"%1\": %2").arg(iFilename, file.errorString()));
  return JSONBytesToPersistentStorage(file.readAll());
}

void SavePersistentStorageToStream(const Ref<IPersistentStorage>& iValue, QIODevice& iStream) {
  const QByteArray bytes = iValue->AsJSon(true, true).toLatin1();
  if (iStream.write(bytes) != bytes.size())
    throw EFileError(Translate("Cannot write stream: %1").arg(iStream.errorString()));
}
