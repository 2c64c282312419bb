/*
 * Checks the XML file output by logging items against templates and comparing the written files
 * byte for byte, then checks how a broken template is reported. Start and Stop wait for the
 * logger, so the files can be read straight afterwards.
 */
#include "TLogInterfaceTest.h"

#include "LogInterfaces/TXMLLogInterface.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

class XMLLogInterface : public TLogInterfaceTest {};

TEST_F(XMLLogInterface, ExpandsAttributesAndTextOnlyElementsAndKeepsTheLastState) {
  const QString xmlTemplate =
      "<nowplaying station=\"%R{Station}\">\n"
      "  <song title=\"%b\" artist=\"%a\">%a - %b</song>\n"
      "  <next>%+b</next>\n"
      "  <mixed>kept %b<inner>%b</inner>kept %a</mixed>\n"
      "  <id>%g</id>\n"
      "</nowplaying>";
  // The file name is a pattern too: %b turns it into Opener.xml.
  AddOutput<TXMLLogInterface>({"Filename=" + Path("%b.xml"), "XMLTemplate=" + xmlTemplate});
  AddOutput<TXMLLogInterface>({"Filename=" + Path("stops.xml"), "XMLTemplate=<stop>%b %e</stop>", "Scope=OnStop"});
  // Set after the output was configured, yet it appears in the file, so placeholders are filled in
  // at the event.
  fPlayout->SetRuntimeData("Station", "R&B One");
  Start(fOpener, "{U1}");
  Stop(fOpener, "{U1}", 12);
  // Text beside a child element stays as it is: "kept %b" is not expanded, while the text of the
  // inner element is. The stop event has left this file with the state written at the start.
  EXPECT_EQ(FileBytes("Opener.xml"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<nowplaying station=\"R&amp;B One\">\n"
            "  <song title=\"Opener\" artist=\"Alpha\">Alpha - Opener</song>\n"
            "  <next>Jingle</next>\n"
            "  <mixed>kept %b<inner>Opener</inner>kept %a</mixed>\n"
            "  <id>{U1}</id>\n"
            "</nowplaying>\n");
  EXPECT_EQ(FileBytes("stops.xml"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<stop>Opener 12</stop>\n");
  // Nothing is left beside the files.
  EXPECT_EQ(QDir(Path("")).entryList(QDir::Files), (QStringList{"Opener.xml", "stops.xml"}));
}

TEST_F(XMLLogInterface, ATemplateThatIsNotWellFormedWritesNothingAndIsReportedAtEveryEvent) {
  AddOutput<TXMLLogInterface>({"Filename=" + Path("np.xml"), "XMLTemplate=<song>%b</sng>"});
  Start(fOpener, "{U1}");
  Start(fCloser, "{U2}");
  const QStringList errors = LoggingErrors();
  // One error for each of the two starts: the first failure does not silence the output.
  ASSERT_EQ(errors.size(), 2);
  // Only the beginning is compared, as the parser's own message follows it.
  EXPECT_TRUE(errors[0].startsWith("Error:Logging error (XML file (" + Path("np.xml") +
                                   ")): Error parsing XML template: "))
      << errors[0].toStdString();
  EXPECT_FALSE(QFile::exists(Path("np.xml")));
}
