// The manual is Markdown in the repository and a PDF beside the programs.
// Qt's own Markdown reader and PDF writer turn the one into the other, so the
// build needs nothing the program does not already use.
#pragma once

#include <QString>
#include <QTextDocument>

namespace trelvix::manual {

struct TRenderResult {
  QString Error;  // empty on success: the missing image, or the file that could not be written
  int Pages = 0;
};

// Loads every image the document names from imageFolder and shrinks the ones
// wider than textWidth (in the document's own units) to that width, keeping
// their proportions. Returns the first image that could not be read, or an
// empty text.
QString PlaceImages(QTextDocument& document, const QString& imageFolder, qreal textWidth);

// Writes markdown as an A4 PDF: every second-level heading starts a page, each
// page ends with footer and "Page i of n". Images are looked up in imageFolder.
TRenderResult RenderManual(const QString& markdown, const QString& imageFolder,
                           const QString& pdfPath, const QString& footer);

}  // namespace trelvix::manual
