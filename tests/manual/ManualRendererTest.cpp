// The manual renderer: chapters on pages of their own, images embedded and
// fitted to the page, and a missing image stops the build instead of leaving
// a manual with a hole.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>

#include "ManualRenderer.h"

namespace trelvix::testing {
namespace {

// Returns an empty array when the file cannot be opened, so a failed render shows up as a failed
// content check rather than a crash.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The page count the PDF's page tree declares.
int PdfPageCount(const QByteArray& pdf) {
  // The pattern needs a Pages dictionary whose /Kids array comes before /Count, and it takes the
  // first such match. If nothing matches the result is -1, which no expected page count equals.
  const QRegularExpressionMatch match =
      QRegularExpression(R"(/Type\s*/Pages\s*/Kids\s*\[[^\]]*\]\s*/Count\s+(\d+))")
          .match(QString::fromLatin1(pdf));
  return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// Name becomes the test's suffix; Pages is the page count expected both from the renderer's result
// and from the PDF itself.
struct TPagesCase {
  const char* Name;
  const char* Markdown;
  int Pages;
};

// ThreeChapters has a title page plus one page per "##" heading, so 4; the "###" heading stays on
// its chapter's page. When the text opens with a chapter, no title page comes before it, so two
// chapters give 2.
const TPagesCase kPages[] = {
    {"TitleOnly", "# Title\n\nOne paragraph.\n", 1},
    {"ChapterAfterTitle", "# Title\n\n## One\n\ntext\n", 2},
    {"ThreeChapters", "# Title\n\n## One\n\n## Two\n\n### Section\n\ntext\n\n## Three\n", 4},
    {"ChapterFirstHasNoEmptyPage", "## One\n\ntext\n\n## Two\n", 2},
};

class ManualPages : public ::testing::TestWithParam<TPagesCase> {};

// Both counts are checked, so the count the renderer reports cannot drift from the file it wrote.
TEST_P(ManualPages, EverySecondLevelHeadingStartsAPage) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString pdf = dir.filePath("m.pdf");
  const manual::TRenderResult result =
      manual::RenderManual(GetParam().Markdown, dir.path(), pdf, "Footer");
  // Stops here so that a failed render is not also reported as a wrong page count.
  ASSERT_EQ(result.Error, "");
  EXPECT_EQ(result.Pages, GetParam().Pages);
  EXPECT_EQ(PdfPageCount(ReadAll(pdf)), GetParam().Pages);
}

// The lambda names each instance after its Name field, so those names must be valid test-name
// identifiers.
INSTANTIATE_TEST_SUITE_P(Cases, ManualPages, ::testing::ValuesIn(kPages),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(ManualImages, AreEmbeddedAndAWideOneFitsTheText) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // 1366 pixels is wider than the 600 passed to PlaceImages below; the 40 by 20 image is narrower
  // and must not be enlarged.
  QImage wide(1366, 768, QImage::Format_RGB32);
  wide.fill(Qt::darkGreen);
  ASSERT_TRUE(wide.save(dir.filePath("wide.png")));
  QImage small(40, 20, QImage::Format_RGB32);
  small.fill(Qt::red);
  ASSERT_TRUE(small.save(dir.filePath("small.png")));

  QTextDocument document;
  document.setMarkdown("# T\n\n![a](wide.png)\n\n![b](small.png)\n");
  // An empty string means every image was found; the images are looked up relative to the
  // directory passed in, where they were just saved.
  ASSERT_EQ(manual::PlaceImages(document, dir.path(), 600), "");
  std::vector<std::pair<qreal, qreal>> sizes;
  // Collects the width and height of every image fragment in document order, so sizes[0] is
  // wide.png and sizes[1] is small.png.
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      if (!it.fragment().charFormat().isImageFormat()) continue;
      const QTextImageFormat format = it.fragment().charFormat().toImageFormat();
      sizes.emplace_back(format.width(), format.height());
    }
  }
  // The wide one shrinks to the text's width with its proportions; the small one keeps its size.
  ASSERT_EQ(sizes.size(), 2u);
  EXPECT_DOUBLE_EQ(sizes[0].first, 600);
  // The height is scaled by the same factor as the width, 600/1366, so 768 becomes about 337.35.
  EXPECT_NEAR(sizes[0].second, 768.0 * 600 / 1366, 1e-9);
  EXPECT_DOUBLE_EQ(sizes[1].first, 40);
  EXPECT_DOUBLE_EQ(sizes[1].second, 20);

  const QString pdf = dir.filePath("m.pdf");
  // Both renders write the same path, so the second file replaces the first; the check that
  // follows shows the image marker comes only from the image.
  ASSERT_EQ(manual::RenderManual("# T\n\n![a](wide.png)\n", dir.path(), pdf, "F").Error, "");
  EXPECT_TRUE(ReadAll(pdf).contains("/Subtype /Image"));
  ASSERT_EQ(manual::RenderManual("# T\n\ntext only\n", dir.path(), pdf, "F").Error, "");
  EXPECT_FALSE(ReadAll(pdf).contains("/Subtype /Image"));
}

TEST(ManualImages, AMissingOneIsAnErrorNamingIt) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString pdf = dir.filePath("m.pdf");
  const manual::TRenderResult result =
      manual::RenderManual("# T\n\n![gone](screenshot.png)\n", dir.path(), pdf, "F");
  // The message carries the full path, the directory joined with the name from the Markdown, and
  // no pages are counted.
  EXPECT_EQ(result.Error, "cannot read image " + dir.filePath("screenshot.png"));
  EXPECT_EQ(result.Pages, 0);
}

}  // namespace
}  // namespace trelvix::testing
