// trelvix-manual INPUT.md OUTPUT.pdf FOOTER: the manual as a PDF, at build time.
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>

#include "ManualRenderer.h"

int main(int argc, char** argv) {
  // A build step: no display to ask for, only fonts.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc != 4) {
    std::fprintf(stderr, "usage: trelvix-manual INPUT.md OUTPUT.pdf FOOTER\n");
    return 2;
  }
  QFile input(QString::fromLocal8Bit(argv[1]));
  if (!input.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "trelvix-manual: cannot read %s\n", argv[1]);
    return 1;
  }
  const QString markdown = QString::fromUtf8(input.readAll());
  const trelvix::manual::TRenderResult result =
      trelvix::manual::RenderManual(markdown, QFileInfo(input).absolutePath(),
                                    QString::fromLocal8Bit(argv[2]), QString::fromUtf8(argv[3]));
  if (!result.Error.isEmpty()) {
    // No half-written manual is left for the build to take as done.
    QFile::remove(QString::fromLocal8Bit(argv[2]));
    std::fprintf(stderr, "trelvix-manual: %s\n", qPrintable(result.Error));
    return 1;
  }
  std::printf("%s: %d pages\n", argv[2], result.Pages);
  return 0;
}
