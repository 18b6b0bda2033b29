/*
 * Turns Markdown into a paged A4 PDF with Qt. The text is parsed into a QTextDocument.
 * Second-level headings get page breaks, tables get thin collapsed borders, and images are loaded
 * from a folder and narrowed to the text width. The document's page size is the paintable A4 area
 * minus a footer strip, in 1/96-inch units, so its own layout decides the page count. Each page is
 * then drawn through a painter scaled to the writer's 300 per inch and clipped to that page's
 * slice, followed by a footer drawn in unscaled writer units.
 */
#include "ManualRenderer.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextImageFormat>
#include <QTextTable>

#include <vector>

namespace trelvix::manual {
namespace {

// Writer dots per inch; with kDocumentDpi it gives the painter scale 300 / 96 = 3.125.
constexpr int kResolution = 300;
// Document units are 1/96 inch (a screen pixel): images keep their pixel size
// until they are wider than the text.
constexpr qreal kDocumentDpi = 96.0;
constexpr qreal kMarginMm = 20.0;
// Cut from the bottom of the text area for the footer line and texts, so no document page ever
// reaches into it.
constexpr qreal kFooterMm = 10.0;

// An image run in the document: where it starts, how many characters it spans, and the format to
// write back there.
struct TImagePlace {
  int Position;
  int Length;
  QTextImageFormat Format;
};

qreal MmToDocument(qreal mm) {
  return mm / 25.4 * kDocumentDpi;
}

void BreakBeforeChapters(QTextDocument& document) {
  QTextCursor cursor(&document);
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    // The first block already begins a page.
    if (block.blockFormat().headingLevel() != 2 || block == document.begin()) continue;
    QTextBlockFormat format = block.blockFormat();
    format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    cursor.setPosition(block.position());
    cursor.setBlockFormat(format);
  }
}

// Single lines between cells, and a little room inside them.
void TidyTables(QTextDocument& document) {
  // A table's cells are separate blocks, so one table is met once per cell. The borderCollapse
  // check makes every visit after the first skip it, and it also leaves alone a table that was
  // already collapsed.
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    QTextCursor cursor(block);
    QTextTable* table = cursor.currentTable();
    if (table == nullptr) continue;
    QTextTableFormat format = table->format();
    if (format.borderCollapse()) continue;
    format.setBorderCollapse(true);
    format.setBorder(0.5);
    format.setCellSpacing(0);
    format.setCellPadding(3);
    table->setFormat(format);
  }
}

}  // namespace

// Collects every image run first and rewrites them afterwards, so no block or fragment iterator is
// walked while formats change. The saved positions stay valid because a format change keeps the
// text length. Stops at the first unreadable file, with the images before it already added and
// sized.
QString PlaceImages(QTextDocument& document, const QString& imageFolder, qreal textWidth) {
  std::vector<TImagePlace> places;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.charFormat().isImageFormat()) continue;
      places.push_back(
          {fragment.position(), fragment.length(), fragment.charFormat().toImageFormat()});
    }
  }
  for (TImagePlace& place : places) {
    const QString name = place.Format.name();
    const QImage image(QDir(imageFolder).filePath(name));
    if (image.isNull()) return "cannot read image " + QDir(imageFolder).filePath(name);
    // Registered under the very name the Markdown used, so the layout finds the image among the
    // document's resources.
    document.addResource(QTextDocument::ImageResource, QUrl(name), image);
    qreal width = image.width();
    qreal height = image.height();
    // Example: a 1285 x 600 pixel image at text width 642.5 becomes 642.5 x 300. Narrower images
    // keep their pixel size.
    if (width > textWidth) {
      height = height * textWidth / width;
      width = textWidth;
    }
    place.Format.setWidth(width);
    place.Format.setHeight(height);
    QTextCursor cursor(&document);
    cursor.setPosition(place.Position);
    cursor.setPosition(place.Position + place.Length, QTextCursor::KeepAnchor);
    cursor.setCharFormat(place.Format);
  }
  return {};
}

TRenderResult RenderManual(const QString& markdown, const QString& imageFolder,
                           const QString& pdfPath, const QString& footer) {
  QTextDocument document;
  QFont font = document.defaultFont();
  font.setPointSizeF(10);
  document.setDefaultFont(font);
  document.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
  BreakBeforeChapters(document);
  TidyTables(document);

  const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                           QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                           QPageLayout::Millimeter);
  const QSizeF paintable = layout.paintRect(QPageLayout::Millimeter).size();
  const qreal textWidth = MmToDocument(paintable.width());
  // A4 with 20 mm margins leaves 170 x 257 mm, so text is about 642.5 units wide and 247 mm, about
  // 933.5 units, high.
  const qreal textHeight = MmToDocument(paintable.height() - kFooterMm);
  // With no margin the page size below is all text, so one document page lines up with one writer
  // page.
  document.setDocumentMargin(0);
  document.setPageSize(QSizeF(textWidth, textHeight));
  // Images are sized before pageCount is read, because their heights move text between pages.
  if (QString error = PlaceImages(document, imageFolder, textWidth); !error.isEmpty()) {
    return {error, 0};
  }
  const int pages = document.pageCount();

  QPdfWriter writer(pdfPath);
  writer.setResolution(kResolution);
  writer.setPageLayout(layout);
  writer.setTitle(footer);
  writer.setCreator(footer);
  QPainter painter;
  if (!painter.begin(&writer)) return {"cannot write " + pdfPath, 0};
  const qreal scale = kResolution / kDocumentDpi;
  painter.scale(scale, scale);
  for (int page = 0; page < pages; ++page) {
    if (page > 0) writer.newPage();
    painter.save();
    // Page n's slice of the document starts at n * textHeight. Shifting up by that draws it at the
    // top of the writer page.
    painter.translate(0, -page * textHeight);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = QRectF(0, page * textHeight, textWidth, textHeight);
    // The layout draws every block that touches the page, whole: an image it moved
    // on to the next page would show again below this one's text, over the footer.
    painter.setClipRect(context.clip);
    context.palette.setColor(QPalette::Text, Qt::black);
    document.documentLayout()->draw(&painter, context);
    painter.restore();
    // The footer in the writer's own units, where a point size means points.
    painter.save();
    painter.resetTransform();
    QFont footerFont = font;
    footerFont.setPointSizeF(8);
    painter.setFont(footerFont);
    painter.setPen(Qt::darkGray);
    // The box starts where the text ends, about 933.5 * 3.125 ≈ 2917 writer units down, and is 10
    // mm (about 118 units) high.
    const QRectF footerBox(0, textHeight * scale, textWidth * scale,
                           MmToDocument(kFooterMm) * scale);
    painter.drawLine(footerBox.topLeft(), footerBox.topRight());
    painter.drawText(footerBox, Qt::AlignLeft | Qt::AlignBottom, footer);
    painter.drawText(footerBox, Qt::AlignRight | Qt::AlignBottom,
                     QString("Page %1 of %2").arg(page + 1).arg(pages));
    painter.restore();
  }
  if (!painter.end()) return {"cannot write " + pdfPath, 0};
  return {{}, pages};
}

}  // namespace trelvix::manual
