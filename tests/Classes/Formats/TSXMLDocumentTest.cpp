/*
 * Exercises loading, querying, building, indenting and saving of XML documents through document
 * and node references. Most tests parse a short text or a fixture, change or query its nodes, and
 * compare the serialized result. Others check lifetimes, copies between documents and the limits
 * on entity growth and nesting. Failures are expected as EXMLError, or as EFileError for a file
 * that is missing.
 */
#include "Classes/Formats/ISXMLDocument.h"

#include "Classes/Formats/EFormatError.h"
#include "Classes/Formats/TStringsAdapter.h"
#include "support/TestFolders.h"

#include <QBuffer>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

#include <pthread.h>

namespace {

// A failed open is reported without ending the test, because the ASSERT macros cannot be used in a
// function that returns a value.
QByteArray ReadFileBytes(const QString& iPath) {
  QFile file(iPath);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << iPath.toStdString();
  return file.readAll();
}

// Runs iWork on a thread with a small stack, where deep recursion overflows at once.
void RunOnSmallStack(std::function<void()> iWork) {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  // 512 KB is far less than 50000 nested calls would need, so a recursive walk would crash here
  // and not pass unnoticed.
  pthread_attr_setstacksize(&attributes, 512 * 1024);
  pthread_t thread;
  // The lambda captures nothing, which lets it convert to the plain function pointer that
  // pthread_create takes; the work itself travels through the void pointer. Work that can throw
  // has to catch inside, since an exception leaving the thread would end the process.
  auto entry = [](void* iWork) -> void* {
    (*static_cast<std::function<void()>*>(iWork))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attributes, entry, &iWork), 0);
  // Joining before the return keeps iWork, and the caller's variables it refers to, alive for as
  // long as the thread runs.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
}

// Gives the parser's message, or a fixed text if parsing succeeds, so that a missing error fails
// the caller's comparison with a readable value.
QString XMLErrorOf(const QByteArray& iXML) {
  try {
    CreateXMLDoc()->SetXMLUTF8(iXML);
  } catch (const EXMLError& error) {
    return error.Message();
  }
  return QStringLiteral("(no error)");
}

}  // namespace

class TSXMLDocumentTest : public TTempFolderTest {};

TEST_F(TSXMLDocumentTest, NewDocumentSavesOnlyTheDeclaration) {
  // A document without a root can be saved, although GetXML on it throws, as
  // ParseErrorsNameTheLine shows. Trimming makes the check independent of a line end after the
  // declaration.
  CreateXMLDoc()->SaveToFile(TempPath("empty.xml"), false);
  EXPECT_EQ(ReadFileBytes(TempPath("empty.xml")).trimmed(),
            R"(<?xml version="1.0" encoding="UTF-8"?>)");
}

TEST_F(TSXMLDocumentTest, OtherEncodingsAreSavedAsUTF8WithTheDeclaration) {
  for (const char* fixture : {"formats/playlist-utf16.xml", "formats/playlist-latin1.xml"}) {
    auto document = CreateXMLDocFromFile(FixturePath(fixture));
    document->SaveToFile(TempPath("out.xml"), false);
    const QByteArray bytes = ReadFileBytes(TempPath("out.xml"));
    EXPECT_TRUE(bytes.startsWith(R"(<?xml version="1.0" encoding="UTF-8"?>)")) << fixture;
    EXPECT_TRUE(bytes.contains("Title=\"Caf\xC3\xA9\"")) << bytes.toStdString();
    // Loading the saved file again shows that the content survives the change of encoding, beyond
    // the one title checked above.
    EXPECT_EQ(CreateXMLDocFromFile(TempPath("out.xml"))->GetXML(), document->GetXML());
  }
}

TEST_F(TSXMLDocumentTest, XPathWithSelectionNamespaces) {
  auto document = CreateXMLDocFromFile(FixturePath("formats/playlist-utf16.xml"));
  // These prefixes serve the queries alone and need not occur in the document: p:Item finds an
  // element named t:Item because both prefixes stand for the same namespace. Declarations in
  // double and in single quotes are accepted.
  document->SetSelectionNamespaces(R"(xmlns:p="urn:trevalon:test" xmlns:q='urn:other')");
  auto root = document->GetDocumentElement();
  auto item = root->SelectNode("p:Item");
  ASSERT_TRUE(item);
  EXPECT_EQ(item->GetNodeName(), "t:Item");
  // The literal is split before the "e" because a hex escape takes in all hex digits that follow
  // it, and "e" is one.
  EXPECT_EQ(item->GetNodeText(), QString::fromUtf8("Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC"));
  EXPECT_EQ(root->SelectNodes("//p:Item/@Title")->GetItem(0)->GetNodeText(),
            QString::fromUtf8("Caf\xC3\xA9"));
  // A query without a match gives an empty list or a null node; just a malformed expression
  // throws.
  EXPECT_EQ(root->SelectNodes("q:Item")->GetCount(), 0);
  EXPECT_FALSE(root->SelectNode("Missing"));
  EXPECT_THROW(root->SelectNodes("p:Item["), EXMLError);
}

TEST_F(TSXMLDocumentTest, AttributesAndChildText) {
  // The attribute y is present but empty, so HasAttribute is needed to tell it from the absent z:
  // GetAttribute gives "" for z too.
  auto root = CreateXMLDocFromXML(R"(<a x="1" y=""><Title/><b>t</b><m>x<i/></m></a>)")
                  ->GetDocumentElement();
  EXPECT_TRUE(root->HasAttribute("y"));
  EXPECT_FALSE(root->HasAttribute("z"));
  EXPECT_EQ(root->GetAttribute("z"), "");
  Ref<IStrings> attributes = MakeRef<TStringsAdapter>();
  // Attributes with an empty value do not reach the list, so y is missing from it.
  root->GetAttributes(attributes);
  EXPECT_EQ(attributes->GetText(), "x=1\r\n");

  // The default stands in for a missing child, not for an empty one.
  EXPECT_EQ(root->GetChildNodeText("Title", "none"), "");
  EXPECT_EQ(root->GetChildNodeText("Missing", "none"), "none");
  EXPECT_EQ(root->GetChildNodeText("b"), "t");
  EXPECT_TRUE(root->SelectNode("b")->IsTextElement());
  try {
    // The element m holds the text "x" and the child i, so there is no single text to return.
    root->SelectNode("m")->GetNodeText();
    FAIL() << "mixed content must not give a text";
  } catch (const EXMLError& e) {
    EXPECT_EQ(e.Message(), "Element \"m\" does not contain a single text node");
  }
  EXPECT_EQ(root->GetChildNodes()->GetCount(), 3);
}

TEST_F(TSXMLDocumentTest, SettingAnExistingAttributeReplacesItsValue) {
  struct TCase {
    const char* Name;
    QString Value;
    const char* Xml;
  };
  const TCase cases[] = {
      {"x", "second & <third>", R"(<a xmlns:t="urn:t" x="second &amp; &lt;third&gt;" t:y="2"/>)"},
      {"x", "", R"(<a xmlns:t="urn:t" x="" t:y="2"/>)"},
      {"t:y", "3", R"(<a xmlns:t="urn:t" x="1" t:y="3"/>)"},
  };
  for (const TCase& c : cases) {
    auto root = CreateXMLDocFromXML(R"(<a xmlns:t="urn:t" x="1" t:y="2"/>)")->GetDocumentElement();
    // The first write makes the second one replace a value set in code, not just a parsed one. A
    // prefixed name must find the existing attribute, keep its namespace and its place, and not
    // add a second t:y.
    root->SetAttribute(c.Name, "first");
    root->SetAttribute(c.Name, c.Value);
    EXPECT_TRUE(root->HasAttribute(c.Name)) << c.Name;
    EXPECT_EQ(root->GetAttribute(c.Name), c.Value) << c.Name;
    EXPECT_EQ(root->GetXML(false), c.Xml) << c.Name;
  }
}

TEST_F(TSXMLDocumentTest, BuildsIndentsAndEscapes) {
  auto document = CreateXMLDoc();
  // The instruction is added before there is a root and ends up between the declaration and the
  // root. It shows in GetXMLUTF8 but not in GetXML, which gives the root element alone.
  document->AddProcessingInstructions("xml-stylesheet", R"(href="a.xsl")");
  auto root = document->CreateElement("Playlist");
  document->SetDocumentElement(root);
  auto item = root->AddChild("Item");
  item->SetAttribute("Title", "A & \"B\"");
  item->AddChild("Artist", QString::fromUtf8("Bj\xC3\xB6rk <live>"));
  root->AddChild("Empty");

  EXPECT_EQ(document->GetXML(true),
            "<Playlist>\n"
            "  <Item Title=\"A &amp; &quot;B&quot;\">\n"
            "    <Artist>Bj\xC3\xB6rk &lt;live&gt;</Artist>\n"
            "  </Item>\n"
            "  <Empty/>\n"
            "</Playlist>");
  const QByteArray bytes = document->GetXMLUTF8(false);
  EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<?xml-stylesheet href=\"a.xsl\"?>\n<Playlist>"));
  QBuffer stream;
  stream.open(QIODevice::ReadWrite);
  document->SaveToStream(stream, false);
  EXPECT_EQ(stream.data(), bytes);

  auto copy = CreateXMLDoc();
  // Saving leaves the stream at its end, so without going back to the start the load would find no
  // data.
  stream.seek(0);
  copy->LoadFromStream(stream);
  EXPECT_EQ(copy->GetXML(), document->GetXML());
}

TEST_F(TSXMLDocumentTest, IndentingReplacesExistingWhiteSpace) {
  // White space between elements is dropped when indenting, but the text " x " has content and
  // keeps its blanks.
  auto document = CreateXMLDocFromXML("<a>\n<b>\n      <c>1</c></b>  <d> x </d></a>");
  EXPECT_EQ(document->GetXML(true), "<a>\n  <b>\n    <c>1</c>\n  </b>\n  <d> x </d>\n</a>");
  // A node's own XML is indented from the node itself, so b starts at the margin here and not two
  // blanks in.
  EXPECT_EQ(document->GetDocumentElement()->SelectNode("b")->GetXML(true),
            "<b>\n  <c>1</c>\n</b>");
  // Indenting works on the output alone: the tree still gives its original white space afterwards.
  EXPECT_EQ(document->GetXML(false), "<a>\n<b>\n      <c>1</c></b>  <d> x </d></a>");
}

TEST_F(TSXMLDocumentTest, NodesKeepTheirDocumentAlive) {
  Ref<ISXMLNode> node;
  {
    auto document = CreateXMLDocFromXML("<a><b>kept</b></a>");
    node = document->GetDocumentElement()->SelectNode("b");
    // This element is created but not put into the tree, so releasing the document has to cope
    // with nodes outside the root as well.
    document->CreateElement("never-placed");
  }
  EXPECT_EQ(node->GetNodeText(), "kept");
  // Giving the document new content must not free the old tree while a node still refers to it.
  node->GetOwnerDocument()->SetXML("<other/>");
  EXPECT_EQ(node->GetNodeText(), "kept");
}

TEST_F(TSXMLDocumentTest, NodesOfAnotherDocumentAreCopied) {
  auto source = CreateXMLDocFromXML("<a><b>1</b></a>");
  auto target = CreateXMLDocFromXML("<t/>");
  // Appending a node of another document leaves the source unchanged, while a node of the same
  // document is placed itself.
  target->GetDocumentElement()->AppendChild(source->GetDocumentElement()->SelectNode("b"));
  EXPECT_EQ(target->GetXML(), "<t><b>1</b></t>");
  EXPECT_EQ(source->GetXML(), "<a><b>1</b></a>");
  auto root = target->CreateElement("new");
  // Setting a root replaces the former one, so <t> is gone together with its children.
  target->SetDocumentElement(root);
  EXPECT_EQ(target->GetXML(), "<new/>");
}

// Entities that expand to far more than the document ("billion laughs", 1 KB), in text and in
// attributes, and nesting beyond the limit are refused while parsing, with a clear text.
TEST_F(TSXMLDocumentTest, ParserLimitsStayOn) {
  // Entity e0 has 3 characters and each further level repeats the one before ten times: e1 gives
  // 30, e5 gives 300,000 and e9 gives 3 billion characters.
  QByteArray entities = "<!DOCTYPE d [<!ENTITY e0 \"lol\">";
  for (int i = 1; i <= 9; ++i)
    entities += "<!ENTITY e" + QByteArray::number(i) + " \"" +
                QByteArray("&e" + QByteArray::number(i - 1) + ";").repeated(10) + "\">";
  entities += "]>";
  EXPECT_TRUE(
      XMLErrorOf(entities + "<d>&e9;</d>").contains("entities refer to themselves or expand too much"))
      << XMLErrorOf(entities + "<d>&e9;</d>").toStdString();
  // The much smaller e5 is enough here, which checks the limit for attributes apart from that for
  // text.
  EXPECT_TRUE(XMLErrorOf(entities + "<d a=\"&e5;\"/>").contains("expand too much"));
  // Entities of a plain size stay entities in the tree and read as their text.
  auto document = CreateXMLDoc();
  document->SetXMLUTF8(entities + "<d a=\"&e1;\">&e1;</d>");
  EXPECT_EQ(document->GetDocumentElement()->GetAttribute("a"), QString("lol").repeated(10));

  const QByteArray deep = QByteArray("<a>").repeated(300) + QByteArray("</a>").repeated(300);
  EXPECT_TRUE(XMLErrorOf(deep).startsWith("The document is nested deeper than 256 levels (line 1"))
      << XMLErrorOf(deep).toStdString();
}

// A tree built in code may be deeper than parsed documents: indenting it walks without recursion,
// copying it into another document (which the library does recursively) is refused.
TEST_F(TSXMLDocumentTest, DeepTreesSaveWithoutRecursion) {
  auto document = CreateXMLDocFromXML("<root/>");
  Ref<ISXMLNode> node = document->GetDocumentElement();
  for (int i = 0; i < 50000; ++i) {
    Ref<ISXMLNode> child = document->CreateElement("a");
    // The child belongs to the same document, so this node itself is placed and can be the parent
    // in the next round.
    node->AppendChild(child);
    node = child;
  }
  node->SetNodeText("deepest");
  QByteArray saved;
  QString copyError;
  RunOnSmallStack([&] {
    saved = document->GetXMLUTF8(true);
    // The exception is caught on the small thread and its text handed out; an empty copyError
    // would mean that the copy was not refused.
    try {
      CreateXMLDocFromXML("<t/>")->GetDocumentElement()->AppendChild(document->GetDocumentElement());
    } catch (const EXMLError& error) {
      copyError = error.Message();
    }
  });
  EXPECT_TRUE(saved.contains("<a>deepest</a>"));
  // The count shows that no level was lost; the outer element is named root and is not counted.
  EXPECT_EQ(saved.count("<a>"), 50000);
  EXPECT_EQ(copyError, "The XML node is nested deeper than 256 levels");
}

TEST_F(TSXMLDocumentTest, ParseErrorsNameTheLine) {
  try {
    CreateXMLDocFromXML("<a>\n<b></a>");
    FAIL() << "malformed XML must raise";
  } catch (const EXMLError& e) {
    EXPECT_TRUE(e.Message().contains("line 2")) << e.what();
  }
  EXPECT_THROW(CreateXMLDocFromFile(TempPath("missing.xml")), EFileError);
  EXPECT_THROW(CreateXMLDoc()->GetXML(), EXMLError);
}
