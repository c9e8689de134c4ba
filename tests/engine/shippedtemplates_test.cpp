// The templates shipped for File > New from Template open as pages and style sheets the engine
// finds nothing wrong with.
#include "engineclient.h"

#include <QDir>
#include <QFile>

namespace api = vlm::engineapi;
using namespace enginetest;

namespace {

class ShippedTemplates : public EngineTest {};

TEST_F(ShippedTemplates, EveryTemplateValidatesWithoutErrorsOrWarnings) {
  const QDir folder(QStringLiteral(VLM_SOURCE_DIR "/data/NewTemplates"));
  // Only regular files named *.txt count as templates. At least seven are required, so an empty or
  // moved folder fails rather than passing.
  const QStringList names = folder.entryList({QStringLiteral("*.txt")}, QDir::Files);
  ASSERT_GE(names.size(), 7);
  // One configuration serves every template and is freed after the loop.
  const int32_t config = newConfiguration();
  for (const QString& name : names) {
    QFile file(folder.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    std::vector<std::u16string> lines;
    // Splitting on LF and removing each CR gives the same lines for LF and CRLF files. A final
    // line break leaves one empty last line.
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
      lines.push_back(QString(line).remove(QLatin1Char('\r')).toStdU16String());
    // A file name containing "Style Sheet" runs as a CSS job; any other name runs as a page
    // validation.
    const bool styleSheet = name.contains(QStringLiteral("Style Sheet"));
    const int32_t result = validateLines(config, lines, styleSheet ? api::kJobKindCss : api::kJobKindValidate);
    ASSERT_GT(result, 0) << name.toStdString();
    std::vector<ReportedMessage> faults;
    // Only types 1 and 2 count as faults. The tidy message cases show show-warnings removing type
    // 2 and show-info removing type 3, so informational messages are allowed.
    for (const ReportedMessage& m : messagesOf(result))
      if (m.type == 1 || m.type == 2)
        faults.push_back(m);
    EXPECT_TRUE(faults.empty()) << name.toStdString() << "\n" << listMessages(faults);
    e.VLMFreeHandle(result, 0);
  }
  e.VLMFreeHandle(config, 0);
}

} // namespace
