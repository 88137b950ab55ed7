/*
 * Loads one catalogue and installs it; if either step fails, the translator is deleted and the
 * folder searched is named in the message.
 */
#include "ui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <cstdio>
#include <string>

#include "ui/console/Translation.h"

namespace besedka {

bool InstallRussianQtTexts(QCoreApplication& application) {
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  // Installing does not take ownership, so the application as parent keeps the translator alive.
  auto* translator = new QTranslator(&application);
  if (!translator->load(QStringLiteral("qtbase_ru"), folder) ||
      !QCoreApplication::installTranslator(translator)) {
    delete translator;
    const std::string text =
        Fill(Tr("Qt's Russian texts (qtbase_ru.qm) are not in %s"), {folder.toUtf8().constData()});
    std::fprintf(stderr, "besedka: %s\n", text.c_str());
    return false;
  }
  return true;
}

}  // namespace besedka
