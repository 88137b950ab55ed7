// What the phrase store window asks the user around "Экспорт..." and "Импорт...": where to
// export and in which of the tool's formats, which export to import, and whether to replace the
// store by it. The dialogs of the platform unless a test gives others.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace besedka {

struct StoreTransferQuestions {
  struct ExportTarget {
    QString path;  // empty when cancelled
    bool tsv = false;
  };
  std::function<ExportTarget(QWidget* parent)> export_file;
  // The export to import; empty when cancelled.
  std::function<QString(QWidget* parent)> import_file;
  // True to replace the store by the file named in the question.
  std::function<bool(QWidget* parent, const QString& question)> replace;

  // The file dialogs and a question box.
  static StoreTransferQuestions Dialogs();
};

}  // namespace besedka
