// Reading and writing 10 MB XML and JSON documents through the format layer, beside the same work
// done by libxml2 and nlohmann-json directly: the difference is the cost of our wrappers and value
// tree. Bytes per second refer to the document's size in every case.
#include "BenchCore.h"

#include "Classes/Formats/IPersistentStorage.h"
#include "Classes/Formats/ISXMLDocument.h"

#include <QByteArray>
#include <QString>

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <nlohmann/json.hpp>

namespace {

// Both builders append whole items until the text reaches this size, then add the closing part, so
// a document ends up slightly larger than 10,485,760 bytes. The throughput figures therefore use
// the real size().
constexpr qsizetype kDocumentBytes = 10 * 1024 * 1024;

// A playlist as the program stores it: items with attributes, text fields and non-ASCII titles.
const QByteArray& PlaylistXML() {
  // Built on the first call and kept for the rest of the run. Callers take the reference before
  // their timing loop, so the generation is not measured.
  static const QByteArray document = [] {
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Playlist Version=\"5\">\n";
    for (int i = 0; text.size() < kDocumentBytes; ++i) {
      // Each arg() call replaces the lowest-numbered marker left, at every place it occurs, so the
      // order of the calls must follow the numbers. Item 61 gets ID 61, duration 181.500, fade-out
      // at 176.000 and year 1981. The size the loop checks is in UTF-8 bytes, where é and ö take
      // two each.
      text += QStringLiteral(
                  "  <Item Class=\"File\" ID=\"%1\" State=\"Normal\">\n"
                  "    <Title>Caf\u00e9 del Mar %1</Title>\n    <Artist>Bj\u00f6rk &amp; Friends</Artist>\n"
                  "    <Filename>/media/music/%1.flac</Filename>\n    <Duration>%2</Duration>\n"
                  "    <CuePoints><CuePoint Type=\"CueIn\" Position=\"0.250\"/>"
                  "<CuePoint Type=\"FadeOut\" Position=\"%3\"/></CuePoints>\n"
                  "    <Attributes><Attribute Name=\"Genre\" Value=\"Pop\"/>"
                  "<Attribute Name=\"Year\" Value=\"%4\"/></Attributes>\n  </Item>\n")
                  .arg(i)
                  .arg(180.5 + i % 60, 0, 'f', 3)
                  .arg(175.0 + i % 60, 0, 'f', 3)
                  .arg(1970 + i % 50)
                  .toUtf8();
    }
    return text + "</Playlist>\n";
  }();
  return document;
}

const QByteArray& PlaylistJSON() {
  static const QByteArray document = [] {
    QByteArray text = "{\"version\":5,\"items\":[";
    for (int i = 0; text.size() < kDocumentBytes; ++i) {
      // The comma goes before every item but the first, as JSON allows none after the last.
      if (i > 0) text += ',';
      // %5 stands second in the text but is filled by the fifth arg(). The objectId values lie
      // above 2^53, so they survive only in a parser that keeps 64-bit integers rather than
      // doubles. The fade-out positions have no fraction and come out as 175, without a decimal
      // point, and each \/ has to be unescaped.
      text += QStringLiteral(
                  "{\"class\":\"File\",\"id\":%1,\"objectId\":%5,\"title\":\"Caf\u00e9 del Mar %1\","
                  "\"artist\":\"Bj\u00f6rk \\/ Friends\",\"filename\":\"\\/media\\/music\\/%1.flac\","
                  "\"duration\":%2,\"cuePoints\":[{\"type\":\"CueIn\",\"position\":0.25},"
                  "{\"type\":\"FadeOut\",\"position\":%3}],\"attributes\":{\"Genre\":\"Pop\","
                  "\"Year\":\"%4\"},\"played\":false}")
                  .arg(i)
                  .arg(180.5 + i % 60)
                  .arg(175.0 + i % 60)
                  .arg(1970 + i % 50)
                  .arg(1234567890123456789LL + i)
                  .toUtf8();
    }
    return text + "]}";
  }();
  return document;
}

// Call it after the timing loop, when iterations() holds the number of passes really made.
void SetDocumentBytes(benchmark::State& state, qsizetype iBytes) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * iBytes);
}

void BM_XMLParse_Formats(benchmark::State& state) {
  const QByteArray& bytes = PlaylistXML();
  for (auto _ : state) {
    // Created and released within the pass, so the time covers building and freeing the tree, as
    // the libxml2 case does with xmlFreeDoc.
    auto document = CreateXMLDoc();
    document->SetXMLUTF8(bytes);
    benchmark::DoNotOptimize(document.Get());
  }
  SetDocumentBytes(state, bytes.size());
}
BENCHMARK(BM_XMLParse_Formats)->Unit(benchmark::kMillisecond);

void BM_XMLParse_Libxml2(benchmark::State& state) {
  const QByteArray& bytes = PlaylistXML();
  for (auto _ : state) {
    // With no encoding passed, libxml2 takes it from the XML declaration. XML_PARSE_HUGE lifts the
    // parser's built-in size limits and XML_PARSE_NONET forbids network access. The cast to int is
    // fine at about 10 MB but would not be beyond 2 GB.
    xmlDocPtr doc = xmlReadMemory(bytes.constData(), static_cast<int>(bytes.size()), nullptr,
                                  nullptr, XML_PARSE_NONET | XML_PARSE_HUGE);
    benchmark::DoNotOptimize(doc);
    xmlFreeDoc(doc);
  }
  SetDocumentBytes(state, bytes.size());
}
BENCHMARK(BM_XMLParse_Libxml2)->Unit(benchmark::kMillisecond);

void BM_XMLWrite_Formats(benchmark::State& state) {
  auto document = CreateXMLDoc();
  // Parsed once before the loop, so only the serialisation is timed.
  document->SetXMLUTF8(PlaylistXML());
  const bool indent = state.range(0) != 0;
  for (auto _ : state) benchmark::DoNotOptimize(document->GetXMLUTF8(indent).size());
  // The rate refers to the source document, even where the written text has another length, so
  // that both settings and both libraries share one scale.
  SetDocumentBytes(state, PlaylistXML().size());
}
BENCHMARK(BM_XMLWrite_Formats)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_XMLWrite_Libxml2(benchmark::State& state) {
  const QByteArray& bytes = PlaylistXML();
  xmlDocPtr doc = xmlReadMemory(bytes.constData(), static_cast<int>(bytes.size()), nullptr,
                                nullptr, XML_PARSE_NONET | XML_PARSE_HUGE);
  for (auto _ : state) {
    xmlChar* text = nullptr;
    int size = 0;
    // The dump allocates a new buffer on each pass and hands it to the caller. It has to go back
    // through xmlFree, or every pass would leak a whole document.
    xmlDocDumpFormatMemoryEnc(doc, &text, &size, "UTF-8", static_cast<int>(state.range(0)));
    benchmark::DoNotOptimize(size);
    xmlFree(text);
  }
  xmlFreeDoc(doc);
  SetDocumentBytes(state, bytes.size());
}
BENCHMARK(BM_XMLWrite_Libxml2)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Reading every item's fields through the node interfaces, as the playlist loader does.
void BM_XMLReadItems_Formats(benchmark::State& state) {
  auto document = CreateXMLDoc();
  document->SetXMLUTF8(PlaylistXML());
  for (auto _ : state) {
    // The selection is repeated in every pass, so its cost counts along with the field reads.
    // Summing the lengths gives the reads a result that the compiler cannot discard.
    auto items = document->GetDocumentElement()->SelectNodes("Item");
    qsizetype total = 0;
    for (int i = 0; i < items->GetCount(); ++i) {
      auto item = items->GetItem(i);
      total += item->GetAttribute("ID").size() + item->GetChildNodeText("Title").size();
    }
    benchmark::DoNotOptimize(total);
  }
  // Counts the whole document although only ID and Title are read, which makes the rate comparable
  // with the parse cases but not a measure of the text touched.
  SetDocumentBytes(state, PlaylistXML().size());
}
BENCHMARK(BM_XMLReadItems_Formats)->Unit(benchmark::kMillisecond);

void BM_JSONParse_Formats(benchmark::State& state) {
  const QByteArray& bytes = PlaylistJSON();
  // The returned tree is a temporary that lives until the end of the statement, so its release is
  // part of the timed pass.
  for (auto _ : state) benchmark::DoNotOptimize(JSONBytesToPersistentStorage(bytes).Get());
  SetDocumentBytes(state, bytes.size());
}
BENCHMARK(BM_JSONParse_Formats)->Unit(benchmark::kMillisecond);

void BM_JSONParse_Nlohmann(benchmark::State& state) {
  const QByteArray& bytes = PlaylistJSON();
  for (auto _ : state) {
    // Parsing from a pointer range avoids a copy into a std::string first. The size() passed on
    // below is just 2, the members version and items: a cheap way to use the result.
    auto value = nlohmann::json::parse(bytes.constData(), bytes.constData() + bytes.size());
    benchmark::DoNotOptimize(value.size());
  }
  SetDocumentBytes(state, bytes.size());
}
BENCHMARK(BM_JSONParse_Nlohmann)->Unit(benchmark::kMillisecond);

void BM_JSONWrite_Formats(benchmark::State& state) {
  auto value = JSONBytesToPersistentStorage(PlaylistJSON());
  const bool indent = state.range(0) != 0;
  // The conversion to bytes is timed too, since dump() in the nlohmann case delivers bytes
  // directly.
  for (auto _ : state) benchmark::DoNotOptimize(value->AsJSon(indent, true).toLatin1().size());
  SetDocumentBytes(state, PlaylistJSON().size());
}
BENCHMARK(BM_JSONWrite_Formats)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_JSONWrite_Nlohmann(benchmark::State& state) {
  const QByteArray& bytes = PlaylistJSON();
  const auto value = nlohmann::json::parse(bytes.constData(), bytes.constData() + bytes.size());
  // dump() writes compact text only for a negative indent; 0 would still break the lines. So
  // Arg(0) becomes -1, and Arg(1) indents by one space per level.
  const int indent = state.range(0) != 0 ? 1 : -1;
  for (auto _ : state)
    benchmark::DoNotOptimize(value.dump(indent, ' ', true).size());
  SetDocumentBytes(state, bytes.size());
}
BENCHMARK(BM_JSONWrite_Nlohmann)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

// The BENCHMARK lines above register their cases during static initialisation, so the list is
// complete when main starts.
int main(int argc, char** argv) { return RunBenchmarksInterleaved(argc, argv); }
