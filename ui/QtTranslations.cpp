#include "ui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <cstdio>

namespace besedka {

bool InstallRussianQtTexts(QCoreApplication& application) {
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  auto* translator = new QTranslator(&application);
  if (!translator->load(QStringLiteral("qtbase_ru"), folder) ||
      !QCoreApplication::installTranslator(translator)) {
    delete translator;
    std::fprintf(stderr, "besedka: Qt's Russian texts (qtbase_ru.qm) are not in %s\n",
                 folder.toUtf8().constData());
    return false;
  }
  return true;
}

}  // namespace besedka
